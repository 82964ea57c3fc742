#pragma once

#include <QObject>

namespace corvantix {

// Whether the server answered at the last attempt. Starts reachable; every
// change (and only a change) is signalled.
class NetworkStatusReporter : public QObject {
  Q_OBJECT

 public:
  static NetworkStatusReporter& instance();

  [[nodiscard]] bool reachable() const { return reachable_; }
  void reportUnreachable() { set(false); }
  void reportReachable() { set(true); }

 signals:
  void reachableChanged(bool reachable);

 private:
  void set(bool value) {
    if (value == reachable_) return;
    reachable_ = value;
    emit reachableChanged(value);
  }
  bool reachable_ = true;
};

}  // namespace corvantix
