#pragma once

#include <QString>

#include <chrono>

namespace corvantix {

// Idle thresholds and the prompt countdown; shorter while the testing
// service is configured.
class IdlePromptConfig {
 public:
  static std::chrono::seconds idleThreshold();
  static std::chrono::seconds approachingIdleThreshold();
  static std::chrono::seconds promptCountdown();
  static int promptCountdownSeconds();
  // "5 minutes", or "15 seconds" below a minute.
  static QString idleThresholdLabel();
  // Credited or deducted when the prompt is answered, in every mode.
  static constexpr std::chrono::seconds kIdleBuffer{300};
};

}  // namespace corvantix
