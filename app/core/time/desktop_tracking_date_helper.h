#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace corvantix {

class DesktopTrackingDateHelper {
 public:
  // The server's wall-clock time as a local time: one trailing zone
  // designator is dropped, not applied. Empty or unreadable text: none.
  static std::optional<QDateTime> parseServerInstant(const QString& text);
  // The same, falling back to `now`.
  static QDateTime parseCapturedAt(const QString& text, const QDateTime& now);
  // UTC, whole seconds: "yyyy-MM-ddTHH:mm:ssZ".
  static QString formatUtcInstant(const QDateTime& time);
};

}  // namespace corvantix
