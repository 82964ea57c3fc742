#include "main_host_window.h"

#include "frame_constraint.h"

#include <QGuiApplication>
#include <QScreen>

namespace corvantix::host {

MainHostWindow::MainHostWindow() {
  setFlags(Qt::Window | Qt::FramelessWindowHint);
  setTitle(QStringLiteral("Corvantix Tracker"));
  // The design size; the window manager service sets real sizes later.
  resize(500, 360);
}

void MainHostWindow::moveEvent(QMoveEvent* event) {
  QQuickWindow::moveEvent(event);
  QList<QRect> screens;
  for (const QScreen* screen : QGuiApplication::screens()) screens.append(screen->geometry());
  const QRect frame = frameGeometry();
  const auto constrained = constrainFrameRect(frame, screens);
  if (constrained && constrained->topLeft() != frame.topLeft()) {
    setFramePosition(constrained->topLeft());
  }
}

}  // namespace corvantix::host
