#pragma once

#include "domain/entities/desktop_tracking_models.h"

#include <QDateTime>

#include <nlohmann/json.hpp>

#include <vector>

namespace corvantix {

// The desktop-tracking service's answers, read tolerantly: missing numbers
// are 0, missing texts empty, server times keep their wall clock.

TimelineSlot timelineSlotFrom(const nlohmann::ordered_json& json);
DesktopActivitySession activitySessionFrom(const nlohmann::ordered_json& json);
DesktopActivitySummary activitySummaryFrom(const nlohmann::ordered_json& json);
SessionStateEntity sessionStateFrom(const nlohmann::ordered_json& json);
AppUsageItem appUsageItemFrom(const nlohmann::ordered_json& json);

// Where the lists sit in an answer, and the pages around them.
std::vector<TimelineSlot> timelineFrom(const nlohmann::ordered_json& root);
std::vector<SessionStateEntity> sessionStatesFrom(const nlohmann::ordered_json& root);
AppUsagePage appsPageFrom(const nlohmann::ordered_json& root);
// `now` is the capture time of a screenshot whose own time does not read.
RemoteScreenshotPage screenshotsPageFrom(const nlohmann::ordered_json& root, const QDateTime& now);

}  // namespace corvantix
