#pragma once

#include <QString>

namespace corvantix {

class PreferencesStore;

// The preference that holds when an activity batch last reached the service.
inline constexpr const char* kLastSuccessfulSendKey = "last_successful_send";

// A plain report for support, read without starting anything: the version,
// the session and desktop, the service address in use and where it comes
// from, the sign-in, the local queues (size and oldest), the last
// successful send and the log folder. Nothing secret is in it.
QString diagnosticsReport(const PreferencesStore& preferences, const QString& dataFolder, const QString& logFolder);

}  // namespace corvantix
