#pragma once

#include "core/network/qt_http_client.h"
#include "data/datasources/remote/attendance_auth_storage.h"
#include "data/datasources/remote/desktop_tracking_api_client.h"
#include "screen_like.h"
#include "task_runner.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace corvantix::testing {

// screenLikeImage() with its number written on the window, as JPEG bytes.
inline QByteArray screenLikeJpeg(int number, QSize size = QSize(1600, 900)) {
  QImage image = screenLikeImage(number, size);
  QPainter painter(&image);
  QFont font = painter.font();
  font.setPixelSize(size.height() / 5);
  painter.setFont(font);
  painter.setPen(Qt::darkGray);
  painter.drawText(image.rect(), Qt::AlignCenter, QString::number(number));
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 80);
  return bytes;
}

// Sends `pictures` to the service as this app's screenshots of the signed-in
// user: the first captured at `newest`, each next one `step` earlier, with
// input counts that differ from shot to shot. Returns their capture ids,
// newest first.
inline QStringList uploadScreenshotsToStandin(AttendanceAuthStorage& storage, const QList<QByteArray>& pictures,
                                              const QDateTime& newest, std::chrono::seconds step,
                                              const QString& idPrefix = QStringLiteral("shot")) {
  QTemporaryDir dir;
  DesktopTrackingApiClient client(storage, std::make_unique<QtHttpClient>());
  QStringList ids;
  std::vector<ScreenshotEntity> batch;
  for (int i = 0; i < pictures.size(); ++i) {
    const QString id = QStringLiteral("%1-%2").arg(idPrefix).arg(i + 1);
    const QString path = QDir(dir.path()).filePath(id + ".jpg");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(pictures[i]);
    file.close();
    ScreenshotEntity shot;
    shot.id = id;
    shot.filePath = path;
    shot.mouseClicksCount = (i * 7) % 23;
    shot.keyboardStrokesCount = (i * 31) % 97;
    shot.capturedAt = newest.addSecs(-step.count() * i);
    batch.push_back(shot);
    ids << id;
    if (batch.size() == 25 || i + 1 == pictures.size()) {
      runToCompletion(client.uploadScreenshots(std::move(batch)));
      batch.clear();
    }
  }
  return ids;
}

}  // namespace corvantix::testing
