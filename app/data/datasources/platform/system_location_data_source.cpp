#include "data/datasources/platform/system_location_data_source.h"

#include "core/logging/log.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QGeoCoordinate>

#include <coroutine>

namespace corvantix {
namespace {

// Waits for one position update, an error or the time limit, whichever
// comes first. The state is shared: QCoro may copy an awaiter.
struct PositionAwaiter {
  struct State {
    std::optional<QGeoPositionInfo> result;
    std::vector<QMetaObject::Connection> connections;
    TimerPtr timer;
    std::coroutine_handle<> handle;

    void finish(std::optional<QGeoPositionInfo> info) {
      if (!handle) return;
      for (auto& c : connections) QObject::disconnect(c);
      connections.clear();
      result = std::move(info);
      std::exchange(handle, nullptr).resume();
    }
  };

  QGeoPositionInfoSource* source;
  Scheduler* scheduler;
  std::chrono::milliseconds limit;
  std::shared_ptr<State> state = std::make_shared<State>();

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) {
    state->handle = h;
    std::weak_ptr<State> weak = state;
    state->connections.push_back(
        QObject::connect(source, &QGeoPositionInfoSource::positionUpdated, [weak](const QGeoPositionInfo& info) {
          if (auto s = weak.lock()) s->finish(info);
        }));
    state->connections.push_back(
        QObject::connect(source, &QGeoPositionInfoSource::errorOccurred, [weak](QGeoPositionInfoSource::Error) {
          if (auto s = weak.lock()) s->finish(std::nullopt);
        }));
    state->timer = scheduler->singleShot(limit, [weak]() {
      if (auto s = weak.lock()) s->finish(std::nullopt);
    });
    source->requestUpdate(static_cast<int>(limit.count()));
  }
  std::optional<QGeoPositionInfo> await_resume() {
    state->timer.reset();
    return state->result;
  }
};

std::optional<GeoCoordinates> coordinatesOf(const QGeoPositionInfo& info) {
  if (!info.coordinate().isValid()) return std::nullopt;
  return GeoCoordinates{info.coordinate().latitude(), info.coordinate().longitude()};
}

}  // namespace

SystemLocationDataSource::SystemLocationDataSource(Scheduler& scheduler, SourceFactory factory)
    : scheduler_(scheduler), factory_(std::move(factory)) {}

SystemLocationDataSource::SourceFactory SystemLocationDataSource::defaultSource() {
  return [] {
    auto source = std::unique_ptr<QGeoPositionInfoSource>(QGeoPositionInfoSource::createDefaultSource(nullptr));
    // GeoClue is the location service of Linux desktops. Where it is not on
    // the system bus, location services are off: asking would only wait
    // out the whole read limit on every clock-in, break and clock-out.
    if (source && source->sourceName() == QLatin1String("geoclue2") && !geoClueAvailable()) return decltype(source)();
    return source;
  };
}

bool SystemLocationDataSource::geoClueAvailable() {
  QDBusConnection bus = QDBusConnection::systemBus();
  QDBusConnectionInterface* names = bus.isConnected() ? bus.interface() : nullptr;
  if (names == nullptr) return false;
  names->setTimeout(500);
  const QString service = QStringLiteral("org.freedesktop.GeoClue2");
  if (names->isServiceRegistered(service).value()) return true;
  const QDBusReply<QStringList> activatable = names->activatableServiceNames();
  return activatable.isValid() && activatable.value().contains(service);
}

QCoro::Task<std::optional<GeoCoordinates>> SystemLocationDataSource::getCurrentCoordinates() {
  if (!source_ && factory_) source_ = factory_();
  if (!source_) co_return remembered_;  // no positioning service here (trivially copied)
  source_->setPreferredPositioningMethods(QGeoPositionInfoSource::AllPositioningMethods);
  PositionAwaiter awaiter{source_.get(), &scheduler_, kReadLimit};
  const std::optional<QGeoPositionInfo> fresh = co_await awaiter;
  if (fresh) {
    if (auto coordinates = coordinatesOf(*fresh)) {
      remembered_ = coordinates;
      co_return coordinates;
    }
  }
  // Fall back to the last known position (not remembered), then to ours.
  if (auto last = coordinatesOf(source_->lastKnownPosition())) co_return last;
  co_return remembered_;  // trivially copied
}

bool SystemLocationDataSource::hasService() {
  // Asked once: finding out may wait on the system bus.
  if (!serviceKnown_) {
    if (!source_ && factory_) source_ = factory_();
    serviceKnown_ = true;
  }
  return source_ != nullptr;
}

QCoro::Task<> SystemLocationDataSource::warmUp() {
  try {
    (void)co_await getCurrentCoordinates();
  } catch (const std::exception& e) {
    qCDebug(lcPlatform) << "location warm-up failed:" << e.what();
  }
}

}  // namespace corvantix
