#include "infrastructure/linux/qt_window_manager.h"

#include "infrastructure/linux/x11_window_states.h"

#include <QGuiApplication>
#include <QScreen>

namespace corvantix {

void QtWindowManager::setMinimumSize(QSize size) {
  if (window_) window_->setMinimumSize(size);
}

void QtWindowManager::setMaximumSize(QSize size) {
  if (window_) window_->setMaximumSize(size);
}

void QtWindowManager::setSize(QSize size) {
  if (window_) window_->resize(size);
}

QRect QtWindowManager::bounds() const { return window_ ? window_->geometry() : QRect(); }

void QtWindowManager::setPosition(QPoint topLeft) {
  // The frameless window's frame is its client area: geometry and frame
  // positions are the same.
  if (window_) window_->setPosition(topLeft);
}

void QtWindowManager::setAlwaysOnTop(bool on) {
  if (!window_) return;
  above_ = on;
  if (X11WindowStates::available()) {
    X11WindowStates::setAbove(static_cast<std::uint32_t>(window_->winId()), window_->isVisible(), on);
  } else {
    window_->setFlag(Qt::WindowStaysOnTopHint, on);
  }
}

void QtWindowManager::setSkipTaskbar(bool on) {
  if (!window_) return;
  skipTaskbar_ = on;
  if (X11WindowStates::available()) {
    X11WindowStates::setSkipTaskbar(static_cast<std::uint32_t>(window_->winId()), window_->isVisible(), on);
  }
}

void QtWindowManager::setFullScreen(bool on) {
  if (!window_) return;
  if (on) {
    window_->showFullScreen();
  } else {
    window_->showNormal();
  }
}

void QtWindowManager::setBackgroundColor(const QColor& color) {
  if (window_) window_->setColor(color);
}

void QtWindowManager::setShadow(bool) {
  // Shadows of frameless windows are the compositor's business on X11; there
  // is no window-manager property to set.
}

void QtWindowManager::setFrameless() {
  if (window_ && !(window_->flags() & Qt::FramelessWindowHint)) window_->setFlag(Qt::FramelessWindowHint, true);
}

bool QtWindowManager::isMinimized() const { return window_ && (window_->windowState() & Qt::WindowMinimized); }

void QtWindowManager::restore() {
  if (window_) window_->setWindowStates(window_->windowStates() & ~Qt::WindowMinimized);
}

void QtWindowManager::show() {
  if (!window_) return;
  const bool wasVisible = window_->isVisible();
  window_->show();
  if (!wasVisible && X11WindowStates::available()) {
    // A hidden window loses its EWMH states when unmapped; give them back.
    const auto id = static_cast<std::uint32_t>(window_->winId());
    if (above_) X11WindowStates::setAbove(id, true, true);
    if (skipTaskbar_) X11WindowStates::setSkipTaskbar(id, true, true);
  }
}

void QtWindowManager::hide() {
  if (window_) window_->hide();
}

void QtWindowManager::minimize() {
  if (window_) window_->showMinimized();
}

void QtWindowManager::focus() {
  if (!window_) return;
  window_->raise();
  window_->requestActivate();
}

bool QtWindowManager::isVisible() const { return window_ && window_->isVisible(); }

void QtWindowManager::afterNextFrame(std::function<void()> callback) {
  if (!window_) return;
  QObject::connect(
      window_.data(), &QQuickWindow::frameSwapped, window_.data(), [callback = std::move(callback)] { callback(); },
      Qt::SingleShotConnection);
  window_->update();
}

std::vector<DisplayInfo> QtWindowManager::displays() const {
  std::vector<DisplayInfo> result;
  const QScreen* primary = QGuiApplication::primaryScreen();
  for (const QScreen* screen : QGuiApplication::screens()) {
    DisplayInfo info;
    // Window positions are logical coordinates already: scale 1.
    info.origin = screen->geometry().topLeft();
    info.size = screen->geometry().size();
    info.visiblePosition = screen->availableGeometry().topLeft();
    info.visibleSize = screen->availableGeometry().size();
    info.scaleFactor = 1.0;
    info.primary = screen == primary;
    result.push_back(info);
  }
  return result;
}

}  // namespace corvantix
