#pragma once

#include "core/errors/exceptions.h"

#include <memory>
#include <utility>

namespace corvantix {

// A process-wide value that is assigned exactly once (during start-up).
// A second assignment is a programming error and throws.
template <typename T>
class SetOnce {
 public:
  void set(std::unique_ptr<T> value) {
    if (value_) throw StateError(QStringLiteral("a process-wide value was assigned twice"));
    value_ = std::move(value);
  }
  [[nodiscard]] bool isSet() const { return value_ != nullptr; }
  [[nodiscard]] T* get() const { return value_.get(); }
  T& operator*() const {
    if (!value_) throw StateError(QStringLiteral("a process-wide value was read before it was set"));
    return *value_;
  }
  T* operator->() const { return &**this; }

 private:
  std::unique_ptr<T> value_;
};

}  // namespace corvantix
