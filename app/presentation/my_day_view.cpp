#include "presentation/my_day_view.h"

#include "core/async/run_detached.h"
#include "core/idle/idle_prompt_config.h"
#include "core/logging/log.h"
#include "presentation/app_scope.h"
#include "presentation/idle_prompt_view.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <array>

namespace corvantix {
namespace {

QString span(const QDateTime& start, const QDateTime& end) {
  return start.toLocalTime().toString(QStringLiteral("HH:mm")) + QStringLiteral("–") +
         end.toLocalTime().toString(QStringLiteral("HH:mm"));
}

// The words and the theme's colour key of each kind, in StretchKind's order.
struct StretchLook {
  const char* label;
  const char* tone;
};
constexpr std::array<StretchLook, 5> kStretchLooks{{
    {"Working", "green"},
    {"Idle", "amber"},
    {"Locked or asleep", "slate"},
    {"Break", "blue"},
    {"Not clocked in", "none"},
}};

const StretchLook& lookOf(StretchKind kind) { return kStretchLooks[static_cast<std::size_t>(kind)]; }

}  // namespace

QVariantMap stretchRow(const DayStretch& s, bool open) {
  // The stretch going on now says since when: a row that stays the same
  // from one reading to the next is not made again.
  return {
      {QStringLiteral("kind"), QString::fromLatin1(lookOf(s.kind).label)},
      {QStringLiteral("time"), open ? QStringLiteral("since ") + s.start.toLocalTime().toString(QStringLiteral("HH:mm"))
                                    : span(s.start, s.end)},
      {QStringLiteral("length"), open ? QString() : spokenDuration(s.start.secsTo(s.end))},
      {QStringLiteral("sentence"), s.sentence},
      {QStringLiteral("tone"), QString::fromLatin1(lookOf(s.kind).tone)}};
}

QVariantMap sentRow(const SentItem& item) {
  const ActivityBatchPayload& c = item.carried;
  QString figures;
  if (item.kind == UploadKind::activityBatch) {
    figures = QStringLiteral("%1 tracked, %2 active, %3 idle, %4 keys, %5 clicks")
                  .arg(spokenDuration(c.trackedSeconds), spokenDuration(c.activeSeconds), spokenDuration(c.idleSeconds))
                  .arg(c.keyboardEvents)
                  .arg(c.mouseEvents);
    QStringList named;
    for (const AppUsageSummary& app : c.appUsage) named << app.title;
    if (!named.isEmpty()) figures += QStringLiteral("; ") + named.join(QStringLiteral(", "));
  } else {
    figures = QStringLiteral("Screenshot with %1 keys and %2 clicks").arg(c.keyboardEvents).arg(c.mouseEvents);
  }
  QString state;
  QString tone;
  switch (item.state) {
    case SentState::accepted:
      state = QStringLiteral("Sent and accepted");
      tone = QStringLiteral("green");
      break;
    case SentState::waiting:
      state = QStringLiteral("Waiting to be sent");
      tone = QStringLiteral("amber");
      break;
    case SentState::refused:
      state = QStringLiteral("Refused by the service, kept here");
      tone = QStringLiteral("orange");
      break;
  }
  return {{QStringLiteral("what"),
           item.kind == UploadKind::activityBatch ? QStringLiteral("Activity") : QStringLiteral("Screenshot")},
          {QStringLiteral("time"), span(c.intervalStart, c.intervalEnd)},
          {QStringLiteral("figures"), figures},
          {QStringLiteral("state"), state},
          {QStringLiteral("tone"), tone},
          {QStringLiteral("picture"),
           item.picturePath.isEmpty() ? QString() : QUrl::fromLocalFile(item.picturePath).toString()}};
}

QString sentTotalsText(const SentTotals& t, bool anySent) {
  if (!anySent) return QStringLiteral("Nothing has left this computer today.");
  return QStringLiteral("Taken by the service today: %1 tracked, %2 active, %3 idle, %4 keys, %5 clicks, %6.")
      .arg(spokenDuration(t.trackedSeconds), spokenDuration(t.activeSeconds), spokenDuration(t.idleSeconds))
      .arg(t.keys)
      .arg(t.clicks)
      .arg(t.screenshots == 1 ? QStringLiteral("1 screenshot") : QStringLiteral("%1 screenshots").arg(t.screenshots));
}

MyDayController::MyDayController(QObject* parent) : QObject(parent) {}

MyDayController::~MyDayController() { *alive_ = false; }

void MyDayController::componentComplete() {
  scope_ = AppScope::of(this);
  if (scope_ == nullptr) qCWarning(lcState) << "My day without an application scope";
  follow();
}

void MyDayController::setShown(bool shown) {
  if (shown == shown_) return;
  shown_ = shown;
  emit shownChanged();
  follow();
}

void MyDayController::follow() {
  // Read while on view only: each minute, never each second.
  reread_.reset();
  if (!shown_ || scope_ == nullptr) return;
  reload();
  reread_ = scope_->scheduler().periodic(kRereadEvery, [this] { reload(); });
}

QUrl MyDayController::suggestedFile() const {
  const QDate date = day_.until.isValid() ? day_.until.date() : QDate::currentDate();
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
  return QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("my-day-%1.csv").arg(date.toString(Qt::ISODate))));
}

void MyDayController::reload() {
  if (scope_ == nullptr || reading_) return;
  runDetached(reloadNow(), lcState(), QStringLiteral("my day"));
}

QCoro::Task<> MyDayController::reloadNow() {
  const std::shared_ptr<bool> alive = alive_;
  reading_ = true;
  // The prompt comes only while the attendance day runs: its words are
  // attendance's.
  const IdlePromptWords words{idlePromptWorkingLabel(true), idlePromptAwayLabel(true),
                              IdlePromptConfig::idleThresholdLabel(),
                              spokenDuration(IdlePromptConfig::kIdleBuffer.count())};
  std::optional<MyDay> day;
  QString failure;
  try {
    day = co_await scope_->myDay().read(words);
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  if (!*alive) co_return;
  reading_ = false;
  if (!day) {
    qCWarning(lcState) << "My day could not be read:" << failure;
    // A reading that fails later keeps what was shown.
    if (body_ != Body::Content) {
      body_ = Body::Failed;
      failure_ = QStringLiteral("Your day could not be read from this computer's records: ") + failure;
      emit changed();
    }
    co_return;
  }
  day_ = std::move(*day);
  QVariantList stretches;
  // Newest first: the user looks for what just happened.
  for (auto it = day_.stretches.rbegin(); it != day_.stretches.rend(); ++it) {
    stretches << stretchRow(*it, it == day_.stretches.rbegin());
  }
  QVariantList sent;
  for (auto it = day_.sent.rbegin(); it != day_.sent.rend(); ++it) sent << sentRow(*it);
  const QString totals = sentTotalsText(day_.totals, !day_.sent.empty());
  if (body_ == Body::Content && stretches == stretches_ && sent == sent_ && totals == sentTotals_) co_return;
  body_ = Body::Content;
  stretches_ = std::move(stretches);
  sent_ = std::move(sent);
  sentTotals_ = totals;
  failure_.clear();
  emit changed();
}

void MyDayController::save(const QUrl& file) {
  if (!file.isLocalFile()) {
    emit message(QStringLiteral("Choose a file on this computer to save your day."), true);
    return;
  }
  QSaveFile out(file.toLocalFile());
  if (!out.open(QIODevice::WriteOnly) || out.write(myDayCsv(day_)) < 0 || !out.commit()) {
    emit message(QStringLiteral("Your day could not be saved: ") + out.errorString(), true);
    return;
  }
  emit message(QStringLiteral("Your day was saved to ") + file.toLocalFile(), false);
}

}  // namespace corvantix
