#include "core/desktop/permission_onboarding.h"

#include "core/logging/log.h"
#include "core/settings/preferences_store.h"

#include <exception>

namespace corvantix {

bool PreferencesMacPermissionPromptLog::hasPrompted() const {
  return preferences_.getBool(QString::fromLatin1(kKey)).value_or(false);
}

void PreferencesMacPermissionPromptLog::markPrompted() { preferences_.setBool(QString::fromLatin1(kKey), true); }

QCoro::Task<> MacPermissionOnboarding::runAfterLogin() {
  if (running_ || log_.hasPrompted()) co_return;
  running_ = true;
  try {
    // Marked before any prompt: a prompt the user leaves open, or a crash
    // in it, must not bring it back at every sign-in.
    log_.markPrompted();
    const bool accessibility = co_await gateway_.isAccessibilityGranted();
    if (!accessibility) co_await gateway_.requestAccessibility();
    const bool screenRecording = co_await gateway_.isScreenRecordingGranted();
    if (!screenRecording) co_await gateway_.requestScreenRecording();
  } catch (const std::exception& e) {
    qCInfo(lcPlatform) << "permission prompts stopped:" << e.what();
  }
  running_ = false;
}

}  // namespace corvantix
