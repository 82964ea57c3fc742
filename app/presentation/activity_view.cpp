#include "presentation/activity_view.h"

#include "core/async/run_detached.h"
#include "core/logging/log.h"
#include "presentation/app_scope.h"

#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace corvantix {
namespace {

// How far from the end of the page the next page of apps is asked for.
constexpr double kLoadMoreWithin = 240;

// "some_raw_state" → "Some raw state".
QString readableRawState(const QString& raw) {
  QString text = raw.trimmed();
  text.replace(QLatin1Char('_'), QLatin1Char(' '));
  if (text.isEmpty()) return QStringLiteral("Unknown event");
  text[0] = text[0].toUpper();
  return text;
}

}  // namespace

QString formatActivityDuration(qint64 seconds) {
  if (seconds < 1) return QStringLiteral("0s");
  const qint64 h = seconds / 3600;
  const qint64 m = seconds / 60 % 60;
  const qint64 s = seconds % 60;
  if (h == 0 && m == 0) return QStringLiteral("%1s").arg(s);
  QStringList parts;
  if (h > 0) parts << QStringLiteral("%1h").arg(h);
  if (m > 0) parts << QStringLiteral("%1m").arg(m);
  if (s > 0) parts << QStringLiteral("%1s").arg(s);
  return parts.join(QLatin1Char(' '));
}

QString formatEventTime(const QDateTime& at) { return at.toString(QStringLiteral("HH:mm:ss")); }

QString formatTimeRange(const QDateTime& start, const QDateTime& end) {
  return start.toString(QStringLiteral("HH:mm")) + QStringLiteral(" – ") + end.toString(QStringLiteral("HH:mm"));
}

QString timelineSlotLabel(const TimelineSlot& slot) {
  if (slot.rangeStart && slot.rangeEnd) return formatTimeRange(*slot.rangeStart, *slot.rangeEnd);
  if (slot.rangeStart) return slot.rangeStart->toString(QStringLiteral("HH:mm"));
  if (slot.rangeEnd) return slot.rangeEnd->toString(QStringLiteral("HH:mm"));
  return QStringLiteral("Time not recorded");
}

int activePercent(qint64 active, qint64 idle) {
  const qint64 total = active + idle;
  if (total < 1) return 0;
  return static_cast<int>(std::lround(static_cast<double>(active) * 100.0 / static_cast<double>(total)));
}

QString timelineBandKey(TimelineBand band) {
  switch (band) {
    case TimelineBand::high:
      return QStringLiteral("high");
    case TimelineBand::medium:
      return QStringLiteral("medium");
    case TimelineBand::low:
      return QStringLiteral("low");
    case TimelineBand::none:
      break;
  }
  return QStringLiteral("none");
}

QString timelineBandLabel(TimelineBand band) {
  switch (band) {
    case TimelineBand::high:
      return QStringLiteral("High");
    case TimelineBand::medium:
      return QStringLiteral("Medium");
    case TimelineBand::low:
      return QStringLiteral("Low");
    case TimelineBand::none:
      break;
  }
  return QStringLiteral("No data");
}

double timelineBarShare(const TimelineSlot& slot) {
  if (!slot.hasData) return 0.12;
  return static_cast<double>(std::clamp<qint64>(slot.activityRatePercentage, 5, 100)) / 100.0;
}

QString timelineBarTooltip(const TimelineSlot& slot) {
  QString text = timelineSlotLabel(slot) + QStringLiteral(" — ") + timelineBandLabel(slot.band);
  if (slot.hasData) text += QStringLiteral(" (%1%)").arg(slot.activityRatePercentage);
  return text;
}

SessionEventLook sessionEventLook(const SessionStateEntity& event) {
  if (!event.type) return {readableRawState(event.rawState), QStringLiteral("help_outline"), QStringLiteral("slate")};
  switch (*event.type) {
    case SessionEventType::sessionStarted:
      return {QStringLiteral("Tracking started"), QStringLiteral("play_circle_outline"), QStringLiteral("green")};
    case SessionEventType::sessionStopped:
      return {QStringLiteral("Tracking stopped"), QStringLiteral("stop_circle"), QStringLiteral("slate")};
    case SessionEventType::idleStarted:
      return {QStringLiteral("Idle — paused"), QStringLiteral("hourglass_empty"), QStringLiteral("amber")};
    case SessionEventType::idleEnded:
      return {QStringLiteral("Back from idle"), QStringLiteral("play_arrow"), QStringLiteral("blue")};
    case SessionEventType::approachingIdle:
      return {QStringLiteral("Going idle soon"), QStringLiteral("warning_amber"), QStringLiteral("orange")};
    case SessionEventType::breakStarted:
      return {QStringLiteral("Break started"), QStringLiteral("free_breakfast"), QStringLiteral("amber")};
    case SessionEventType::breakResumed:
      return {QStringLiteral("Back from break"), QStringLiteral("play_arrow"), QStringLiteral("blue")};
    case SessionEventType::clockOut:
      return {QStringLiteral("Clocked out"), QStringLiteral("logout"), QStringLiteral("slate")};
    case SessionEventType::idlePromptAnswered:
      break;  // never reported to the service
  }
  return {readableRawState(event.rawState), QStringLiteral("help_outline"), QStringLiteral("slate")};
}

ActivityScreenController::ActivityScreenController(QObject* parent) : QObject(parent) {}

ActivityScreenController::~ActivityScreenController() = default;

void ActivityScreenController::componentComplete() {
  scope_ = AppScope::of(this);
  if (scope_ == nullptr) {
    qCWarning(lcState) << "activity screen without an application scope";
    return;
  }
  shiftActive_ = isShiftActive(scope_->attendance()->state().status());
  connect(scope_->activity(), &StateMachineBase::stateChanged, this, &ActivityScreenController::onActivity);
  connect(scope_->activityCounter(), &StateMachineBase::stateChanged, this, &ActivityScreenController::onCounters);
  connect(scope_->attendance(), &StateMachineBase::stateChanged, this, &ActivityScreenController::onAttendance);
  connect(scope_->apps(), &StateMachineBase::stateChanged, this, &ActivityScreenController::onApps);
  onActivity();
  reload();
}

// Read each time the tab shows: one question to the host.
QCoro::Task<> ActivityScreenController::readCountsNote() {
  const std::weak_ptr<bool> alive = alive_;
  const std::optional<DesktopCapabilities> desktop = co_await scope_->permissions().desktopCapabilities();
  if (alive.expired()) co_return;
  const QString note = countsNoteFor(desktop);
  if (note == countsNote_) co_return;
  countsNote_ = note;
  emit countsNoteChanged();
}

QString countsNoteFor(const std::optional<DesktopCapabilities>& desktop) {
  if (!desktop) return {};
  switch (desktop->inputCounting) {
    case Coverage::Whole:
      return {};
    case Coverage::Partial:
      return QStringLiteral(
          "Keys and clicks are counted only in X11 applications on this desktop: presses in "
          "other applications are not in these figures.");
    case Coverage::Missing:
      break;
  }
  if (desktop->inputHelper) {
    return QStringLiteral("The input helper counts nothing for you now: these figures are not what you typed.");
  }
  return QStringLiteral("Keys and clicks cannot be counted on this desktop: these figures are not what you typed.");
}

const ActivityState& ActivityScreenController::state() const {
  return scope_ != nullptr ? scope_->activity()->state() : nothingYet<ActivityState>();
}

const ActivityCounterState& ActivityScreenController::live() const {
  return scope_ != nullptr ? scope_->activityCounter()->state() : nothingYet<ActivityCounterState>();
}

ActivityScreenController::Body ActivityScreenController::body() const { return bodyOf(state(), live().hasData()); }

ActivityScreenController::Body ActivityScreenController::bodyOf(const ActivityState& s, bool hasLive) {
  if (s.status == ActivityStatus::loading) return Body::Loading;
  if (s.status == ActivityStatus::failure && !s.summary && !hasLive) {
    return s.isConnectivityError ? Body::Offline : Body::Failed;
  }
  const DesktopActivitySummary summary = s.summary.value_or(DesktopActivitySummary{});
  const bool allZero = summary.totalTrackedSeconds == 0 && summary.activeSeconds == 0 && summary.idleSeconds == 0 &&
                       summary.mouseEvents == 0 && summary.keyboardEvents == 0 && summary.screenshotCount == 0 &&
                       summary.sessionCount == 0 && summary.meetingTime == 0;
  return allZero && !hasLive ? Body::Empty : Body::Content;
}

QString ActivityScreenController::failureMessage() const {
  return state().error.value_or(QStringLiteral("Could not load activity"));
}

QStringList ActivityScreenController::cardValues() const {
  qint64 total = 0, active = 0, idle = 0, keys = 0, clicks = 0, meeting = 0;
  if (live().hasData()) {
    const ActivityCounterState& c = live();
    total = c.activeSeconds + c.idleSeconds;
    active = c.activeSeconds;
    idle = c.idleSeconds;
    keys = c.keyboardEvents;
    clicks = c.mouseEvents;
    meeting = c.meetingSeconds;
  } else if (state().summary) {
    const DesktopActivitySummary& s = *state().summary;
    total = s.totalTrackedSeconds;
    active = s.activeSeconds;
    idle = s.idleSeconds;
    keys = s.keyboardEvents;
    clicks = s.mouseEvents;
    meeting = s.meetingTime;
  }
  return {formatActivityDuration(total),   formatActivityDuration(active),    formatActivityDuration(idle),
          QStringLiteral("%1x").arg(keys), QStringLiteral("%1x").arg(clicks), formatActivityDuration(meeting)};
}

int ActivityScreenController::activePercentValue() const {
  if (live().hasData()) return activePercent(live().activeSeconds, live().idleSeconds);
  if (state().summary) return activePercent(state().summary->activeSeconds, state().summary->idleSeconds);
  return 0;
}

QString ActivityScreenController::screenshotCount() const {
  return QString::number(state().summary ? state().summary->screenshotCount : 0);
}

ActivityScreenController::TimelineBody ActivityScreenController::timelineBody() const {
  return timelineBodyOf(state());
}

ActivityScreenController::TimelineBody ActivityScreenController::timelineBodyOf(const ActivityState& s) {
  if (!s.timeline.empty()) return TimelineBody::Chart;
  return s.timelineStatus == ActivityStatus::loading ? TimelineBody::Loading : TimelineBody::Empty;
}

void ActivityScreenController::reload() {
  if (scope_ == nullptr) return;
  scope_->activity()->add(ActivityLoadRequested{});
  if (view_ == View::Timeline) scope_->activity()->add(ActivityTimelineRequested{});
  if (view_ == View::Apps) {
    scope_->apps()->reset();
    scope_->apps()->loadIfNeeded();
  }
}

void ActivityScreenController::selectView(int index) {
  if (scope_ == nullptr || index < 0 || index > 2) return;
  const auto chosen = static_cast<View>(index);
  if (chosen != view_) {
    view_ = chosen;
    emit viewChanged();
  }
  if (chosen == View::Apps) {
    scope_->activity()->add(ActivityAppsFlushRequested{});
    // Enough rows for the list area below the header, the totals and the
    // control, so that the first page fills it.
    scope_->apps()->setPageSize(appsPageSizeFor(scope_->window().height() - 348));
    scope_->apps()->loadIfNeeded();
  }
  if (chosen == View::Timeline) scope_->activity()->add(ActivityTimelineRequested{});
}

void ActivityScreenController::onActivity() {
  // The dashboard's state moves every second (the engine's snapshot); only
  // what the screen shows is passed on.
  const Body nextBody = body();
  if (nextBody != lastBody_) {
    lastBody_ = nextBody;
    emit bodyChanged();
  }
  const ActivityState& s = state();
  if (s.summary != shownSummary_) {
    shownSummary_ = s.summary;
    if (gate_.pass()) emit summaryChanged();
  }
  if (s.sessionStates != shownStates_) rebuildRows();
  if (s.timeline != shownSlots_ || s.timelineStatus != shownTimelineStatus_) rebuildTimeline();
}

void ActivityScreenController::onCounters() {
  // The live counters move every second while a shift runs.
  if (gate_.pass()) emit summaryChanged();
  onActivity();
}

void ActivityScreenController::setShown(bool shown) {
  if (shown == gate_.shown()) return;
  const bool flush = gate_.setShown(shown);
  emit shownChanged();
  if (flush) emit summaryChanged();
  if (shown && scope_ != nullptr) {
    runDetached(readCountsNote(), lcPlatform(), QStringLiteral("desktop capabilities for the activity tab"));
  }
}

void ActivityScreenController::onAttendance() {
  const bool active = isShiftActive(scope_->attendance()->state().status());
  if (shiftActive_ == active) return;
  shiftActive_ = active;
  // Clocking in or out changes the day's figures.
  reload();
  if (view_ != View::Apps) scope_->apps()->reset();
}

const AppsState& ActivityScreenController::apps() const {
  return scope_ != nullptr ? scope_->apps()->state() : nothingYet<AppsState>();
}

int ActivityScreenController::appsFilter() const { return static_cast<int>(apps().filter); }

ActivityScreenController::AppsBody ActivityScreenController::appsBody() const { return appsBodyOf(apps()); }

ActivityScreenController::AppsBody ActivityScreenController::appsBodyOf(const AppsState& a) {
  if (!a.items.empty()) return AppsBody::List;
  if (a.status == AppsStatus::loading || a.status == AppsStatus::initial) return AppsBody::Loading;
  return a.error ? AppsBody::Error : AppsBody::Empty;
}

QString ActivityScreenController::appsError() const { return apps().error.value_or(QString()); }

ActivityScreenController::AppsFooter ActivityScreenController::appsFooter() const { return appsFooterOf(apps()); }

ActivityScreenController::AppsFooter ActivityScreenController::appsFooterOf(const AppsState& a) {
  if (a.isLoadingMore) return AppsFooter::Loading;
  if (a.error) return AppsFooter::Error;
  return a.hasMore ? AppsFooter::More : AppsFooter::End;
}

void ActivityScreenController::chooseAppsFilter(int filter) {
  if (scope_ == nullptr || filter < 0 || filter > 2) return;
  scope_->apps()->changeFilter(static_cast<AppUsageFilter>(filter));
}

void ActivityScreenController::retryApps() {
  if (scope_ != nullptr) scope_->apps()->refresh();
}

void ActivityScreenController::loadMoreApps() {
  if (scope_ != nullptr) scope_->apps()->loadMore();
}

void ActivityScreenController::pageScrolled(double position, double maximum) {
  // After a failed page the footer's "Try again" asks again: its error text
  // moves the list, and asking on every move would ask a failing service
  // again and again.
  if (scope_ == nullptr || view_ != View::Apps || apps().error) return;
  if (position >= maximum - kLoadMoreWithin) scope_->apps()->loadMore();
}

void ActivityScreenController::onApps() {
  const AppsState& a = apps();
  appsModel_.sync(a.items);
  const bool changed = a.items.size() != shownAppsCount_ || a.status != shownAppsStatus_;
  shownAppsCount_ = a.items.size();
  shownAppsStatus_ = a.status;
  emit appsChanged();
  if (changed && a.status == AppsStatus::loaded && !a.isLoadingMore && a.hasMore) emit appsPageLoaded();
}

void ActivityScreenController::rebuildRows() {
  shownStates_ = state().sessionStates;
  sessionRows_.clear();
  for (const SessionStateEntity& event : shownStates_) {
    const SessionEventLook look = sessionEventLook(event);
    sessionRows_.append(QVariantMap{
        {QStringLiteral("label"), look.label},
        {QStringLiteral("icon"), look.icon},
        {QStringLiteral("colorKey"), look.colorKey},
        {QStringLiteral("time"), event.occurredAt ? formatEventTime(*event.occurredAt) : QStringLiteral("—")}});
  }
  emit sessionRowsChanged();
}

void ActivityScreenController::rebuildTimeline() {
  shownSlots_ = state().timeline;
  shownTimelineStatus_ = state().timelineStatus;
  timelineBars_.clear();
  timelineCards_.clear();
  for (const TimelineSlot& slot : shownSlots_) {
    timelineBars_.append(QVariantMap{{QStringLiteral("share"), timelineBarShare(slot)},
                                     {QStringLiteral("faded"), !slot.hasData},
                                     {QStringLiteral("bandKey"), timelineBandKey(slot.band)},
                                     {QStringLiteral("tooltip"), timelineBarTooltip(slot)}});
    if (!slot.hasData) continue;
    timelineCards_.append(
        QVariantMap{{QStringLiteral("label"), timelineSlotLabel(slot)},
                    {QStringLiteral("bandKey"), timelineBandKey(slot.band)},
                    {QStringLiteral("badge"),
                     timelineBandLabel(slot.band) + QStringLiteral(" · %1%").arg(slot.activityRatePercentage)},
                    {QStringLiteral("mousePerMin"), QString::number(slot.mousePerMin)},
                    {QStringLiteral("keysPerMin"), QString::number(slot.keyboardPerMin)},
                    {QStringLiteral("idle"), formatActivityDuration(slot.idleSeconds)}});
  }
  timelineStart_.clear();
  timelineEnd_.clear();
  if (!shownSlots_.empty()) {
    timelineStart_ = timelineSlotLabel(shownSlots_.front()).section(QStringLiteral(" – "), 0, 0);
    timelineEnd_ = timelineSlotLabel(shownSlots_.back()).section(QStringLiteral(" – "), -1);
  }
  emit timelineChanged();
}

}  // namespace corvantix
