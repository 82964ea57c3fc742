#pragma once

#include <QQuickWindow>

namespace corvantix::host {

// The application's only window. Frameless: the app draws its own title bar.
// It may sit anywhere within the union of all screens, straddling them too,
// but never leaves it.
class MainHostWindow : public QQuickWindow {
  Q_OBJECT

 public:
  MainHostWindow();

 protected:
  void moveEvent(QMoveEvent* event) override;
};

}  // namespace corvantix::host
