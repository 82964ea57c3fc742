#pragma once

namespace corvantix {

// Sets a flag for the life of a scope and clears it on every way out,
// exceptions included.
class ScopeFlag {
 public:
  explicit ScopeFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~ScopeFlag() { flag_ = false; }
  ScopeFlag(const ScopeFlag&) = delete;
  ScopeFlag& operator=(const ScopeFlag&) = delete;

 private:
  bool& flag_;
};

}  // namespace corvantix
