#pragma once

#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariant>

#include "core/desktop/permission_gateway.h"
#include "domain/entities/desktop_tracking_models.h"
#include "presentation/apps_view.h"
#include "presentation/blocs/activity_bloc.h"
#include "presentation/blocs/activity_counter_cubit.h"
#include "presentation/blocs/apps_cubit.h"
#include "presentation/hidden_view_gate.h"

#include <optional>

namespace corvantix {

class AppScope;

// "0s", "42s", "5m 7s", "1h 1s": whole units, zero parts left out.
QString formatActivityDuration(qint64 seconds);
// "HH:mm:ss", 24-hour.
QString formatEventTime(const QDateTime& at);
// "HH:mm – HH:mm".
QString formatTimeRange(const QDateTime& start, const QDateTime& end);
// The slot's range, the end that is known, or "Time not recorded".
QString timelineSlotLabel(const TimelineSlot& slot);
// Active share of active + idle, rounded half away from zero; 0 without time.
int activePercent(qint64 active, qint64 idle);
// "high", "medium", "low" or "none": the theme's name for the band.
QString timelineBandKey(TimelineBand band);
QString timelineBandLabel(TimelineBand band);
// The bar's height as a share of the plot: the percentage within 5–100 for
// a slot with data, 12 % for one without.
double timelineBarShare(const TimelineSlot& slot);
QString timelineBarTooltip(const TimelineSlot& slot);

// How a session event shows: its label, icon and the theme's colour name.
struct SessionEventLook {
  QString label;
  QString icon;
  QString colorKey;
};
SessionEventLook sessionEventLook(const SessionStateEntity& event);

// The note beside the key and click totals for how much of the desktop the
// counting sees; empty when it sees the whole of it (or the platform asks
// for permissions instead of saying).
QString countsNoteFor(const std::optional<DesktopCapabilities>& desktop);

// The Activity tab: today's totals (the live counters while a shift runs),
// the day's session events and the 15-minute timeline.
class ActivityScreenController : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(Body body READ body NOTIFY bodyChanged)
  Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY bodyChanged)
  // The six cards' values, in the order of the cards, and the strip.
  Q_PROPERTY(QStringList cardValues READ cardValues NOTIFY summaryChanged)
  Q_PROPERTY(int activePercent READ activePercentValue NOTIFY summaryChanged)
  Q_PROPERTY(QString screenshotCount READ screenshotCount NOTIFY summaryChanged)
  // Beside the key and click totals where the desktop lets them be counted
  // only in part or not at all; empty where they are whole.
  Q_PROPERTY(QString countsNote READ countsNote NOTIFY countsNoteChanged)
  Q_PROPERTY(View view READ view NOTIFY viewChanged)
  // [{label, icon, colorKey, time}], newest first.
  Q_PROPERTY(QVariantList sessionRows READ sessionRows NOTIFY sessionRowsChanged)
  Q_PROPERTY(TimelineBody timelineBody READ timelineBody NOTIFY timelineChanged)
  // [{share, faded, bandKey, tooltip}] for every slot; cards for the slots with data.
  Q_PROPERTY(QVariantList timelineBars READ timelineBars NOTIFY timelineChanged)
  Q_PROPERTY(QVariantList timelineCards READ timelineCards NOTIFY timelineChanged)
  Q_PROPERTY(QString timelineStart READ timelineStart NOTIFY timelineChanged)
  Q_PROPERTY(QString timelineEnd READ timelineEnd NOTIFY timelineChanged)
  // The Apps view: 0 all, 1 applications, 2 websites; its body and the
  // list's foot.
  Q_PROPERTY(int appsFilter READ appsFilter NOTIFY appsChanged)
  Q_PROPERTY(AppsBody appsBody READ appsBody NOTIFY appsChanged)
  Q_PROPERTY(QString appsError READ appsError NOTIFY appsChanged)
  Q_PROPERTY(AppsFooter appsFooter READ appsFooter NOTIFY appsChanged)
  Q_PROPERTY(QAbstractListModel* appsModel READ appsModel CONSTANT)
  // Whether the screen is on view; hidden, the totals' changes are held back.
  Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)

 public:
  // What the tab shows: its first load, how that failed, a day without
  // anything yet, or the day.
  enum class Body { Loading, Failed, Offline, Empty, Content };
  Q_ENUM(Body)
  // The three views of the day, in the order of the segmented control.
  enum class View { States, Apps, Timeline };
  Q_ENUM(View)
  enum class TimelineBody { Loading, Empty, Chart };
  Q_ENUM(TimelineBody)
  // The apps list before its first page, without items, after a failed
  // first page, or with its items.
  enum class AppsBody { Loading, Empty, Error, List };
  Q_ENUM(AppsBody)
  // The list's foot: the next page loading, its failure, a page to ask
  // for, or the end.
  enum class AppsFooter { Loading, Error, More, End };
  Q_ENUM(AppsFooter)

  explicit ActivityScreenController(QObject* parent = nullptr);
  ~ActivityScreenController() override;

  void classBegin() override {}
  void componentComplete() override;

  [[nodiscard]] Body body() const;
  // The bodies of what the states show; `hasLive`: a shift's live figures
  // are there.
  static Body bodyOf(const ActivityState& activity, bool hasLive);
  static TimelineBody timelineBodyOf(const ActivityState& activity);
  static AppsBody appsBodyOf(const AppsState& apps);
  static AppsFooter appsFooterOf(const AppsState& apps);
  [[nodiscard]] QString failureMessage() const;
  [[nodiscard]] QStringList cardValues() const;
  [[nodiscard]] int activePercentValue() const;
  [[nodiscard]] QString screenshotCount() const;
  [[nodiscard]] QString countsNote() const { return countsNote_; }
  [[nodiscard]] View view() const { return view_; }
  [[nodiscard]] QVariantList sessionRows() const { return sessionRows_; }
  [[nodiscard]] TimelineBody timelineBody() const;
  [[nodiscard]] QVariantList timelineBars() const { return timelineBars_; }
  [[nodiscard]] QVariantList timelineCards() const { return timelineCards_; }
  [[nodiscard]] QString timelineStart() const { return timelineStart_; }
  [[nodiscard]] QString timelineEnd() const { return timelineEnd_; }

  [[nodiscard]] bool shown() const { return gate_.shown(); }
  void setShown(bool shown);

  [[nodiscard]] int appsFilter() const;
  [[nodiscard]] AppsBody appsBody() const;
  [[nodiscard]] QString appsError() const;
  [[nodiscard]] AppsFooter appsFooter() const;
  [[nodiscard]] QAbstractListModel* appsModel() { return &appsModel_; }

  Q_INVOKABLE void reload();
  // By the view's place in the segmented control.
  Q_INVOKABLE void selectView(int index);
  Q_INVOKABLE void chooseAppsFilter(int filter);
  Q_INVOKABLE void retryApps();
  Q_INVOKABLE void loadMoreApps();
  // The page was scrolled to `position` of `maximum`: near the end of the
  // apps list (or when it cannot scroll), the next page loads.
  Q_INVOKABLE void pageScrolled(double position, double maximum);

 signals:
  void bodyChanged();
  void summaryChanged();
  void viewChanged();
  void sessionRowsChanged();
  void timelineChanged();
  void shownChanged();
  void appsChanged();
  void countsNoteChanged();
  // A page of the apps list arrived and more remain: the view checks, after
  // its next frame, whether the list fills the window yet.
  void appsPageLoaded();

 private:
  [[nodiscard]] const ActivityState& state() const;
  [[nodiscard]] const ActivityCounterState& live() const;
  void onActivity();
  void onAttendance();
  void rebuildRows();
  void rebuildTimeline();
  void onCounters();
  void onApps();
  [[nodiscard]] const AppsState& apps() const;
  QCoro::Task<> readCountsNote();

  AppScope* scope_ = nullptr;
  QString countsNote_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  View view_ = View::States;
  std::optional<Body> lastBody_;
  std::optional<bool> shiftActive_;
  std::vector<SessionStateEntity> shownStates_;
  std::vector<TimelineSlot> shownSlots_;
  ActivityStatus shownTimelineStatus_ = ActivityStatus::initial;
  std::optional<DesktopActivitySummary> shownSummary_;
  QVariantList sessionRows_;
  QVariantList timelineBars_;
  QVariantList timelineCards_;
  QString timelineStart_;
  QString timelineEnd_;
  HiddenViewGate gate_;
  AppsListModel appsModel_;
  std::size_t shownAppsCount_ = 0;
  AppsStatus shownAppsStatus_ = AppsStatus::initial;
};

}  // namespace corvantix
