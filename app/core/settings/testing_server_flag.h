#pragma once

namespace corvantix {

// Process-wide: true while the configured attendance service is the testing
// environment, which shortens the tracking thresholds. Set at start-up and
// whenever the user saves another service address.
[[nodiscard]] bool isTestingServerFlagSet();
void setTestingServerFlag(bool value);

}  // namespace corvantix
