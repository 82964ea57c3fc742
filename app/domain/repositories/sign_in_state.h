#pragma once

namespace corvantix {

// Whether someone is signed in: a login record with an access token is
// stored.
class SignInState {
 public:
  virtual ~SignInState() = default;
  [[nodiscard]] virtual bool isConfigured() const = 0;
};

}  // namespace corvantix
