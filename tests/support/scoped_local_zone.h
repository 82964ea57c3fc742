#pragma once

#include <QByteArray>

#include <ctime>

namespace corvantix::testing {

// Runs the process in another local time zone for the life of the object:
// local date-times (stored text, QDateTime's local time) follow it.
class ScopedLocalZone {
 public:
  explicit ScopedLocalZone(const char* zone) : had_(qEnvironmentVariableIsSet("TZ")), previous_(qgetenv("TZ")) {
    qputenv("TZ", zone);
    tzset();
  }
  ~ScopedLocalZone() {
    if (had_) {
      qputenv("TZ", previous_);
    } else {
      qunsetenv("TZ");
    }
    tzset();
  }
  ScopedLocalZone(const ScopedLocalZone&) = delete;
  ScopedLocalZone& operator=(const ScopedLocalZone&) = delete;

 private:
  bool had_;
  QByteArray previous_;
};

}  // namespace corvantix::testing
