#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>

namespace corvantix::testing {

// A picture that looks like a screen: a coloured desktop with a window, its
// colours from `number`. Never one colour, which a capture takes for a
// failed read. Shapes only: it needs no fonts, so no GUI application.
inline QImage screenLikeImage(int number, QSize size = QSize(1600, 900)) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(QColor::fromHsv((number * 47) % 360, 90, 200));
  QPainter painter(&image);
  painter.fillRect(size.width() / 8, size.height() / 8, size.width() * 3 / 4, size.height() * 3 / 4, Qt::white);
  painter.fillRect(size.width() / 8, size.height() / 8, size.width() * 3 / 4, size.height() / 14,
                   QColor::fromHsv((number * 47 + 180) % 360, 160, 150));
  painter.end();
  return image;
}

}  // namespace corvantix::testing
