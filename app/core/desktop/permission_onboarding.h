#pragma once

#include "core/desktop/permission_gateway.h"

#include <QCoro/QCoroTask>

namespace corvantix {

class PreferencesStore;

// Whether the permission prompts were shown once on this installation.
class PreferencesMacPermissionPromptLog {
 public:
  static constexpr const char* kKey = "mac_permissions_prompted_v1";
  explicit PreferencesMacPermissionPromptLog(PreferencesStore& preferences) : preferences_(preferences) {}
  [[nodiscard]] bool hasPrompted() const;
  void markPrompted();

 private:
  PreferencesStore& preferences_;
};

// Right after the first sign-in of an installation, asks the system for the
// permissions tracking needs that are not granted yet — once, whatever the
// user answers.
class MacPermissionOnboarding {
 public:
  MacPermissionOnboarding(PermissionGateway& gateway, PreferencesStore& preferences)
      : gateway_(gateway), log_(preferences) {}
  // Failures end the sequence silently.
  QCoro::Task<> runAfterLogin();

 private:
  PermissionGateway& gateway_;
  PreferencesMacPermissionPromptLog log_;
  bool running_ = false;
};

}  // namespace corvantix
