#pragma once

#include "core/async/run_detached.h"
#include "core/logging/log.h"
#include "core/state/cubit.h"

#include <QCoro/QCoroTask>

#include <any>
#include <deque>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace corvantix {

// How events of one type are handled.
enum class EventMode {
  Concurrent,  // each event's handler starts as soon as it is added
  Sequential,  // one at a time, in the order added; later ones wait
};

// An event-driven state machine: callers add event structs, handlers
// registered per event type emit new states. A failing handler is logged and
// the machine keeps going.
template <typename State>
class Bloc : public Cubit<State> {
 public:
  explicit Bloc(State initial, QObject* parent = nullptr)
      : Cubit<State>(std::move(initial), parent), alive_(std::make_shared<bool>(true)) {}
  ~Bloc() override { *alive_ = false; }

  template <typename Event>
  void add(Event event) {
    if (this->isClosed()) return;
    auto it = handlers_.find(typeid(Event));
    if (it == handlers_.end()) {
      qCWarning(lcState) << "no handler for event" << typeid(Event).name();
      return;
    }
    Handler& handler = it->second;
    if (handler.mode == EventMode::Concurrent) {
      runDetached(handler.run(std::any(std::move(event))), lcState(), QStringLiteral("event handler"));
      return;
    }
    handler.queue.push_back(std::any(std::move(event)));
    if (!handler.draining) {
      runDetached(drain(&handler, alive_), lcState(), QStringLiteral("event handler"));
    }
  }

  void close() override {
    Cubit<State>::close();
    for (auto& [type, handler] : handlers_) handler.queue.clear();
  }

 protected:
  template <typename Event>
  void on(std::function<QCoro::Task<>(Event)> handler, EventMode mode = EventMode::Concurrent) {
    handlers_[typeid(Event)] = Handler{[handler = std::move(handler)](std::any event) -> QCoro::Task<> {
                                         return handler(std::any_cast<Event>(std::move(event)));
                                       },
                                       mode,
                                       {},
                                       false};
  }

 private:
  struct Handler {
    std::function<QCoro::Task<>(std::any)> run;
    EventMode mode = EventMode::Concurrent;
    std::deque<std::any> queue;
    bool draining = false;
  };

  static QCoro::Task<> drain(Handler* handler, std::shared_ptr<bool> alive) {
    handler->draining = true;
    while (*alive && !handler->queue.empty()) {
      std::any event = std::move(handler->queue.front());
      handler->queue.pop_front();
      try {
        co_await handler->run(std::move(event));
      } catch (const std::exception& e) {
        qCWarning(lcState) << "event handler failed:" << e.what();
      }
    }
    if (*alive) handler->draining = false;
  }

  std::unordered_map<std::type_index, Handler> handlers_;
  std::shared_ptr<bool> alive_;
};

}  // namespace corvantix
