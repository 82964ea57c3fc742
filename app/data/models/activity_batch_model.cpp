#include "data/models/activity_batch_model.h"

#include "core/util/bounded_json.h"

namespace corvantix {

using nlohmann::ordered_json;

SqlColumns ActivityBatchModel::toMap() const {
  return {{"id", id},
          {"started_at", startedAt},
          {"ended_at", endedAt},
          {"tracked_seconds", trackedSeconds},
          {"active_seconds", activeSeconds},
          {"idle_seconds", idleSeconds},
          {"mouse_events", mouseEvents},
          {"keyboard_events", keyboardEvents},
          {"screenshot_count", screenshotCount},
          {"meeting_time", meetingTime},
          {"mouse_active_seconds", mouseActiveSeconds},
          {"keyboard_active_seconds", keyboardActiveSeconds},
          {"extras_json", nullable(extrasJson)},
          {"started_at_offset", nullable(startedAtOffset)},
          {"ended_at_offset", nullable(endedAtOffset)}};
}

ActivityBatchModel ActivityBatchModel::fromMap(const SqlRow& row) {
  return {requiredText(row, "id"),
          requiredText(row, "started_at"),
          requiredText(row, "ended_at"),
          integerOr(row, "tracked_seconds"),
          integerOr(row, "active_seconds"),
          integerOr(row, "idle_seconds"),
          integerOr(row, "mouse_events"),
          integerOr(row, "keyboard_events"),
          integerOr(row, "screenshot_count"),
          integerOr(row, "meeting_time"),
          integerOr(row, "mouse_active_seconds"),
          integerOr(row, "keyboard_active_seconds"),
          optionalText(row, "extras_json"),
          optionalInteger(row, "started_at_offset"),
          optionalInteger(row, "ended_at_offset")};
}

ActivityBatchModel ActivityBatchModel::fromPayload(const QString& id, const ActivityBatchPayload& payload) {
  ordered_json extras = ordered_json::object();
  extras["interval_samples"] = ordered_json::array();
  for (const auto& sample : payload.intervalSamples) extras["interval_samples"].push_back(sample.toJson());
  extras["app_usage"] = ordered_json::array();
  for (const auto& usage : payload.appUsage) extras["app_usage"].push_back(usage.toJson());
  extras["session_states"] = ordered_json::array();
  for (const auto& change : payload.sessionStates) extras["session_states"].push_back(change.toJson());
  return {id,
          toLocalTimestamp(payload.intervalStart),
          toLocalTimestamp(payload.intervalEnd),
          payload.trackedSeconds,
          payload.activeSeconds,
          payload.idleSeconds,
          payload.mouseEvents,
          payload.keyboardEvents,
          payload.screenshotCount,
          payload.meetingSeconds,
          payload.mouseSeconds,
          payload.keyboardSeconds,
          QString::fromStdString(extras.dump()),
          localUtcOffsetSeconds(payload.intervalStart),
          localUtcOffsetSeconds(payload.intervalEnd)};
}

namespace {

// Elements of `key` that convert; anything else is skipped.
template <typename T>
std::vector<T> readList(const ordered_json& extras, const char* key) {
  std::vector<T> items;
  auto it = extras.find(key);
  if (it == extras.end() || !it->is_array()) return items;
  for (const auto& element : *it) {
    if (!element.is_object()) continue;
    try {
      items.push_back(T::fromJson(element));
    } catch (const std::exception&) {
    }
  }
  return items;
}

}  // namespace

ActivityBatchPayload ActivityBatchModel::toPayload() const {
  ActivityBatchPayload payload;
  payload.intervalStart = requiredTimestamp(startedAt, "started_at", startedAtOffset);
  payload.intervalEnd = requiredTimestamp(endedAt, "ended_at", endedAtOffset);
  payload.trackedSeconds = trackedSeconds;
  payload.activeSeconds = activeSeconds;
  payload.idleSeconds = idleSeconds;
  payload.mouseEvents = mouseEvents;
  payload.keyboardEvents = keyboardEvents;
  payload.screenshotCount = screenshotCount;
  payload.meetingSeconds = meetingTime;
  payload.mouseSeconds = mouseActiveSeconds;
  payload.keyboardSeconds = keyboardActiveSeconds;
  ordered_json extras = ordered_json::object();
  if (extrasJson && !extrasJson->isEmpty()) {
    extras = parseBoundedJson(extrasJson->toStdString());
    if (!extras.is_object()) extras = ordered_json::object();
  }
  payload.intervalSamples = readList<ActivityIntervalSample>(extras, "interval_samples");
  payload.appUsage = readList<AppUsageSummary>(extras, "app_usage");
  payload.sessionStates = readList<SessionStateChange>(extras, "session_states");
  return payload;
}

}  // namespace corvantix
