#include "presentation/root_view.h"

#include "core/logging/log.h"
#include "presentation/password_field_accessibility.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace corvantix {
namespace {
const QString kModulePath = QStringLiteral("qrc:/qt/qml/Corvantix/App/presentation/qml/");
}

RootView::RootView(QQmlEngine& engine, QQuickWindow& window) : engine_(engine), window_(window) {
  installPasswordFieldAccessibility();
}

RootView::~RootView() { delete item_.data(); }

bool RootView::show(const QString& qmlFile, const QVariantMap& properties, bool visible) {
  QQmlComponent component(&engine_, QUrl(kModulePath + qmlFile));
  QObject* object = component.isReady() ? component.createWithInitialProperties(properties) : nullptr;
  auto* item = qobject_cast<QQuickItem*>(object);
  if (item == nullptr) {
    delete object;
    const QString details = component.errorString().trimmed();
    qCCritical(lcStartup).noquote() << "could not build" << qmlFile << details;
    if (qmlFile == QLatin1String("StartupFailureScreen.qml")) return false;  // nothing left to fall back to
    show(QStringLiteral("StartupFailureScreen.qml"),
         {{QStringLiteral("errorText"), details.isEmpty() ? QStringLiteral("Could not build ") + qmlFile : details}});
    return false;
  }
  delete item_.data();
  item_ = item;
  QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
  item->setParentItem(window_.contentItem());
  item->setSize(window_.contentItem()->size());
  QObject::connect(window_.contentItem(), &QQuickItem::widthChanged, item,
                   [item, this]() { item->setWidth(window_.contentItem()->width()); });
  QObject::connect(window_.contentItem(), &QQuickItem::heightChanged, item,
                   [item, this]() { item->setHeight(window_.contentItem()->height()); });
  window_.setTitle(QStringLiteral("Corvantix Tracker"));
  if (visible) window_.show();
  return true;
}

void RootView::showRoot(bool visible) { show(QStringLiteral("shell/TickwardenApp.qml"), {}, visible); }

void RootView::showStartupFailure(const QString& errorText) {
  show(QStringLiteral("StartupFailureApp.qml"), {{QStringLiteral("errorText"), errorText}});
}

}  // namespace corvantix
