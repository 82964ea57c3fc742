#pragma once

#include "data/datasources/platform/system_location_data_source.h"

#include <optional>

namespace corvantix::testing {

// A location source that knows a fixed position, or none.
class FixedLocation final : public LocationDataSource {
 public:
  QCoro::Task<> warmUp() override { co_return; }
  QCoro::Task<std::optional<GeoCoordinates>> getCurrentCoordinates() override { co_return coordinates; }
  bool hasService() override { return service; }
  std::optional<GeoCoordinates> coordinates;
  bool service = true;  // false: a desktop without a location service
};

}  // namespace corvantix::testing
