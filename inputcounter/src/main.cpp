// corvantix-input-counter: counts key and button presses of the seat's input
// devices and tells the counts, and nothing else, to the user of the active
// session. See README.md beside this folder.

#include "input_counter_service.h"
#include "listen_socket.h"
#include "log.h"

#include <corvantix/input_counter_protocol.h>

#include <sys/epoll.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <system_error>

namespace {

constexpr const char* kUsage =
    "Usage: corvantix-input-counter [--socket PATH] [--device-dir DIR] [--verbose]\n"
    "Counts key and button presses and answers the user of seat0's active session.\n"
    "  --socket PATH      listen on PATH when systemd passes no socket (default " CORVANTIX_INPUT_COUNTER_SOCKET
    ")\n"
    "  --device-dir DIR   read the evdev nodes event<N> of DIR (default /dev/input)\n"
    "  --verbose          log connections and devices in detail\n";

struct Arguments {
  std::string socketPath = CORVANTIX_INPUT_COUNTER_SOCKET;
  std::string deviceDirectory = "/dev/input";
  bool verbose = false;
};

// False (after a message) on anything it does not know.
bool parse(int argc, char** argv, Arguments& arguments) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument(argv[i]);
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    if (argument == "--help") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    }
    if (argument == "--verbose") {
      arguments.verbose = true;
    } else if (argument == "--socket") {
      if (!value(arguments.socketPath)) return false;
    } else if (argument == "--device-dir") {
      if (!value(arguments.deviceDirectory)) return false;
    } else {
      std::fprintf(stderr, "corvantix-input-counter: unknown argument %s\n", argv[i]);
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace corvantix::inputcounter;
  Arguments arguments;
  if (!parse(argc, argv, arguments)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // It needs no privilege beyond reading the input devices (the `input`
  // group); as root a fault in it would cost far more.
  if (getuid() == 0 || geteuid() == 0) {
    std::fputs(
        "corvantix-input-counter: refusing to run as root; run it as an unprivileged user in the input group "
        "(the systemd unit does)\n",
        stderr);
    return 1;
  }
  prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
  if (arguments.verbose) setLogThreshold(LogLevel::kDebug);

  try {
    int listenFd = takeActivatedSocket();
    const bool boundHere = listenFd < 0;
    if (boundHere) listenFd = bindSocket(arguments.socketPath);

    std::signal(SIGPIPE, SIG_IGN);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
    const int signals = signalfd(-1, &stopSignals, SFD_NONBLOCK | SFD_CLOEXEC);
    if (signals < 0) throw std::system_error(errno, std::generic_category(), "signalfd");

    ServiceOptions options;
    options.listenFd = listenFd;
    options.deviceDirectory = arguments.deviceDirectory;
    InputCounterService service(options);
    service.loop().add(signals, EPOLLIN, [&service, signals](std::uint32_t) {
      signalfd_siginfo received;
      if (read(signals, &received, sizeof(received)) == sizeof(received)) service.loop().stop();
    });
    logLine(LogLevel::kInfo, "counting presses of " + arguments.deviceDirectory + " for seat0");
    service.run();
    service.loop().remove(signals);
    close(signals);
    if (boundHere) unlink(arguments.socketPath.c_str());
    logLine(LogLevel::kInfo, "stopped");
    return 0;
  } catch (const std::exception& e) {
    logLine(LogLevel::kError, std::string("corvantix-input-counter: ") + e.what());
    return 1;
  }
}
