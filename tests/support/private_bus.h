#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace corvantix::testing {

// A D-Bus daemon of the test's own, standing in for the system or session
// bus; stopped with the object.
class PrivateBus {
 public:
  PrivateBus() {
    daemon_.start("dbus-daemon",
                  {"--session", "--nofork", "--print-address=1", "--address=unix:path=" + dir_.filePath("bus")});
    daemon_.waitForReadyRead(5000);
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
  }
  ~PrivateBus() {
    daemon_.kill();
    daemon_.waitForFinished();
  }
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;
  [[nodiscard]] const QString& address() const { return address_; }

 private:
  QTemporaryDir dir_;
  QProcess daemon_;
  QString address_;
};

}  // namespace corvantix::testing
