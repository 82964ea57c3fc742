#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>
#include <optional>
#include <vector>

namespace corvantix {

// One display as the screen lister reports it (logical coordinates).
struct DisplayInfo {
  // The display's own rectangle and the part of it windows may use (without
  // panels and docks).
  QPoint origin;
  QSize size;
  std::optional<QPoint> visiblePosition;
  std::optional<QSize> visibleSize;
  double scaleFactor = 1.0;
  bool primary = false;
};

// The window manager calls the window services make on the one application
// window. Production drives the real window; tests record the calls.
class WindowManager {
 public:
  virtual ~WindowManager() = default;

  virtual void setMinimumSize(QSize size) = 0;
  virtual void setMaximumSize(QSize size) = 0;
  virtual void setSize(QSize size) = 0;
  [[nodiscard]] virtual QRect bounds() const = 0;
  virtual void setPosition(QPoint topLeft) = 0;
  virtual void setAlwaysOnTop(bool on) = 0;
  virtual void setSkipTaskbar(bool on) = 0;
  virtual void setFullScreen(bool on) = 0;
  virtual void setBackgroundColor(const QColor& color) = 0;
  virtual void setShadow(bool on) = 0;
  // No system title bar, no system buttons.
  virtual void setFrameless() = 0;
  [[nodiscard]] virtual bool isMinimized() const = 0;
  virtual void restore() = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void minimize() = 0;
  virtual void focus() = 0;
  [[nodiscard]] virtual bool isVisible() const = 0;
  // Runs `callback` once after the window has drawn its next frame.
  virtual void afterNextFrame(std::function<void()> callback) = 0;
  // The screen lister.
  [[nodiscard]] virtual std::vector<DisplayInfo> displays() const = 0;
};

}  // namespace corvantix
