// What counting keys and clicks costs where the input helper counts them:
// ten key presses a second on a fake keyboard, corvantix-input-counter
// running as an unprivileged user with a stand-in logind, and the tracker's
// side reading the counts as the program does each second (its live totals
// and its interval: two asks). Prints the CPU of the service and of the
// tracker's asks over the run, and whether every press arrived.
//
//   build/bin/input_helper_cost [seconds]    (as root, 60 s by default)
#include "input_event_counter_native.h"
#include "linux/input_helper_monitor.h"
#include "listen_socket.h"
#include "support/fake_input.h"
#include "support/logind_bus.h"
#include "support/service_process.h"

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using namespace corvantix;
using namespace std::chrono_literals;

constexpr uid_t kServiceUser = 65534;
constexpr gid_t kInputGroup = 4242;  // stands in for the `input` group

// CPU seconds of a process: user and system time from /proc/PID/stat.
double processCpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string skip;
  for (int i = 3; i < 14; ++i) fields >> skip;
  long long user = 0;
  long long system = 0;
  fields >> user >> system;
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double threadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  namespace support = inputcounter::testing;
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
  if (geteuid() != 0) {
    std::fputs("input_helper_cost: run as root (the service runs as another user)\n", stderr);
    return 77;
  }
  support::LogindBus bus;
  bus.addActiveSession("c1", 0, "root");  // the reader (this process) has the seat
  support::TempDir dir;
  chmod(dir.path().c_str(), 0755);
  const std::string devices = dir.file("input");
  mkdir(devices.c_str(), 0755);
  support::FakeDevice keyboard(devices, "event3", 0660);
  chown(keyboard.path().c_str(), 0, kInputGroup);
  const std::string socketPath = dir.file("counter.sock");
  const int listenFd = inputcounter::bindSocket(socketPath);
  support::ServiceProcess service({"--device-dir", devices}, {"DBUS_SYSTEM_BUS_ADDRESS=" + bus.address()}, listenFd,
                                  support::RunAs{kServiceUser, kServiceUser, kInputGroup}, dir.file("service.log"));
  close(listenFd);
  if (!keyboard.attach()) {
    std::fprintf(stderr, "the service did not open the keyboard:\n%s\n", service.log().c_str());
    return 1;
  }

  host::InputEventCounterNative counter;
  counter.setMonitor(std::make_unique<host::linux_x11::InputHelperMonitor>(
      socketPath, [&counter](std::uint64_t keys, std::uint64_t buttons) { counter.countPresses(keys, buttons); }));
  counter.start();

  const double serviceBefore = processCpuSeconds(service.pid());
  double readerCpu = 0;
  std::uint64_t sent = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int second = 0; second < seconds; ++second) {
    // Ten strokes spread over the second, as a person types.
    for (int stroke = 0; stroke < 10; ++stroke) {
      keyboard.send(support::keyStroke(KEY_A));
      ++sent;
      std::this_thread::sleep_until(start + std::chrono::milliseconds(second * 1000 + (stroke + 1) * 100));
    }
    const double before = threadCpuSeconds();
    counter.totals();
    counter.snapshotInterval();
    readerCpu += threadCpuSeconds() - before;
  }
  // The presses of the last second are told once it is over.
  std::this_thread::sleep_for(1100ms);
  const std::int64_t counted = counter.totals().keyboard;
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double serviceCpu = processCpuSeconds(service.pid()) - serviceBefore;

  std::printf("%d s, 10 key presses a second: %llu sent, %lld counted\n", seconds,
              static_cast<unsigned long long>(sent), static_cast<long long>(counted));
  std::printf("service  (corvantix-input-counter): %.3f s CPU = %.4f %% of a core\n", serviceCpu,
              100.0 * serviceCpu / elapsed);
  std::printf("tracker  (two asks a second):       %.3f s CPU = %.4f %% of a core, %.0f us an ask\n", readerCpu,
              100.0 * readerCpu / elapsed, 1e6 * readerCpu / (2.0 * seconds));
  return counted == static_cast<std::int64_t>(sent) ? 0 : 1;
}
