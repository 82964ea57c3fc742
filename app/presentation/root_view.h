#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantMap>

class QQmlEngine;

class QQuickWindow;

namespace corvantix {

// Puts the application's top-level QML content into the main window.
class RootView {
 public:
  RootView(QQmlEngine& engine, QQuickWindow& window);
  ~RootView();

  // The main application (TickwardenApp).
  // The root screen; `visible` false builds it with the window left hidden.
  void showRoot(bool visible = true);
  // The start-up failure application with the error's text.
  void showStartupFailure(const QString& errorText);

  [[nodiscard]] QQuickItem* currentItem() const { return item_; }

  // Builds `qmlFile` of this module into the window. If it cannot be built,
  // the readable error view takes its place. Returns whether it was built.
  bool show(const QString& qmlFile, const QVariantMap& properties = {}, bool visible = true);

 private:
  QQmlEngine& engine_;
  QQuickWindow& window_;
  QPointer<QQuickItem> item_;
};

}  // namespace corvantix
