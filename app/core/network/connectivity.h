#pragma once

#include <QtQml/qqmlregistration.h>

#include "core/network/network_status_reporter.h"
#include "core/state/cubit.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <optional>

namespace corvantix {

// The operating system's view: is any network interface up? Without a
// connectivity backend the answer is yes.
class ConnectivityService : public QObject {
  Q_OBJECT

 public:
  explicit ConnectivityService(QObject* parent = nullptr);
  QCoro::Task<bool> hasInterface();

 signals:
  // Each change of the interface state.
  void interfaceChanged(bool up);

 private:
  std::optional<bool> last_;
};

class ConnectionStatusValues {
  Q_GADGET

 public:
  enum ConnectionStatus { online, offline };
  Q_ENUM(ConnectionStatus)
};
using ConnectionStatus = ConnectionStatusValues::ConnectionStatus;

struct ConnectivityState {
  Q_GADGET
  QML_VALUE_TYPE(connectivityState)
  Q_PROPERTY(bool offline READ isOffline)

 public:
  ConnectionStatus status = ConnectionStatus::online;
  [[nodiscard]] bool isOffline() const { return status == ConnectionStatus::offline; }
  friend bool operator==(const ConnectivityState&, const ConnectivityState&) = default;
};

// Online when an interface is up and the server answered at the last try.
class ConnectivityCubit : public Cubit<ConnectivityState> {
  Q_OBJECT
  Q_PROPERTY(corvantix::ConnectivityState state READ state NOTIFY stateChanged)

 public:
  ConnectivityCubit(ConnectivityService& service, NetworkStatusReporter& reporter, QObject* parent = nullptr);
  void close() override;

 private:
  void recompute();
  QCoro::Task<> seed();

  ConnectivityService& service_;
  bool interfaceUp_ = true;
  bool reachable_;
  QMetaObject::Connection interfaceSub_;
  QMetaObject::Connection reachableSub_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace corvantix
