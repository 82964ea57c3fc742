#include "presentation/screenshots_view.h"

#include "core/async/run_detached.h"
#include "core/logging/log.h"
#include "presentation/app_navigator.h"
#include "presentation/app_scope.h"
#include "presentation/desktop_network_image.h"

#include <QRegularExpression>
#include <QTimer>

#include <algorithm>

namespace corvantix {
namespace {

// The locale's long date without its weekday and with short month names:
// "MMMM d, yyyy" → "MMM d, yyyy", "dddd, d. MMMM yyyy" → "d. MMM yyyy".
QString abbreviatedDatePattern(const QLocale& locale) {
  QString pattern = locale.dateFormat(QLocale::LongFormat);
  pattern.remove(QRegularExpression(QStringLiteral("d{4}[,.]?\\s*")));
  pattern.replace(QRegularExpression(QStringLiteral("M{4}")), QStringLiteral("MMM"));
  return pattern.trimmed();
}

// The locale's time with seconds, without its zone.
QString timeWithSecondsPattern(const QLocale& locale) {
  QString pattern = locale.timeFormat(QLocale::LongFormat);
  pattern.remove(QRegularExpression(QStringLiteral("\\s*\\(?t+\\)?")));
  return pattern.trimmed();
}

}  // namespace

QString screenshotTimeText(const QDateTime& at, const QLocale& locale) {
  return locale.toString(at.date(), abbreviatedDatePattern(locale)) + QLatin1Char(' ') +
         locale.toString(at.time(), timeWithSecondsPattern(locale));
}

QString fileSizeText(qint64 bytes) {
  if (bytes < 1024) return QString::number(std::max<qint64>(bytes, 0)) + QStringLiteral(" B");
  if (bytes > 1048575) return QString::number(static_cast<double>(bytes) / 1048576.0, 'f', 1) + QStringLiteral(" MB");
  return QString::number(static_cast<double>(bytes) / 1024.0, 'f', 1) + QStringLiteral(" KB");
}

double activityShare(qint64 value, qint64 largest) {
  if (largest <= 0) return 0;
  return std::clamp(static_cast<double>(value) / static_cast<double>(largest), 0.0, 1.0);
}

bool isEarliestCapture(const std::vector<RemoteScreenshotEntity>& items, std::size_t index) {
  if (index >= items.size()) return false;
  const auto earliest = std::min_element(items.begin(), items.end(),
                                         [](const auto& a, const auto& b) { return a.capturedAt < b.capturedAt; });
  return screenshotIdentity(*earliest) == screenshotIdentity(items[index]);
}

QVariant ScreenshotsListModel::data(const QModelIndex& index, int role) const {
  const RemoteScreenshotEntity* row = itemAt(index);
  if (row == nullptr) return {};
  const RemoteScreenshotEntity& shot = *row;
  switch (role) {
    case Source:
      return shot.hasImageUrl() ? DesktopNetworkImage(*shot.url).source() : QString();
    case HasImage:
      return shot.hasImageUrl();
    case TimeText:
      return screenshotTimeText(shot.capturedAt);
    case SizeText:
      return fileSizeText(shot.fileSize);
    case KeyboardShare:
      return activityShare(shot.keyboardEvents, mostKeys_);
    case MouseShare:
      return activityShare(shot.mouseEvents, mostClicks_);
    case AccessibleText:
      // What the tile shows, in words: the bars as the counts they stand for.
      if (!shot.hasImageUrl()) {
        return QStringLiteral("Screenshot at %1, no picture (%2)")
            .arg(screenshotTimeText(shot.capturedAt), fileSizeText(shot.fileSize));
      }
      return QStringLiteral("Screenshot at %1, %2 key presses, %3 clicks")
          .arg(screenshotTimeText(shot.capturedAt))
          .arg(shot.keyboardEvents)
          .arg(shot.mouseEvents);
    default:
      return {};
  }
}

QHash<int, QByteArray> ScreenshotsListModel::roleNames() const {
  return {{Source, "source"},
          {HasImage, "hasImage"},
          {TimeText, "timeText"},
          {SizeText, "sizeText"},
          {KeyboardShare, "keyboardShare"},
          {MouseShare, "mouseShare"},
          {AccessibleText, "accessibleText"}};
}

void ScreenshotsListModel::sync(const std::vector<RemoteScreenshotEntity>& items) {
  qint64 keys = 0, clicks = 0;
  for (const RemoteScreenshotEntity& shot : items) {
    keys = std::max(keys, shot.keyboardEvents);
    clicks = std::max(clicks, shot.mouseEvents);
  }
  const bool largestChanged = keys != mostKeys_ || clicks != mostClicks_;
  mostKeys_ = keys;
  mostClicks_ = clicks;
  // The bars are shares of the largest counts loaded: a busier page
  // shortens every bar above it.
  const int before = syncItems(items);
  if (largestChanged && before > 0) emit dataChanged(index(0), index(before - 1), {KeyboardShare, MouseShare});
}

ScreenshotsScreenController::ScreenshotsScreenController(QObject* parent) : QObject(parent) {}

void ScreenshotsScreenController::componentComplete() {
  scope_ = AppScope::of(this);
  if (scope_ == nullptr) {
    qCWarning(lcState) << "screenshots screen without an application scope";
    return;
  }
  connect(scope_->screenshots(), &StateMachineBase::stateChanged, this, &ScreenshotsScreenController::onState);
  onState();
}

const ScreenshotsState& ScreenshotsScreenController::state() const {
  return scope_ != nullptr ? scope_->screenshots()->state() : nothingYet<ScreenshotsState>();
}

void ScreenshotsScreenController::onState() {
  model_.sync(state().items);
  emit changed();
}

ScreenshotsScreenController::Body ScreenshotsScreenController::body() const { return bodyOf(state()); }

ScreenshotsScreenController::Body ScreenshotsScreenController::bodyOf(const ScreenshotsState& s) {
  if (s.status == ScreenshotsStatus::loading) return Body::Loading;
  if (!s.items.empty()) return Body::Grid;
  // Not reached, rather than "no screenshots": the day may well have some.
  if (s.status == ScreenshotsStatus::failure && !s.error) return Body::Offline;
  return Body::Empty;
}

QString ScreenshotsScreenController::countText() const {
  const ScreenshotsState& s = state();
  if (s.screenshotCount <= 0) return {};
  return QStringLiteral("%1 of %2").arg(s.items.size()).arg(s.screenshotCount);
}

QString ScreenshotsScreenController::error() const { return state().error.value_or(QString()); }

ScreenshotsScreenController::Footer ScreenshotsScreenController::footer() const { return footerOf(state()); }

ScreenshotsScreenController::Footer ScreenshotsScreenController::footerOf(const ScreenshotsState& s) {
  if (s.isLoadingMore) return Footer::Loading;
  return s.hasMore ? Footer::More : Footer::End;
}

void ScreenshotsScreenController::setShown(bool shown) {
  if (shown == shown_) return;
  shown_ = shown;
  emit shownChanged();
  // Laid out while hidden (the tab was never chosen): the first load waits
  // for the tab to be on view.
  if (shown_ && laidOut_ && !firstLoadDone_) reload();
}

void ScreenshotsScreenController::reload(bool silent) {
  if (scope_ == nullptr) return;
  firstLoadDone_ = true;
  scope_->screenshots()->refresh(silent);
}

void ScreenshotsScreenController::layoutChanged(double width, double height) {
  if (scope_ == nullptr) return;
  const int size = screenshotsPageSizeFor(width, height);
  const bool first = !laidOut_;
  laidOut_ = true;
  if (size != lastPageSize_ || first) {
    lastPageSize_ = size;
    scope_->screenshots()->setPageSize(size);
  }
  if (first && shown_ && !firstLoadDone_) reload();
}

void ScreenshotsScreenController::scrolled(double position, double maximum) {
  if (scope_ == nullptr || state().status != ScreenshotsStatus::loaded) return;
  if (position >= maximum - 320) scope_->screenshots()->loadMore();
}

void ScreenshotsScreenController::openPreview(int index) {
  const auto& items = state().items;
  if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return;
  if (!items[static_cast<std::size_t>(index)].hasImageUrl()) {
    emit messageRequested(QStringLiteral("Image preview is not available yet."));
    return;
  }
  AppNavigator::instance().request(QStringLiteral("screenshotPreview"), {{QStringLiteral("startIndex"), index}});
}

ScreenshotPreviewController::ScreenshotPreviewController(QObject* parent) : QObject(parent) {}

void ScreenshotPreviewController::componentComplete() {
  scope_ = AppScope::of(this);
  if (scope_ == nullptr) return;
  // A page arriving while the preview is open changes the count.
  connect(scope_->screenshots(), &StateMachineBase::stateChanged, this, &ScreenshotPreviewController::changed);
  emit changed();
}

const std::vector<RemoteScreenshotEntity>& ScreenshotPreviewController::items() const {
  return scope_ != nullptr ? scope_->screenshots()->state().items : nothingYet<std::vector<RemoteScreenshotEntity>>();
}

const RemoteScreenshotEntity* ScreenshotPreviewController::current() const {
  const auto& all = items();
  return index_ >= 0 && static_cast<std::size_t>(index_) < all.size() ? &all[static_cast<std::size_t>(index_)]
                                                                      : nullptr;
}

void ScreenshotPreviewController::setIndex(int index) {
  if (index == index_) return;
  index_ = index;
  emit changed();
}

QString ScreenshotPreviewController::source() const {
  const RemoteScreenshotEntity* shot = current();
  return shot != nullptr && shot->hasImageUrl() ? DesktopNetworkImage(*shot->url).source() : QString();
}

QString ScreenshotPreviewController::timeText() const {
  const RemoteScreenshotEntity* shot = current();
  return shot != nullptr ? screenshotTimeText(shot->capturedAt) : QString();
}

QString ScreenshotPreviewController::positionText() const {
  if (current() == nullptr) return {};
  return QStringLiteral("%1 of %2").arg(index_ + 1).arg(items().size());
}

QString ScreenshotPreviewController::caption() const {
  return isEarliestCapture(items(), static_cast<std::size_t>(std::max(index_, 0)))
             ? QStringLiteral("Since tracking started")
             : QStringLiteral("Since previous screenshot");
}

QString ScreenshotPreviewController::keyboard() const {
  const RemoteScreenshotEntity* shot = current();
  return shot != nullptr ? QString::number(shot->keyboardEvents) : QString();
}

QString ScreenshotPreviewController::mouse() const {
  const RemoteScreenshotEntity* shot = current();
  return shot != nullptr ? QString::number(shot->mouseEvents) : QString();
}

QString ScreenshotPreviewController::identity() const {
  const RemoteScreenshotEntity* shot = current();
  return shot != nullptr ? screenshotIdentity(*shot) : QString();
}

bool ScreenshotPreviewController::hasNext() const { return static_cast<std::size_t>(index_) + 1 < items().size(); }

void ScreenshotPreviewController::previous() {
  if (hasPrevious()) setIndex(index_ - 1);
}

void ScreenshotPreviewController::next() {
  if (hasNext()) setIndex(index_ + 1);
}

void ScreenshotPreviewController::showFullScreen() {
  if (scope_ == nullptr || fullScreen_ || source().isEmpty()) return;
  fullScreen_ = true;
  runDetached(fullScreen(this, scope_->appWindow(), source(), timeText()), lcWindow(), QStringLiteral("full screen"));
}

QCoro::Task<> ScreenshotPreviewController::fullScreen(QPointer<ScreenshotPreviewController> self,
                                                      AppWindowCubit* window, QString source, QString timeText) {
  runDetached(window->enterFullScreen(), lcWindow(), QStringLiteral("enter full screen"));
  QVariantMap properties;
  properties.insert(QStringLiteral("source"), source);
  properties.insert(QStringLiteral("timeText"), timeText);
  co_await AppNavigator::instance().open(QStringLiteral("screenshotFullScreen"), properties);
  // The window leaves full screen even when the preview closed meanwhile.
  runDetached(window->exitFullScreen(), lcWindow(), QStringLiteral("exit full screen"));
  if (!self) co_return;
  self->fullScreen_ = false;
  emit self->fullScreenClosed();
}

}  // namespace corvantix
