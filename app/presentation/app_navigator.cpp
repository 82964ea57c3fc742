#include "presentation/app_navigator.h"

#include "core/logging/log.h"

#include <QMetaMethod>

#include <algorithm>

namespace corvantix {

AppNavigator& AppNavigator::instance() {
  static auto* navigator = new AppNavigator();  // lives for the process
  return *navigator;
}

int AppNavigator::request(const QString& route, const QVariantMap& properties) {
  const int id = nextId_++;
  routes_.push_back(Route{id, route});
  emit depthChanged();
  if (!isSignalConnected(QMetaMethod::fromSignal(&AppNavigator::routeRequested))) {
    qCWarning(lcState) << "no view to show" << route;
    finish(id);
    return id;
  }
  emit routeRequested(id, route, properties);
  return id;
}

void AppNavigator::finish(int id, const QVariant& result) {
  const auto it = std::find_if(routes_.begin(), routes_.end(), [id](const Route& r) { return r.id == id; });
  if (it == routes_.end()) return;
  routes_.erase(it);
  emit depthChanged();
  emit routeClosed(id, result);
  const auto waiter = waiters_.find(id);
  if (waiter != waiters_.end()) {
    auto resume = std::move(waiter->second);
    waiters_.erase(waiter);
    resume(result);
  } else if (awaited_.count(id) != 0) {
    unclaimed_[id] = result;  // closed before its opener started waiting
  }
}

void AppNavigator::pop(const QVariant& result) {
  if (!routes_.empty()) finish(routes_.back().id, result);
}

void AppNavigator::dismissAll() {
  while (!routes_.empty()) pop();
}

bool AppNavigator::Awaiter::await_ready() {
  const auto it = navigator.unclaimed_.find(id);
  if (it == navigator.unclaimed_.end()) return false;
  result = std::move(it->second);
  navigator.unclaimed_.erase(it);
  return true;
}

void AppNavigator::Awaiter::await_suspend(std::coroutine_handle<> waiter) {
  navigator.waiters_[id] = [this, waiter](const QVariant& value) {
    result = value;
    waiter.resume();
  };
}

QCoro::Task<QVariant> AppNavigator::open(QString route, QVariantMap properties) {
  const int id = nextId_;
  awaited_.insert(id);
  request(route, properties);
  Awaiter closed{*this, id, {}};
  QVariant result = co_await closed;
  awaited_.erase(id);
  co_return result;
}

void dismissAllAppDialogs() { AppNavigator::instance().dismissAll(); }

}  // namespace corvantix
