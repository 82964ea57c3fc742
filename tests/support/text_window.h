#pragma once

#include <QFont>
#include <QPainter>
#include <QRasterWindow>

namespace corvantix::testing {

// A full screen of source-code-like text in a few colours: what a screen
// looks like for most people at work, and hard for JPEG.
class TextWindow final : public QRasterWindow {
 public:
  TextWindow() { setTitle(QStringLiteral("Text")); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(QRect(QPoint(0, 0), size()), QColor(250, 250, 248));
    QFont font(QStringLiteral("monospace"));
    font.setPixelSize(13);
    painter.setFont(font);
    const QColor colours[] = {QColor(30, 30, 30), QColor(0, 90, 170), QColor(150, 40, 40), QColor(30, 120, 60)};
    const int lineHeight = 17;
    for (int y = lineHeight, line = 0; y < height(); y += lineHeight, ++line) {
      painter.setPen(colours[line % 4]);
      const QString text =
          QStringLiteral("%1  for (int i = %2; i < count_%3; ++i) { total += values[i] * factor_%4; }  // line %1 ")
              .arg(line)
              .arg(line % 7)
              .arg(line * 13 % 97)
              .arg(line % 5);
      for (int x = 8; x < width(); x += 640) painter.drawText(x, y, text);
    }
  }
};

}  // namespace corvantix::testing
