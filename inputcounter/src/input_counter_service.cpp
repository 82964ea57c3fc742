#include "input_counter_service.h"

#include <time.h>

namespace corvantix::inputcounter {

CountBook::SecondsClock monotonicSeconds() {
  return [] {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec);
  };
}

InputCounterService::InputCounterService(const ServiceOptions& options)
    : book_(options.clock ? options.clock : monotonicSeconds()),
      devices_(loop_, options.deviceDirectory, [this](const PressTally& committed) { book_.add(committed); }),
      seat_(loop_, options.busAddress, [this] { book_.seatChanged(); }),
      server_(
          loop_, options.listenFd, book_, seat_, [this] { return devices_.openDevices() > 0; }, options.limits) {}

}  // namespace corvantix::inputcounter
