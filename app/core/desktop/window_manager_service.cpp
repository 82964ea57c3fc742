#include "core/desktop/window_manager_service.h"

#include "core/async/run_detached.h"
#include "core/logging/log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvantix {
namespace {

const QString kDxKey = QStringLiteral("floating_overlay_physical_dx");
const QString kDyKey = QStringLiteral("floating_overlay_physical_dy");
const QString kOldDxKey = QStringLiteral("floating_overlay_dx");
const QString kOldDyKey = QStringLiteral("floating_overlay_dy");

double scaleOf(const DisplayInfo& display) {
  return std::isfinite(display.scaleFactor) && display.scaleFactor > 0 ? display.scaleFactor : 1.0;
}

}  // namespace

namespace window_geometry {

double clamp(double value, double lo, double hi) {
  if (hi <= lo) return lo;
  return std::clamp(value, lo, hi);
}

QRectF screenArea(const DisplayInfo& display) {
  // The display's own origin: with a panel at the top, the visible origin
  // would push the area's bottom below the screen.
  const double s = scaleOf(display);
  return {QPointF(display.origin) * s, QSizeF(display.size) * s};
}

QRectF workArea(const DisplayInfo& display) {
  const double s = scaleOf(display);
  const QPointF origin = display.visiblePosition.value_or(QPoint(0, 0));
  return {origin * s, QSizeF(display.visibleSize.value_or(display.size)) * s};
}

std::optional<DisplayInfo> displayFor(const std::vector<DisplayInfo>& displays, QPointF point) {
  for (const DisplayInfo& d : displays) {
    const QRectF a = screenArea(d);
    // Left and top inclusive, right and bottom exclusive.
    if (point.x() >= a.left() && point.x() < a.right() && point.y() >= a.top() && point.y() < a.bottom()) return d;
  }
  std::optional<DisplayInfo> nearest;
  double best = std::numeric_limits<double>::infinity();
  for (const DisplayInfo& d : displays) {
    const QRectF a = screenArea(d);
    const double dx = point.x() - clamp(point.x(), a.left(), a.right());
    const double dy = point.y() - clamp(point.y(), a.top(), a.bottom());
    const double distance = std::hypot(dx, dy);
    if (distance < best) {
      best = distance;
      nearest = d;
    }
  }
  if (nearest) return nearest;
  for (const DisplayInfo& d : displays) {
    if (d.primary) return d;
  }
  return std::nullopt;
}

}  // namespace window_geometry

using namespace window_geometry;

WindowManagerService::WindowManagerService(WindowManager& window, PreferencesStore& preferences,
                                           DesktopForeground& foreground, SystemOverlayZOrderGuard& zOrderGuard,
                                           Scheduler& scheduler, QObject* parent)
    : QObject(parent),
      window_(window),
      preferences_(preferences),
      foreground_(foreground),
      zOrderGuard_(zOrderGuard),
      scheduler_(scheduler),
      chrome_(window) {}

WindowManagerService::~WindowManagerService() = default;

QCoro::Task<> WindowManagerService::chained(std::function<QCoro::Task<>()> operation) {
  co_await chain_.run<void>(std::move(operation));
}

void WindowManagerService::fixedSize(QSize size) {
  window_.setMinimumSize(size);
  window_.setMaximumSize(size);
  window_.setSize(size);
}

void WindowManagerService::centre() {
  const QRect bounds = window_.bounds();
  const auto display = displayFor(window_.displays(), QRectF(bounds).center());
  if (!display) return;
  const QRectF area = workArea(*display);
  const double x = clamp(area.left() + (area.width() - bounds.width()) / 2, area.left(), area.right() - bounds.width());
  const double y =
      clamp(area.top() + (area.height() - bounds.height()) / 2, area.top(), area.bottom() - bounds.height());
  window_.setPosition(QPoint(qRound(x), qRound(y)));
}

void WindowManagerService::resizeDashboard(bool large) {
  large_ = large;
  fixedSize(large ? kLargeSize : kCompactSize);
  centre();
  refreshChrome();
}

void WindowManagerService::refreshChrome() {
  chrome_.apply();
  window_.afterNextFrame([this] { chrome_.apply(); });
}

void WindowManagerService::leaveFloating() {
  moveTracking_ = false;
  moveTimer_.reset();
  zOrderGuard_.stop();
  window_.setAlwaysOnTop(false);
  window_.setSkipTaskbar(false);
}

QCoro::Task<> WindowManagerService::leaveFloatingToDashboard() {
  // A strip minimised where there is no tray takes the dashboard's size only
  // once it is no longer minimised.
  if (window_.isMinimized()) window_.restore();
  leaveFloating();
  window_.setBackgroundColor(Qt::white);
  chrome_.setShadow(true);
  large_ = false;
  fixedSize(kCompactSize);
  floating_ = false;
  loginLayout_ = false;
  try {
    centre();
  } catch (const std::exception& e) {
    qCWarning(lcWindow) << "centring after the floating strip failed:" << e.what();
  }
  // The strip may have been hidden to the tray or minimised: the window
  // comes back whatever state it was left in.
  surface();
  refreshChrome();
  co_return;
}

QCoro::Task<> WindowManagerService::ensureLargeDashboard() {
  return chained([this]() -> QCoro::Task<> {
    if (floating_ || loginLayout_ || large_) co_return;
    resizeDashboard(true);
  });
}

QCoro::Task<> WindowManagerService::ensureCompactDashboard() {
  return chained([this]() -> QCoro::Task<> {
    if (floating_ || loginLayout_ || !large_) co_return;
    resizeDashboard(false);
  });
}

QCoro::Task<> WindowManagerService::applyDashboardLayout() {
  return chained([this]() -> QCoro::Task<> {
    if (floating_) co_return;
    large_ = false;
    window_.setBackgroundColor(Qt::white);
    chrome_.setShadow(true);
    fixedSize(kCompactSize);
    centre();
    loginLayout_ = false;
    refreshChrome();
  });
}

QCoro::Task<> WindowManagerService::enterLoginLayout(bool wasFloating) {
  return chained([this, wasFloating]() -> QCoro::Task<> {
    if (floating_) {
      if (!wasFloating) co_return;
      leaveFloating();
      floating_ = false;
    }
    if (loginLayout_) {
      fixedSize(kLoginSize);
      co_return;
    }
    window_.setBackgroundColor(Qt::white);
    chrome_.setShadow(true);
    fixedSize(kLoginSize);
    centre();
    loginLayout_ = true;
    large_ = false;
    refreshChrome();
  });
}

QCoro::Task<> WindowManagerService::restoreDashboard() {
  return chained([this]() -> QCoro::Task<> {
    if (floating_) {
      co_await leaveFloatingToDashboard();
    } else {
      co_await bringToFront();
    }
  });
}

void WindowManagerService::surface() {
  if (window_.isMinimized()) window_.restore();
  window_.show();
  window_.focus();
}

QCoro::Task<> WindowManagerService::bringToFront() {
  surface();
  refreshChrome();
  co_return;
}

QCoro::Task<> WindowManagerService::showAndFocusDashboard() {
  return chained([this]() -> QCoro::Task<> {
    if (floating_) {
      co_await leaveFloatingToDashboard();
      co_return;
    }
    surface();
  });
}

QCoro::Task<> WindowManagerService::enterFloatingOverlay(std::function<void()> entered) {
  return chained([this, entered = std::move(entered)]() -> QCoro::Task<> {
    if (floating_) co_return;
    window_.setBackgroundColor(kFloatingBackground);
    chrome_.setShadow(false);
    fixedSize(kFloatingSize);
    floating_ = true;
    loginLayout_ = false;
    if (entered) entered();
    try {
      placeFloating();
    } catch (const std::exception& e) {
      qCWarning(lcWindow) << "placing the floating strip failed:" << e.what();
    }
    window_.setAlwaysOnTop(true);
    window_.setSkipTaskbar(true);
    zOrderGuard_.start();
    moveTracking_ = true;
  });
}

void WindowManagerService::placeFloating() {
  if (const auto saved = savedFloatingPosition()) {
    window_.setPosition(saved->toPoint());
    return;
  }
  const auto display = displayFor(window_.displays(), QRectF(window_.bounds()).center());
  if (!display) return;
  const QRectF area = workArea(*display);
  window_.setPosition(
      QPoint(qRound(area.right() - kFloatingSize.width()), qRound(area.bottom() - kFloatingSize.height())));
}

std::optional<QPointF> WindowManagerService::savedFloatingPosition() {
  if (preferences_.contains(kOldDxKey) || preferences_.contains(kOldDyKey)) {
    preferences_.remove(kOldDxKey);
    preferences_.remove(kOldDyKey);
  }
  const auto dx = preferences_.getDouble(kDxKey);
  const auto dy = preferences_.getDouble(kDyKey);
  if (!dx || !dy || !std::isfinite(*dx) || !std::isfinite(*dy)) return std::nullopt;
  const QPointF centre(*dx + kFloatingSize.width() / 2.0, *dy + kFloatingSize.height() / 2.0);
  const auto display = displayFor(window_.displays(), centre);
  if (!display) return std::nullopt;
  const double s = scaleOf(*display);
  const QRectF area = screenArea(*display);
  const bool fitsX = area.left() - 1 <= *dx && *dx <= area.right() - kFloatingSize.width() * s + 1;
  const bool fitsY = area.top() - 1 <= *dy && *dy <= area.bottom() - kFloatingSize.height() * s + 1;
  if (!fitsX || !fitsY) return std::nullopt;
  return QPointF(*dx, *dy);
}

void WindowManagerService::hideWindow() {
  if (trayAvailable_()) {
    window_.hide();
    return;
  }
  qCInfo(lcWindow) << "no tray to hide into: the window is minimised instead";
  // A minimised strip kept off the taskbar could never be reached again.
  if (floating_) window_.setSkipTaskbar(false);
  window_.minimize();
}

void WindowManagerService::onWindowMoved() {
  if (!moveTracking_ || !floating_) return;
  moveTimer_ = scheduler_.singleShot(kMoveDebounce, [this] {
    runDetached(chained([this] { return settle(); }), lcWindow(), QStringLiteral("settle the floating strip"));
  });
}

QCoro::Task<> WindowManagerService::settle() {
  if (settling_ || !floating_) co_return;
  settling_ = true;
  struct Clear {
    bool& flag;
    ~Clear() { flag = false; }
  } clear{settling_};
  const QPoint p = window_.bounds().topLeft();
  const auto display = displayFor(window_.displays(),
                                  QPointF(p.x() + kFloatingSize.width() / 2.0, p.y() + kFloatingSize.height() / 2.0));
  if (!display) co_return;
  const QRectF area = screenArea(*display);
  const double x = clamp(p.x(), area.left(), area.right() - kFloatingSize.width());
  double y = clamp(p.y(), area.top(), area.bottom() - kFloatingSize.height());
  if (area.bottom() - (y + kFloatingSize.height()) <= kSnapGap) y = area.bottom() - kFloatingSize.height();
  window_.setPosition(QPoint(qRound(x), qRound(y)));
  preferences_.setDouble(kDxKey, x);
  preferences_.setDouble(kDyKey, y);
}

QCoro::Task<> WindowManagerService::enterFullScreen() {
  return chained([this]() -> QCoro::Task<> {
    if (floating_ || fullScreen_) co_return;
    window_.setMinimumSize(QSize(0, 0));
    window_.setMaximumSize(QSize(10000, 10000));
    window_.setFullScreen(true);
    fullScreen_ = true;
  });
}

QCoro::Task<> WindowManagerService::exitFullScreen() {
  return chained([this]() -> QCoro::Task<> {
    if (!fullScreen_) co_return;
    window_.setFullScreen(false);
    fullScreen_ = false;
    resizeDashboard(large_);
  });
}

QCoro::Task<> WindowManagerService::pinPromptToFront() {
  return chained([this]() -> QCoro::Task<> {
    promptPinned_ = true;
    co_await holdOnTop();
  });
}

QCoro::Task<> WindowManagerService::holdOnTop() {
  if (window_.isMinimized()) window_.restore();
  window_.show();
  window_.setAlwaysOnTop(true);
  co_await foreground_.setAboveSystemBars(true);
  window_.focus();
  co_await foreground_.activate();
  refreshChrome();
}

QCoro::Task<> WindowManagerService::releaseOnTop() {
  window_.setAlwaysOnTop(false);
  co_await foreground_.setAboveSystemBars(false);
}

QCoro::Task<> WindowManagerService::dropSpotlight() {
  spotlightHeld_ = false;
  spotlightTimer_.reset();
  co_return;
}

QCoro::Task<> WindowManagerService::unpinPrompt() {
  return chained([this]() -> QCoro::Task<> {
    if (!promptPinned_) co_return;
    promptPinned_ = false;
    co_await dropSpotlight();
    if (!floating_) co_await releaseOnTop();
  });
}

QCoro::Task<> WindowManagerService::pinResumeSpotlight() {
  return chained([this]() -> QCoro::Task<> {
    if (floating_) co_return;
    spotlightHeld_ = true;
    spotlightTimer_ = scheduler_.singleShot(kSpotlightHold, [this] {
      runDetached(releaseResumeSpotlight(), lcWindow(), QStringLiteral("resume spotlight expiry"));
    });
    co_await holdOnTop();
  });
}

QCoro::Task<> WindowManagerService::releaseResumeSpotlight() {
  return chained([this]() -> QCoro::Task<> {
    if (!spotlightHeld_) co_return;
    co_await dropSpotlight();
    if (!promptPinned_ && !floating_) co_await releaseOnTop();
  });
}

void SystemOverlayZOrderGuard::start() {
  if (timer_) return;
  runDetached(tick(), lcWindow(), QStringLiteral("z-order guard"));
  timer_ = scheduler_.periodic(kInterval, [this] { runDetached(tick(), lcWindow(), QStringLiteral("z-order guard")); });
}

void SystemOverlayZOrderGuard::stop() {
  if (!timer_) return;
  timer_.reset();
  runDetached(foreground_.setAboveSystemBars(false), lcWindow(), QStringLiteral("z-order guard release"));
}

QCoro::Task<> SystemOverlayZOrderGuard::tick() {
  if (ticking_) co_return;
  ticking_ = true;
  try {
    co_await foreground_.setAboveSystemBars(true);
  } catch (...) {
    // The next tick asks again.
  }
  ticking_ = false;
}

}  // namespace corvantix
