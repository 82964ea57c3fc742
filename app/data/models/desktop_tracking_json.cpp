#include "data/models/desktop_tracking_json.h"

#include "core/errors/exceptions.h"
#include "core/time/desktop_tracking_date_helper.h"

#include <cmath>
#include <limits>

namespace corvantix {
namespace {

using nlohmann::ordered_json;

const ordered_json kNull;

const ordered_json& at(const ordered_json& object, const char* key) {
  if (!object.is_object()) return kNull;
  auto it = object.find(key);
  return it == object.end() ? kNull : *it;
}

std::optional<qint64> optionalNumber(const ordered_json& value) {
  if (value.is_number_unsigned()) {
    // Above the signed range a count would read as negative: keep the largest.
    return static_cast<qint64>(std::min<std::uint64_t>(value.get<std::uint64_t>(), std::numeric_limits<qint64>::max()));
  }
  if (value.is_number_integer()) return value.get<qint64>();
  if (value.is_number_float()) {
    const double d = value.get<double>();
    if (std::isfinite(d) && std::abs(d) < 9e18) return static_cast<qint64>(d);
  }
  return std::nullopt;
}

qint64 number(const ordered_json& object, const char* key) { return optionalNumber(at(object, key)).value_or(0); }

QString text(const ordered_json& object, const char* key, const QString& fallback = {}) {
  const ordered_json& value = at(object, key);
  if (value.is_null()) return fallback;
  return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString::fromStdString(value.dump());
}

std::optional<QDateTime> instant(const ordered_json& object, const char* key) {
  return DesktopTrackingDateHelper::parseServerInstant(text(object, key));
}

// The value at `key` when it is an array; else nothing.
const ordered_json* arrayAt(const ordered_json& object, const char* key) {
  const ordered_json& value = at(object, key);
  return value.is_array() ? &value : nullptr;
}

template <typename T, typename Read>
std::vector<T> objectsOf(const ordered_json* list, Read read) {
  std::vector<T> items;
  if (list == nullptr) return items;
  for (const ordered_json& element : *list) {
    if (element.is_object()) items.push_back(read(element));
  }
  return items;
}

// data[key], else data["data"][key].
const ordered_json& listHolder(const ordered_json& root, const char* key) {
  const ordered_json& data = at(root, "data");
  if (data.is_object() && !at(data, key).is_null()) return data;
  const ordered_json& inner = at(data, "data");
  return inner.is_object() ? inner : data;
}

bool hasMore(const ordered_json& holder) {
  const ordered_json& next = at(holder, "next_page_url");
  if (next.is_null()) return false;
  const QString value =
      next.is_string() ? QString::fromStdString(next.get<std::string>()) : QString::fromStdString(next.dump());
  return !value.isEmpty() && value != QLatin1String("null");
}

// The counters a session and a day summary share, under the same keys.
template <typename T>
void readActivityCounters(const ordered_json& json, T& out) {
  out.totalTrackedSeconds = number(json, "total_tracked_seconds");
  out.activeSeconds = number(json, "active_seconds");
  out.idleSeconds = number(json, "idle_seconds");
  out.mouseEvents = number(json, "mouse_events");
  out.keyboardEvents = number(json, "keyboard_events");
  out.screenshotCount = number(json, "screenshot_count");
  out.meetingTime = number(json, "meeting_time");
  out.activityRatePercentage = number(json, "activity_rate_percentage");
  out.mouseRatePercentage = number(json, "mouse_rate_percentage");
  out.keyboardRatePercentage = number(json, "keyboard_rate_percentage");
}

}  // namespace

TimelineSlot timelineSlotFrom(const ordered_json& json) {
  TimelineSlot slot;
  slot.rangeStart = instant(json, "range_start");
  slot.rangeEnd = instant(json, "range_end");
  slot.hasData = at(json, "has_data").is_boolean() && at(json, "has_data").get<bool>();
  slot.activityRatePercentage = number(json, "activity_rate_percentage");
  const QString band = text(json, "band").trimmed().toLower();
  slot.band = band == QLatin1String("high")     ? TimelineBand::high
              : band == QLatin1String("medium") ? TimelineBand::medium
              : band == QLatin1String("low")    ? TimelineBand::low
                                                : TimelineBand::none;
  slot.mousePerMin = number(json, "mouse_per_min");
  slot.keyboardPerMin = number(json, "keyboard_per_min");
  slot.idleSeconds = number(json, "idle_seconds");
  return slot;
}

DesktopActivitySession activitySessionFrom(const ordered_json& json) {
  DesktopActivitySession s;
  s.id = number(json, "id");
  s.timeTrackingId = optionalNumber(at(json, "time_tracking_id"));
  s.clockSessionId = optionalNumber(at(json, "clock_session_id"));
  s.workDate = text(json, "work_date");
  s.startedAt = instant(json, "started_at");
  s.endedAt = instant(json, "ended_at");
  readActivityCounters(json, s);
  return s;
}

DesktopActivitySummary activitySummaryFrom(const ordered_json& json) {
  DesktopActivitySummary s;
  s.date = text(json, "date");
  readActivityCounters(json, s);
  s.sessionCount = number(json, "session_count");
  s.appsCount = number(json, "apps_count");
  s.sessions = objectsOf<DesktopActivitySession>(arrayAt(json, "sessions"), &activitySessionFrom);
  return s;
}

SessionStateEntity sessionStateFrom(const ordered_json& json) {
  SessionStateEntity s;
  s.id = number(json, "id");
  s.rawState = text(json, "state");
  s.type = sessionEventTypeFromUploadName(s.rawState);
  s.occurredAt = instant(json, "occurred_at");
  s.sessionId = optionalNumber(at(json, "session_id"));
  s.workDate = text(json, "work_date");
  return s;
}

AppUsageItem appUsageItemFrom(const ordered_json& json) {
  AppUsageItem item;
  const QString type = text(json, "type").trimmed().toLower();
  item.type = type == QLatin1String("app")       ? AppUsageType::app
              : type == QLatin1String("website") ? AppUsageType::website
                                                 : AppUsageType::unknown;
  item.identifier = text(json, "identifier");
  item.title = text(json, "title");
  item.categoryName = text(json, "category_name");
  const QString productivity = text(json, "productivity_class").trimmed().toLower();
  item.productivityClass = productivity == QLatin1String("productive")     ? ProductivityClass::productive
                           : productivity == QLatin1String("neutral")      ? ProductivityClass::neutral
                           : productivity == QLatin1String("unproductive") ? ProductivityClass::unproductive
                                                                           : ProductivityClass::unknown;
  item.focusSeconds = number(json, "focus_seconds");
  item.percentOfDay = number(json, "percent_of_day");
  return item;
}

std::vector<TimelineSlot> timelineFrom(const ordered_json& root) {
  return objectsOf<TimelineSlot>(arrayAt(listHolder(root, "timeline"), "timeline"), &timelineSlotFrom);
}

std::vector<SessionStateEntity> sessionStatesFrom(const ordered_json& root) {
  return objectsOf<SessionStateEntity>(arrayAt(listHolder(root, "session_states"), "session_states"),
                                       &sessionStateFrom);
}

AppUsagePage appsPageFrom(const ordered_json& root) {
  AppUsagePage page;
  if (!at(root, "data").is_object()) return page;
  const ordered_json& holder = listHolder(root, "items");
  page.items = objectsOf<AppUsageItem>(arrayAt(holder, "items"), &appUsageItemFrom);
  page.current = optionalNumber(at(holder, "current")).value_or(1);
  page.per = optionalNumber(at(holder, "per")).value_or(20);
  page.total = optionalNumber(at(holder, "total")).value_or(static_cast<qint64>(page.items.size()));
  page.hasMore = hasMore(holder);
  return page;
}

RemoteScreenshotPage screenshotsPageFrom(const ordered_json& root, const QDateTime& now) {
  RemoteScreenshotPage page;
  const ordered_json& data = at(root, "data");
  if (!data.is_object()) return page;
  const bool here = !at(data, "items").is_null() || !at(data, "screenshots").is_null();
  const ordered_json& holder = here || !at(data, "data").is_object() ? data : at(data, "data");
  const ordered_json* list = arrayAt(holder, "items");
  if (list == nullptr) list = arrayAt(holder, "screenshots");
  if (list != nullptr) {
    for (const ordered_json& element : *list) {
      const auto id = element.is_object() ? optionalNumber(at(element, "id")) : std::nullopt;
      if (!id) continue;  // not an object, or without a numeric id
      RemoteScreenshotEntity shot;
      shot.id = *id;
      shot.sessionId = number(element, "session_id");
      shot.workDate = text(element, "work_date");
      shot.capturedAt = DesktopTrackingDateHelper::parseCapturedAt(text(element, "captured_at"), now);
      shot.mouseEvents = number(element, "mouse_events");
      shot.keyboardEvents = number(element, "keyboard_events");
      shot.mimeType = text(element, "mime_type", QStringLiteral("image/jpeg"));
      shot.fileSize = number(element, "file_size");
      shot.width = optionalNumber(at(element, "width"));
      shot.height = optionalNumber(at(element, "height"));
      shot.clientCaptureId = text(element, "client_capture_id");
      const ordered_json& url = at(element, "url");
      if (!url.is_null()) {
        if (!url.is_string()) throw DesktopTrackingApiException(QStringLiteral("Invalid screenshot url"));
        shot.url = QString::fromStdString(url.get<std::string>());
      }
      page.items.push_back(std::move(shot));
    }
  }
  const auto count = static_cast<qint64>(page.items.size());
  page.screenshotCount = optionalNumber(at(holder, "screenshot_count")).value_or(count);
  page.current = optionalNumber(at(holder, "current")).value_or(1);
  page.per = optionalNumber(at(holder, "per")).value_or(20);
  page.total = optionalNumber(at(holder, "total")).value_or(count);
  page.hasMore = hasMore(holder);
  return page;
}

}  // namespace corvantix
