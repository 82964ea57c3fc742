#include "core/idle/idle_prompt_config.h"

#include "core/settings/testing_server_flag.h"

namespace corvantix {

std::chrono::seconds IdlePromptConfig::idleThreshold() {
  return std::chrono::seconds(isTestingServerFlagSet() ? 15 : 300);
}

std::chrono::seconds IdlePromptConfig::approachingIdleThreshold() {
  return std::chrono::seconds(isTestingServerFlagSet() ? 15 : 299);
}

std::chrono::seconds IdlePromptConfig::promptCountdown() { return std::chrono::seconds(promptCountdownSeconds()); }

int IdlePromptConfig::promptCountdownSeconds() { return isTestingServerFlagSet() ? 30 : 60; }

QString IdlePromptConfig::idleThresholdLabel() {
  const auto threshold = idleThreshold();
  if (threshold >= std::chrono::minutes(1)) {
    return QString::number(std::chrono::duration_cast<std::chrono::minutes>(threshold).count()) +
           QStringLiteral(" minutes");
  }
  return QString::number(threshold.count()) + QStringLiteral(" seconds");
}

}  // namespace corvantix
