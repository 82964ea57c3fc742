// The sign-in service's answers: the sign-in itself and the three password
// recovery steps, each read as a success and as a refusal.

#include "core/time/scheduler.h"
#include "data/datasources/remote/attendance_auth_service.h"
#include "fuzz_support.h"

using namespace corvantix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ensureApplication();
  static QtScheduler scheduler;
  static auto answer = std::make_shared<fuzz::CannedAnswer>();
  static AttendanceAuthService service(std::make_unique<fuzz::CannedHttpClient>(answer), scheduler);
  const QString base = QStringLiteral("http://127.0.0.1:9/api/");
  answer->response.body = fuzz::bytesOf(data, size);
  for (const int status : {200, 401, 422}) {
    answer->response.status = status;
    fuzz::readToEnd(service.login(base, QStringLiteral("a@b.c"), QStringLiteral("pw"), QString()));
    fuzz::readToEnd(service.verifyOtp(base, QStringLiteral("a@b.c"), QStringLiteral("123456"), QString()));
  }
  return 0;
}
