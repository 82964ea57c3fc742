#include "core/network/connectivity.h"

#include "core/async/run_detached.h"
#include "core/logging/log.h"

#include <QNetworkInformation>

namespace corvantix {
namespace {
bool isOnline(QNetworkInformation::Reachability reachability) {
  return reachability != QNetworkInformation::Reachability::Disconnected;
}
}  // namespace

ConnectivityService::ConnectivityService(QObject* parent) : QObject(parent) {
  if (QNetworkInformation* info = QNetworkInformation::instance()) {
    connect(info, &QNetworkInformation::reachabilityChanged, this, [this](QNetworkInformation::Reachability r) {
      const bool up = isOnline(r);
      if (last_ == up) return;  // the same answer again
      last_ = up;
      emit interfaceChanged(up);
    });
  }
}

QCoro::Task<bool> ConnectivityService::hasInterface() {
  QNetworkInformation* info = QNetworkInformation::instance();
  co_return info == nullptr || isOnline(info->reachability());
}

ConnectivityCubit::ConnectivityCubit(ConnectivityService& service, NetworkStatusReporter& reporter, QObject* parent)
    : Cubit<ConnectivityState>({}, parent), service_(service), reachable_(reporter.reachable()) {
  recompute();
  interfaceSub_ = connect(&service, &ConnectivityService::interfaceChanged, this, [this](bool up) {
    interfaceUp_ = up;
    recompute();
  });
  reachableSub_ = connect(&reporter, &NetworkStatusReporter::reachableChanged, this, [this](bool reachable) {
    reachable_ = reachable;
    recompute();
  });
  runDetached(seed(), lcHttp(), QStringLiteral("connectivity seed"));
}

QCoro::Task<> ConnectivityCubit::seed() {
  auto alive = alive_;
  bool up = true;
  try {
    up = co_await service_.hasInterface();
  } catch (const std::exception&) {
    up = true;  // a monitor error counts as an interface being up
  }
  if (!*alive || isClosed()) co_return;
  interfaceUp_ = up;
  recompute();
}

void ConnectivityCubit::recompute() {
  const ConnectivityState next{interfaceUp_ && reachable_ ? ConnectionStatus::online : ConnectionStatus::offline};
  if (next.isOffline() != state().isOffline()) {
    qCInfo(lcHttp).noquote() << (next.isOffline() ? (interfaceUp_ ? "offline: the service cannot be reached"
                                                                  : "offline: no network interface is up")
                                                  : "online again");
  }
  emitState(next);
}

void ConnectivityCubit::close() {
  disconnect(interfaceSub_);
  disconnect(reachableSub_);
  *alive_ = false;
  Cubit<ConnectivityState>::close();
}

}  // namespace corvantix
