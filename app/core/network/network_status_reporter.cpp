#include "core/network/network_status_reporter.h"

namespace corvantix {

NetworkStatusReporter& NetworkStatusReporter::instance() {
  static NetworkStatusReporter reporter;
  return reporter;
}

}  // namespace corvantix
