// The desktop-tracking service's answers: the self-service pages (timeline,
// the day's activity, session states, apps and websites, screenshots) and
// the answer to an activity batch; each read as a success and as a refusal.

#include "../support/in_memory_credential_store.h"
#include "../support/in_memory_preferences_store.h"
#include "data/datasources/remote/desktop_tracking_api_client.h"
#include "fuzz_support.h"

using namespace corvantix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ensureApplication();
  static testing::InMemoryPreferencesStore preferences;
  static auto answer = std::make_shared<fuzz::CannedAnswer>();
  static std::shared_ptr<AttendanceAuthStorage> storage =
      QCoro::waitFor(AttendanceAuthStorage::create(preferences, std::make_shared<testing::InMemoryCredentialStore>()));
  static DesktopTrackingApiClient client(*storage, std::make_unique<fuzz::CannedHttpClient>(answer),
                                         [] { return QDateTime(QDate(2026, 3, 2), QTime(10, 0)); });
  answer->response.body = fuzz::bytesOf(data, size);
  for (const int status : {200, 422}) {
    answer->response.status = status;
    fuzz::readToEnd(client.fetchTimeline());
    fuzz::readToEnd(client.fetchActivity());
    fuzz::readToEnd(client.fetchSessionStates());
    fuzz::readToEnd(client.fetchApps(1, 20, DesktopTrackingApiClient::AppsFilter::all));
    fuzz::readToEnd(client.fetchScreenshots(1, 20));
    fuzz::readToEnd(client.postActivityBatch(nlohmann::ordered_json::object()));
  }
  return 0;
}
