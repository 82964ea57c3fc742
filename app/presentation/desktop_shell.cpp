#include "presentation/desktop_shell.h"

#include "core/logging/log.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <utility>

namespace corvantix {

DesktopShell::DesktopShell(DesktopShellActions actions, QObject* parent)
    : QObject(parent), actions_(std::move(actions)) {
  // The menu is a widget: it must go while the application object is whole,
  // not with this object's parent during the application's own teardown.
  connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
    delete tray_;
    menu_.reset();
  });
}

DesktopShell::~DesktopShell() = default;

bool DesktopShell::trayAvailable() { return QSystemTrayIcon::isSystemTrayAvailable(); }

void DesktopShell::initializeTray() {
  if (tray_ != nullptr) return;
  buildMenu();
  tray_ = new QSystemTrayIcon(QIcon(QString::fromLatin1(kIconPath)), this);
  applyHealth();
  // The menu is popped up by hand rather than set as the context menu: the
  // secondary click has its own action.
  connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger) {
      menu_->popup(QCursor::pos());
    } else if (reason == QSystemTrayIcon::Context) {
      actions_.show();
    }
  });
  tray_->show();
  if (!trayAvailable()) {
    qCInfo(lcWindow) << "no system tray on this desktop: closing the window will minimise it";
  }
}

void DesktopShell::showHealth(const QStringList& problems) {
  if (problems == problems_) return;
  problems_ = problems;
  applyHealth();
}

QString DesktopShell::toolTip() const {
  QString tip = QStringLiteral("Corvantix Tracker");
  for (const QString& problem : problems_) tip += QLatin1Char('\n') + problem;
  return tip;
}

QIcon DesktopShell::trayIcon(bool warning) {
  QIcon icon(QString::fromLatin1(kIconPath));
  if (!warning) return icon;
  // The badge: the theme's warning amber, ringed in white to stand out on
  // light and dark panels alike.
  QPixmap badged = icon.pixmap(64, 64);
  QPainter painter(&badged);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::white, 4));
  painter.setBrush(QColor(0xE8, 0xA3, 0x17));
  painter.drawEllipse(QRectF(34, 34, 28, 28));
  painter.end();
  return QIcon(badged);
}

void DesktopShell::applyHealth() {
  if (tray_ == nullptr) return;
  tray_->setToolTip(toolTip());
  tray_->setIcon(trayIcon(!problems_.isEmpty()));
}

void DesktopShell::buildMenu() {
  menu_ = std::make_unique<QMenu>();
  menu_->setObjectName(QStringLiteral("trayMenu"));
  connect(menu_->addAction(QStringLiteral("Show")), &QAction::triggered, this, [this] { actions_.show(); });
  menu_->addSeparator();
  QMenu* mini = menu_->addMenu(QStringLiteral("Mini tracker"));
  hiddenWhenMinimized_ = mini->addAction(QStringLiteral("Hidden when minimized"));
  visibleWhenMinimized_ = mini->addAction(QStringLiteral("Visible when minimized"));
  for (auto [action, mode] : {std::pair{hiddenWhenMinimized_.data(), MiniTrackerMode::hidden},
                              std::pair{visibleWhenMinimized_.data(), MiniTrackerMode::visible}}) {
    action->setCheckable(true);
    connect(action, &QAction::triggered, this, [this, mode = mode] {
      updateChecks();  // until the settings answer, the box shows the mode in force
      actions_.modeSelected(mode);
    });
  }
  startAtLogin_ = menu_->addAction(QStringLiteral("Start at login"));
  startAtLogin_->setCheckable(true);
  connect(startAtLogin_, &QAction::triggered, this, [this](bool checked) {
    updateChecks();  // until the entry is written, the box shows what is in force
    if (actions_.startAtLoginToggled) actions_.startAtLoginToggled(checked);
  });
  QMenu* notifications = menu_->addMenu(QStringLiteral("Notifications"));
  for (auto [kind, label] : {std::pair{DesktopNotifier::Kind::screenshot, "Screenshot taken"},
                             std::pair{DesktopNotifier::Kind::tracking, "Tracking started and stopped"},
                             std::pair{DesktopNotifier::Kind::offline, "Working offline"}}) {
    QAction* action = notifications->addAction(QString::fromUtf8(label));
    action->setCheckable(true);
    notificationActions_[kind] = action;
    connect(action, &QAction::triggered, this, [this, kind = kind](bool checked) {
      notificationsOn_[kind] = checked;
      if (actions_.notificationToggled) actions_.notificationToggled(kind, checked);
    });
  }
  menu_->addSeparator();
  connect(menu_->addAction(QStringLiteral("Quit")), &QAction::triggered, this, [this] { actions_.quit(); });
  updateChecks();
}

void DesktopShell::showMiniTrackerMode(MiniTrackerMode mode) {
  mode_ = mode;
  updateChecks();
}

void DesktopShell::showNotifications(const std::map<DesktopNotifier::Kind, bool>& enabled) {
  notificationsOn_ = enabled;
  updateChecks();
}

void DesktopShell::showStartAtLogin(bool enabled) {
  startsAtLogin_ = enabled;
  updateChecks();
}

void DesktopShell::updateChecks() {
  if (menu_ == nullptr) return;
  startAtLogin_->setChecked(startsAtLogin_);
  for (const auto& [kind, action] : notificationActions_) {
    const auto on = notificationsOn_.find(kind);
    if (action) action->setChecked(on == notificationsOn_.end() || on->second);
  }
  hiddenWhenMinimized_->setChecked(mode_ == MiniTrackerMode::hidden);
  visibleWhenMinimized_->setChecked(mode_ == MiniTrackerMode::visible);
}

}  // namespace corvantix
