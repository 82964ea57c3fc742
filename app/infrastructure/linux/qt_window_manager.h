#pragma once

#include "core/desktop/window_manager.h"

#include <QPointer>
#include <QQuickWindow>

namespace corvantix {

// The window manager over the real application window: Qt for sizes,
// position and visibility (size hints min = max on X11), EWMH states for
// "always on top" and "skip taskbar".
class QtWindowManager final : public WindowManager {
 public:
  explicit QtWindowManager(QQuickWindow& window) : window_(&window) {}

  void setMinimumSize(QSize size) override;
  void setMaximumSize(QSize size) override;
  void setSize(QSize size) override;
  [[nodiscard]] QRect bounds() const override;
  void setPosition(QPoint topLeft) override;
  void setAlwaysOnTop(bool on) override;
  void setSkipTaskbar(bool on) override;
  void setFullScreen(bool on) override;
  void setBackgroundColor(const QColor& color) override;
  void setShadow(bool on) override;
  void setFrameless() override;
  [[nodiscard]] bool isMinimized() const override;
  void restore() override;
  void show() override;
  void hide() override;
  void minimize() override;
  void focus() override;
  [[nodiscard]] bool isVisible() const override;
  void afterNextFrame(std::function<void()> callback) override;
  [[nodiscard]] std::vector<DisplayInfo> displays() const override;

 private:
  QPointer<QQuickWindow> window_;
  bool above_ = false;
  bool skipTaskbar_ = false;
};

}  // namespace corvantix
