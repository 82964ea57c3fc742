#include "infrastructure/linux/termination_signals.h"

#include "core/logging/log.h"

#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>
#include <array>
#include <csignal>

namespace corvantix {
namespace {

// One pair per process: [0] is written by the handler, [1] read on the loop.
std::array<int, 2> g_pair{-1, -1};
constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};

void onSignal(int number) {
  const auto byte = static_cast<unsigned char>(number);
  // Nothing to do on failure: a full socket already holds a request.
  [[maybe_unused]] const ssize_t written = ::write(g_pair[0], &byte, 1);
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
  if (g_pair[0] >= 0) return;  // another instance already listens
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pair.data()) != 0) {
    qCWarning(lcStartup) << "termination signals will end the program at once: no socket pair";
    g_pair = {-1, -1};
    return;
  }
  notifier_ = new QSocketNotifier(g_pair[1], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    unsigned char byte = 0;
    while (::read(g_pair[1], &byte, 1) == 1) emit terminationRequested(byte);
  });
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int number : kSignals) ::sigaction(number, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
  if (notifier_ == nullptr) return;
  for (const int number : kSignals) std::signal(number, SIG_DFL);
  ::close(g_pair[0]);
  ::close(g_pair[1]);
  g_pair = {-1, -1};
}

}  // namespace corvantix
