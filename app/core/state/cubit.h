#pragma once

#include "core/state/state_machine.h"

#include <utility>

namespace corvantix {

// A method-driven state machine: operations compute a new immutable state and
// emit it. Emitting a state equal to the current one does nothing.
//
// Subclasses expose the state to QML with
//   Q_PROPERTY(MyState state READ state NOTIFY stateChanged)
template <typename State>
class Cubit : public StateMachineBase {
 public:
  explicit Cubit(State initial, QObject* parent = nullptr) : StateMachineBase(parent), state_(std::move(initial)) {}

  [[nodiscard]] const State& state() const { return state_; }

 protected:
  void emitState(State next) {
    if (isClosed() || next == state_) return;
    state_ = std::move(next);
    emit stateChanged();
  }

 private:
  State state_;
};

}  // namespace corvantix
