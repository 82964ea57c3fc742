#pragma once

#include "domain/entities/session_event_type.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace corvantix {

// What the desktop-tracking service reports back.

enum class TimelineBand { high, medium, low, none };

struct TimelineSlot {
  std::optional<QDateTime> rangeStart;
  std::optional<QDateTime> rangeEnd;
  bool hasData = false;
  qint64 activityRatePercentage = 0;
  TimelineBand band = TimelineBand::none;
  qint64 mousePerMin = 0;
  qint64 keyboardPerMin = 0;
  qint64 idleSeconds = 0;
  friend bool operator==(const TimelineSlot&, const TimelineSlot&) = default;
};

struct DesktopActivitySession {
  qint64 id = 0;
  std::optional<qint64> timeTrackingId;
  std::optional<qint64> clockSessionId;
  QString workDate;
  std::optional<QDateTime> startedAt;
  std::optional<QDateTime> endedAt;
  qint64 totalTrackedSeconds = 0, activeSeconds = 0, idleSeconds = 0, mouseEvents = 0, keyboardEvents = 0,
         screenshotCount = 0, meetingTime = 0, activityRatePercentage = 0, mouseRatePercentage = 0,
         keyboardRatePercentage = 0;
  friend bool operator==(const DesktopActivitySession&, const DesktopActivitySession&) = default;
};

struct DesktopActivitySummary {
  QString date;
  qint64 totalTrackedSeconds = 0, activeSeconds = 0, idleSeconds = 0, mouseEvents = 0, keyboardEvents = 0,
         screenshotCount = 0, sessionCount = 0, meetingTime = 0, activityRatePercentage = 0, mouseRatePercentage = 0,
         keyboardRatePercentage = 0, appsCount = 0;
  std::vector<DesktopActivitySession> sessions;
  friend bool operator==(const DesktopActivitySummary&, const DesktopActivitySummary&) = default;

  static DesktopActivitySummary emptyFor(const QDate& day);
  // True for an unreadable date, else when the date is `day`.
  [[nodiscard]] bool isForLocalDay(const QDate& day) const;
};

struct SessionStateEntity {
  qint64 id = 0;
  std::optional<SessionEventType> type;
  std::optional<QDateTime> occurredAt;
  std::optional<qint64> sessionId;
  QString workDate;
  QString rawState;
  friend bool operator==(const SessionStateEntity&, const SessionStateEntity&) = default;
};

// Which entries a list of used applications holds.
enum class AppsFilter { all, app, website };

enum class AppUsageType { app, website, unknown };
enum class ProductivityClass { productive, neutral, unproductive, unknown };

struct AppUsageItem {
  QString identifier;
  AppUsageType type = AppUsageType::unknown;
  QString title;
  QString categoryName;
  ProductivityClass productivityClass = ProductivityClass::unknown;
  qint64 focusSeconds = 0;
  qint64 percentOfDay = 0;
  friend bool operator==(const AppUsageItem&, const AppUsageItem&) = default;
  [[nodiscard]] QString displayName() const { return title.trimmed().isEmpty() ? identifier : title; }
};

struct AppUsagePage {
  std::vector<AppUsageItem> items;
  qint64 current = 1, per = 20, total = 0;
  bool hasMore = false;
  friend bool operator==(const AppUsagePage&, const AppUsagePage&) = default;
};

struct RemoteScreenshotEntity {
  qint64 id = 0;
  qint64 sessionId = 0;
  QString workDate;
  QDateTime capturedAt;
  qint64 mouseEvents = 0, keyboardEvents = 0;
  QString mimeType;
  qint64 fileSize = 0;
  std::optional<qint64> width, height;
  QString clientCaptureId;
  std::optional<QString> url;
  friend bool operator==(const RemoteScreenshotEntity&, const RemoteScreenshotEntity&) = default;
  [[nodiscard]] bool hasImageUrl() const { return url && !url->trimmed().isEmpty(); }
};

struct RemoteScreenshotPage {
  std::vector<RemoteScreenshotEntity> items;
  qint64 screenshotCount = 0, current = 1, per = 20, total = 0;
  bool hasMore = false;
  friend bool operator==(const RemoteScreenshotPage&, const RemoteScreenshotPage&) = default;
};

}  // namespace corvantix
