#pragma once

#include <functional>

namespace corvantix {

// Keeps a second copy of the program from running for the same desktop.
class SingleInstanceGuard {
 public:
  virtual ~SingleInstanceGuard() = default;
  // True when this process may run: it holds the lock, or no lock could be
  // taken at all. False when another running instance holds it.
  virtual bool tryAcquire() = 0;
  // Brings the instance that holds the lock to the front.
  virtual void focusExistingInstance() = 0;
  virtual void release() = 0;
  // What the instance holding the lock does when a second start asks for
  // its window.
  virtual void setShowHandler(std::function<void()> /*handler*/) {}
};

}  // namespace corvantix
