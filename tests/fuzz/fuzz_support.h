#pragma once

// Shared by the fuzz targets: each defines LLVMFuzzerTestOneInput and feeds
// one input, as a service answer or a stored record, to the code that reads
// it in the program. The readers' own refusals (AppException and its kinds)
// are the expected outcome of a bad input; anything else escaping — another
// exception, a crash, a sanitizer report — is a finding.

#include "core/errors/exceptions.h"
#include "core/network/http_client.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QEventLoop>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace corvantix::fuzz {

// The application object the readers' Qt types and timers need; made once.
inline void ensureApplication() {
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  (void)app;
}

// Runs `task` to its end; the readers' refusals are swallowed, any other
// exception aborts as a finding. (QCoro::waitFor would wait forever for a
// task that throws before its first suspension.)
template <typename Task>
void readToEnd(Task task) {
  bool done = false;
  QEventLoop loop;
  auto run = [](Task task, bool& done, QEventLoop& loop) -> QCoro::Task<> {
    try {
      co_await std::move(task);
    } catch (const AppException&) {
    } catch (const std::exception& e) {
      std::fprintf(stderr, "unexpected exception: %s\n", e.what());
      std::abort();
    }
    done = true;
    loop.quit();
  };
  auto running = run(std::move(task), done, loop);
  if (!done) loop.exec();
  // Objects the code let go with deleteLater() (its timers) go now, as the
  // program's event loop would have them go.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The one answer every request gets; the target sets it before each call.
struct CannedAnswer {
  HttpResponse response;
};

class CannedHttpClient final : public HttpClient {
 public:
  explicit CannedHttpClient(std::shared_ptr<CannedAnswer> answer) : answer_(std::move(answer)) {}
  QCoro::Task<HttpResponse> send(HttpRequest) override { co_return HttpResponse(answer_->response); }

 private:
  std::shared_ptr<CannedAnswer> answer_;
};

inline QByteArray bytesOf(const std::uint8_t* data, std::size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

}  // namespace corvantix::fuzz
