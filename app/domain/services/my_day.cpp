#include "domain/services/my_day.h"

#include "core/time/timestamps.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace corvantix {
namespace {

// The kind of time an event begins, if it begins one.
std::optional<StretchKind> kindAfter(const SessionEventRecord& event) {
  switch (event.type) {
    case SessionEventType::sessionStarted:
    case SessionEventType::idleEnded:
    case SessionEventType::breakResumed:
      return StretchKind::working;
    case SessionEventType::idleStarted:
      return event.note == QLatin1String(kLockPauseNote) ? StretchKind::locked : StretchKind::idle;
    case SessionEventType::breakStarted:
      return StretchKind::onBreak;
    case SessionEventType::sessionStopped:
    case SessionEventType::clockOut:
      return StretchKind::notClockedIn;
    case SessionEventType::approachingIdle:
    case SessionEventType::idlePromptAnswered:
      break;
  }
  return std::nullopt;
}

DayStretch* stretchAt(std::vector<DayStretch>& stretches, const QDateTime& at) {
  for (DayStretch& s : stretches) {
    if (s.start <= at && at < s.end) return &s;
  }
  return nullptr;
}

QString clockTime(const QDateTime& at) { return at.toLocalTime().toString(QStringLiteral("HH:mm")); }

QString quoted(const QString& words) { return QStringLiteral("\u201C") + words + QStringLiteral("\u201D"); }

QString workingSentence(const DayStretch& s) {
  if (!s.hasFigures) {
    return QStringLiteral("The figures of these minutes are not recorded yet; they go with the next batch.");
  }
  QString sentence = QStringLiteral("%1 active and %2 idle, %3 keys and %4 clicks")
                         .arg(spokenDuration(s.activeSeconds), spokenDuration(s.idleSeconds))
                         .arg(s.keys)
                         .arg(s.clicks);
  if (s.meetingSeconds > 0) {
    sentence += QStringLiteral(", %1 in a meeting (the microphone was in use)").arg(spokenDuration(s.meetingSeconds));
  }
  if (!s.apps.empty()) {
    QStringList named;
    for (std::size_t i = 0; i < s.apps.size() && i < 2; ++i) {
      named << QStringLiteral("%1 (%2)").arg(s.apps[i].title, spokenDuration(s.apps[i].focusSeconds));
    }
    sentence += QStringLiteral("; mostly ") + named.join(QStringLiteral(", "));
  }
  return sentence + QLatin1Char('.');
}

QString idleSentence(const DayStretch& s, const IdlePromptWords& words) {
  const QString idle = QStringLiteral("No key or click for %1").arg(words.threshold);
  const QString notCounted =
      QStringLiteral("so %1 before the prompt and all of this time did not count.").arg(words.buffer);
  if (!s.answer || *s.answer == IdleAnswer::back) {
    return idle + QStringLiteral("; the timer paused until you came back.");
  }
  switch (*s.answer) {
    case IdleAnswer::working:
      return idle + QStringLiteral("; you answered %1 at %2, so %3 before the prompt counted as work.")
                        .arg(quoted(words.working), clockTime(s.answeredAt), words.buffer);
    case IdleAnswer::away:
      return idle + QStringLiteral("; you answered %1 at %2, ").arg(quoted(words.away), clockTime(s.answeredAt)) +
             notCounted;
    case IdleAnswer::expired:
      return idle + QStringLiteral(" and the prompt had no answer by %1, ").arg(clockTime(s.answeredAt)) + notCounted;
    case IdleAnswer::back:
      break;
  }
  return idle + QLatin1Char('.');
}

QString sentenceFor(const DayStretch& s, const IdlePromptWords& words) {
  switch (s.kind) {
    case StretchKind::working:
      return workingSentence(s);
    case StretchKind::idle:
      return idleSentence(s, words);
    case StretchKind::locked:
      return QStringLiteral(
          "The screen was locked or the computer asleep: the timer paused, and this time did not "
          "count.");
    case StretchKind::onBreak:
      return QStringLiteral("You took a break, which does not count as work.");
    case StretchKind::notClockedIn:
      break;
  }
  return QStringLiteral("You were not clocked in: nothing was tracked.");
}

void addApps(DayStretch& s, const std::vector<AppUsageSummary>& apps) {
  for (const AppUsageSummary& app : apps) {
    auto same = std::find_if(s.apps.begin(), s.apps.end(),
                             [&](const AppUsageSummary& a) { return a.identifier == app.identifier; });
    if (same == s.apps.end()) {
      s.apps.push_back(app);
    } else {
      same->focusSeconds += app.focusSeconds;
    }
  }
}

}  // namespace

QString spokenDuration(qint64 seconds) {
  if (seconds < 60) return QStringLiteral("%1 s").arg(std::max<qint64>(seconds, 0));
  const qint64 minutes = seconds / 60;
  if (minutes < 60) return QStringLiteral("%1 min").arg(minutes);
  if (minutes % 60 == 0) return QStringLiteral("%1 h").arg(minutes / 60);
  return QStringLiteral("%1 h %2 min").arg(minutes / 60).arg(minutes % 60);
}

std::vector<DayStretch> explainDay(const DayRecords& records, const IdlePromptWords& words) {
  std::vector<DayStretch> stretches;
  StretchKind current = StretchKind::notClockedIn;
  if (records.before) current = kindAfter(*records.before).value_or(StretchKind::notClockedIn);
  QDateTime start = records.from;
  const auto closeAt = [&](const QDateTime& at) {
    if (at > start) stretches.push_back(DayStretch{.kind = current, .start = start, .end = at});
    start = at;
  };
  for (const SessionEventRecord& event : records.events) {
    if (event.recordedAt < records.from || event.recordedAt > records.until) continue;
    const std::optional<StretchKind> next = kindAfter(event);
    if (!next || *next == current) continue;
    closeAt(event.recordedAt);
    current = *next;
  }
  closeAt(records.until);

  // How each idle stretch's prompt ended: the first answer in it, unless
  // the user only came back.
  for (const SessionEventRecord& event : records.events) {
    if (event.type != SessionEventType::idlePromptAnswered || !event.note) continue;
    const std::optional<IdleAnswer> answer = idleAnswerFromNote(*event.note);
    // An answer that resumes work is written in the instant the idle
    // stretch ends: it belongs to the stretch it ends.
    const auto idle = std::find_if(stretches.begin(), stretches.end(), [&](const DayStretch& s) {
      return s.kind == StretchKind::idle && s.start <= event.recordedAt && event.recordedAt <= s.end;
    });
    if (!answer || idle == stretches.end()) continue;
    DayStretch* s = &*idle;
    if (s->answer && *s->answer != IdleAnswer::back) continue;
    s->answer = answer;
    s->answeredAt = event.recordedAt;
  }

  // A batch is cut at every pause and resume, so each lies in one stretch:
  // its figures (the same the service was sent) count where its middle is.
  for (const ActivityBatchPayload& batch : records.batches) {
    const QDateTime middle = batch.intervalStart.addMSecs(batch.intervalStart.msecsTo(batch.intervalEnd) / 2);
    DayStretch* s = stretchAt(stretches, middle);
    if (s == nullptr) continue;
    s->hasFigures = true;
    s->trackedSeconds += batch.trackedSeconds;
    s->activeSeconds += batch.activeSeconds;
    s->idleSeconds += batch.idleSeconds;
    s->keys += batch.keyboardEvents;
    s->clicks += batch.mouseEvents;
    s->meetingSeconds += batch.meetingSeconds;
    addApps(*s, batch.appUsage);
  }

  for (DayStretch& s : stretches) {
    std::stable_sort(s.apps.begin(), s.apps.end(), [](const AppUsageSummary& a, const AppUsageSummary& b) {
      return a.focusSeconds > b.focusSeconds;
    });
    s.sentence = sentenceFor(s, words);
  }
  return stretches;
}

std::vector<SentItem> sentItems(const std::vector<UploadRecordEntry>& answered,
                                const std::vector<UnsentBatch>& queuedBatches,
                                const std::vector<UnsentScreenshot>& queuedScreenshots) {
  std::vector<SentItem> items;
  QHash<QString, std::size_t> byId;
  for (const UploadRecordEntry& entry : answered) {
    byId.insert(entry.id, items.size());
    items.push_back({entry.id, entry.kind,
                     entry.outcome == UploadOutcome::accepted ? SentState::accepted : SentState::refused, entry.carried,
                     QString()});
  }
  for (const UnsentBatch& batch : queuedBatches) {
    if (byId.contains(batch.id)) continue;  // refused, and kept in the queue
    items.push_back({batch.id, UploadKind::activityBatch, SentState::waiting, batch.carried, QString()});
  }
  for (const UnsentScreenshot& queued : queuedScreenshots) {
    if (auto known = byId.find(queued.shot.id); known != byId.end()) {
      items[*known].picturePath = queued.shot.filePath;
      continue;
    }
    items.push_back({queued.shot.id, UploadKind::screenshot, SentState::waiting, screenshotCarried(queued.shot),
                     queued.shot.filePath});
  }
  std::stable_sort(items.begin(), items.end(), [](const SentItem& a, const SentItem& b) {
    return a.carried.intervalStart < b.carried.intervalStart;
  });
  return items;
}

QCoro::Task<MyDay> readMyDay(MyDaySources sources, IdlePromptWords words) {
  MyDay day;
  day.until = sources.clock.now();
  day.from = startOfLocalDay(day.until);
  const QDateTime end = day.until.addSecs(1);
  const auto today = [&](const ActivityBatchPayload& carried) {
    return carried.intervalStart >= day.from && carried.intervalStart <= day.until;
  };
  DayRecords records;
  records.from = day.from;
  records.until = day.until;
  records.before = co_await sources.events.lastChangeBefore(day.from);
  records.events = co_await sources.events.eventsBetween(day.from, end);
  // The queues before the record: an item the service answers in between
  // is then in both, and shown once, rather than in neither.
  const std::vector<QueuedActivityBatch> rows = co_await sources.queue.queuedBatches();
  std::vector<ScreenshotEntity> stored = co_await sources.screenshots.unsentScreenshots();
  const std::vector<UploadRecordEntry> answered = co_await sources.record.recordsBetween(day.from, end);
  std::vector<UnsentBatch> queued;
  for (const QueuedActivityBatch& row : rows) {
    try {
      UnsentBatch batch{row.id, row.read()};
      if (today(batch.carried)) queued.push_back(std::move(batch));
    } catch (const std::exception&) {
      continue;  // a row whose times no longer read: the queue's own trouble
    }
  }
  std::vector<UnsentScreenshot> shots;
  for (ScreenshotEntity& shot : stored) {
    if (today(screenshotCarried(shot))) shots.push_back({std::move(shot)});
  }
  day.sent = sentItems(answered, queued, shots);
  for (const SentItem& item : day.sent) {
    if (item.kind == UploadKind::activityBatch) records.batches.push_back(item.carried);
  }
  day.stretches = explainDay(records, words);
  day.totals = acceptedTotals(day.sent);
  co_return day;
}

namespace {

QString csvField(const QString& value) {
  if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\n')) &&
      !value.contains(QLatin1Char('\r'))) {
    return value;
  }
  QString escaped = value;
  escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// Text from outside (window and site titles) that a spreadsheet would run
// as a formula is kept as text by a leading apostrophe.
QString csvText(const QString& value) {
  static const QString formulaStarts = QStringLiteral("=+-@\t\r");
  if (!value.isEmpty() && formulaStarts.contains(value.front())) return QLatin1Char('\'') + value;
  return value;
}

QString csvTime(const QDateTime& at) { return at.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")); }

QString appsText(const std::vector<AppUsageSummary>& apps) {
  QStringList named;
  for (const AppUsageSummary& app : apps) {
    named << QStringLiteral("%1 (%2)").arg(app.title, spokenDuration(app.focusSeconds));
  }
  return csvText(named.join(QStringLiteral("; ")));
}

QString stretchKindName(StretchKind kind) {
  switch (kind) {
    case StretchKind::working:
      return QStringLiteral("working");
    case StretchKind::idle:
      return QStringLiteral("idle");
    case StretchKind::locked:
      return QStringLiteral("locked");
    case StretchKind::onBreak:
      return QStringLiteral("break");
    case StretchKind::notClockedIn:
      break;
  }
  return QStringLiteral("not_clocked_in");
}

QString sentStateName(SentState state) {
  switch (state) {
    case SentState::accepted:
      return QStringLiteral("accepted");
    case SentState::refused:
      return QStringLiteral("refused");
    case SentState::waiting:
      break;
  }
  return QStringLiteral("waiting");
}

}  // namespace

QByteArray myDayCsv(const MyDay& day) {
  QStringList lines;
  const auto row = [&lines](const QStringList& fields) {
    QStringList quoted;
    for (const QString& field : fields) quoted << csvField(field);
    lines << quoted.join(QLatin1Char(','));
  };
  const auto number = [](qint64 n) { return QString::number(n); };
  row({QStringLiteral("section"), QStringLiteral("start"), QStringLiteral("end"), QStringLiteral("kind"),
       QStringLiteral("state"), QStringLiteral("tracked_seconds"), QStringLiteral("active_seconds"),
       QStringLiteral("idle_seconds"), QStringLiteral("keys"), QStringLiteral("clicks"),
       QStringLiteral("meeting_seconds"), QStringLiteral("screenshots"), QStringLiteral("apps"),
       QStringLiteral("explanation")});
  for (const DayStretch& s : day.stretches) {
    // Figures not recorded are unknown: empty cells, not zeros.
    const auto figure = [&](qint64 n) { return s.hasFigures ? number(n) : QString(); };
    row({QStringLiteral("day"), csvTime(s.start), csvTime(s.end), stretchKindName(s.kind), QString(),
         figure(s.trackedSeconds), figure(s.activeSeconds), figure(s.idleSeconds), figure(s.keys), figure(s.clicks),
         figure(s.meetingSeconds), QString(), appsText(s.apps), s.sentence});
  }
  for (const SentItem& item : day.sent) {
    const ActivityBatchPayload& c = item.carried;
    const bool batch = item.kind == UploadKind::activityBatch;
    row({QStringLiteral("sent"), csvTime(c.intervalStart), csvTime(c.intervalEnd),
         batch ? QStringLiteral("activity_batch") : QStringLiteral("screenshot"), sentStateName(item.state),
         batch ? number(c.trackedSeconds) : QString(), batch ? number(c.activeSeconds) : QString(),
         batch ? number(c.idleSeconds) : QString(), number(c.keyboardEvents), number(c.mouseEvents),
         batch ? number(c.meetingSeconds) : QString(), number(c.screenshotCount), appsText(c.appUsage), QString()});
  }
  return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

SentTotals acceptedTotals(const std::vector<SentItem>& items) {
  SentTotals totals;
  for (const SentItem& item : items) {
    if (item.state != SentState::accepted) continue;
    if (item.kind == UploadKind::screenshot) {
      ++totals.screenshots;
      continue;
    }
    totals.trackedSeconds += item.carried.trackedSeconds;
    totals.activeSeconds += item.carried.activeSeconds;
    totals.idleSeconds += item.carried.idleSeconds;
    totals.keys += item.carried.keyboardEvents;
    totals.clicks += item.carried.mouseEvents;
  }
  return totals;
}

}  // namespace corvantix
