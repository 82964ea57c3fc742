// The attendance service's answers while working: the day (home and the
// attendance record), the site and profession lists, and the answers to
// clock-in (with its time-tracking id), clock-out and break; each read as a
// success and as a refusal.

#include "../support/fixed_location.h"
#include "../support/in_memory_credential_store.h"
#include "../support/in_memory_preferences_store.h"
#include "data/datasources/remote/attendance_api_client.h"
#include "fuzz_support.h"

using namespace corvantix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ensureApplication();
  static testing::InMemoryPreferencesStore preferences;
  static testing::FixedLocation location;
  static auto answer = std::make_shared<fuzz::CannedAnswer>();
  static std::shared_ptr<AttendanceAuthStorage> storage =
      QCoro::waitFor(AttendanceAuthStorage::create(preferences, std::make_shared<testing::InMemoryCredentialStore>()));
  static AttendanceApiClient client(*storage, location, std::make_unique<fuzz::CannedHttpClient>(answer),
                                    [] { return QDate(2026, 3, 2); });
  answer->response.body = fuzz::bytesOf(data, size);
  for (const int status : {200, 422}) {
    answer->response.status = status;
    fuzz::readToEnd(client.fetchHome());
    fuzz::readToEnd(client.fetchSites());
    fuzz::readToEnd(client.fetchProfessions(7));
    fuzz::readToEnd(client.clockIn(true, false, 3, 7));
    fuzz::readToEnd(client.clockOut(120.0, std::nullopt, 5.0, false, std::nullopt));
    fuzz::readToEnd(client.takeBreak(false));
  }
  return 0;
}
