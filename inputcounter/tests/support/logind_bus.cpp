#include "logind_bus.h"

#include <systemd/sd-bus.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

#ifndef CORVANTIX_TEST_PYTHON
#error "CORVANTIX_TEST_PYTHON names the system's python3, the one with python3-dbusmock"
#endif
#ifndef CORVANTIX_TEST_DBUS_DAEMON
#error "CORVANTIX_TEST_DBUS_DAEMON names dbus-daemon"
#endif

namespace corvantix::inputcounter::testing {
namespace {

constexpr const char* kLogind = "org.freedesktop.login1";
constexpr auto kStartPatience = std::chrono::seconds(30);

// Starts `argv` with `environment` added, its output in `logPath`; `keepFd`
// (if not -1) stays open in it as descriptor 3.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            const std::string& logPath, int keepFd = -1) {
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> envStrings;
  for (char** entry = environ; *entry != nullptr; ++entry) envStrings.emplace_back(*entry);
  envStrings.insert(envStrings.end(), environment.begin(), environment.end());
  std::vector<char*> env;
  for (auto& entry : envStrings) env.push_back(entry.data());
  env.push_back(nullptr);
  const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (keepFd == 3)
      fcntl(3, F_SETFD, 0);
    else if (keepFd >= 0)
      dup2(keepFd, 3);
    const int devnull = open("/dev/null", O_RDONLY);
    dup2(devnull, 0);
    dup2(log, 1);
    dup2(log, 2);
    close_range(keepFd >= 0 ? 4 : 3, ~0U, 0);
    execve(args[0], args.data(), env.data());
    _exit(127);
  }
  close(log);
  return pid;
}

void stop(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

struct BusError {
  sd_bus_error error = SD_BUS_ERROR_NULL;
  ~BusError() { sd_bus_error_free(&error); }
};

}  // namespace

LogindBus::LogindBus() {
  // Reachable by the other uids the tests run as.
  chmod(dir_.path().c_str(), 0755);
  const std::string config = dir_.file("bus.conf");
  std::ofstream(config) << R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <listen>unix:path=)" << dir_.file("system_bus_socket")
                        << R"(</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
)";
  int addressPipe[2];
  if (pipe2(addressPipe, O_CLOEXEC) < 0) throw std::runtime_error("pipe2 failed");
  daemon_ = spawn({CORVANTIX_TEST_DBUS_DAEMON, "--config-file=" + config, "--nofork", "--print-address=3"}, {},
                  dir_.file("dbus-daemon.log"), addressPipe[1]);
  close(addressPipe[1]);
  std::string address;
  char c;
  pollfd ready{addressPipe[0], POLLIN, 0};
  while (poll(&ready, 1, 10'000) > 0 && read(addressPipe[0], &c, 1) == 1 && c != '\n') address.push_back(c);
  close(addressPipe[0]);
  if (address.empty()) throw std::runtime_error("dbus-daemon gave no address; see " + dir_.file("dbus-daemon.log"));
  address_ = address;

  sd_bus* bus = nullptr;
  int r = sd_bus_new(&bus);
  if (r >= 0) r = sd_bus_set_address(bus, address_.c_str());
  if (r >= 0) r = sd_bus_set_bus_client(bus, 1);
  if (r >= 0) r = sd_bus_start(bus);
  if (r < 0) {
    sd_bus_unref(bus);
    throw std::runtime_error(std::string("cannot connect to the private bus: ") + std::strerror(-r));
  }
  bus_ = bus;
  startLogind();
}

LogindBus::~LogindBus() {
  sd_bus_flush_close_unref(bus_);
  stop(logind_);
  stop(daemon_);
}

void LogindBus::startLogind() {
  stop(logind_);
  logind_ = spawn({CORVANTIX_TEST_PYTHON, "-m", "dbusmock", "--template", "logind"},
                  {"DBUS_SYSTEM_BUS_ADDRESS=" + address_}, dir_.file("logind.log"));
  const auto deadline = std::chrono::steady_clock::now() + kStartPatience;
  while (std::chrono::steady_clock::now() < deadline) {
    if (logindOnBus()) return;
    if (waitpid(logind_, nullptr, WNOHANG) == logind_) {
      logind_ = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  throw std::runtime_error("the stand-in logind did not start (python3-dbusmock missing?); see " +
                           dir_.file("logind.log"));
}

void LogindBus::stopLogind() {
  stop(logind_);
  // Until the bus has noticed, the name may still seem owned.
  const auto deadline = std::chrono::steady_clock::now() + kStartPatience;
  while (logindOnBus() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool LogindBus::logindOnBus() {
  BusError error;
  sd_bus_message* reply = nullptr;
  int owned = 0;
  if (sd_bus_call_method(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                         &error.error, &reply, "s", kLogind) >= 0) {
    sd_bus_message_read(reply, "b", &owned);
  }
  sd_bus_message_unref(reply);
  return owned != 0;
}

void LogindBus::call(const char* member, const char* signature, ...) {
  BusError error;
  sd_bus_message* reply = nullptr;
  va_list arguments;
  va_start(arguments, signature);
  const int r = sd_bus_call_methodv(bus_, kLogind, "/org/freedesktop/login1", "org.freedesktop.DBus.Mock", member,
                                    &error.error, &reply, signature, arguments);
  va_end(arguments);
  sd_bus_message_unref(reply);
  if (r < 0) {
    throw std::runtime_error(std::string("stand-in logind ") + member + ": " +
                             (error.error.message ? error.error.message : std::strerror(-r)));
  }
}

void LogindBus::addSeat() { call("AddSeat", "s", "seat0"); }

void LogindBus::addActiveSession(const std::string& id, uid_t uid, const std::string& userName) {
  call("AddSession", "ssusb", id.c_str(), "seat0", static_cast<std::uint32_t>(uid), userName.c_str(), 1);
}

void LogindBus::activate(const std::string& id) {
  BusError error;
  const std::string path = id.empty() ? "/" : "/org/freedesktop/login1/session/" + id;
  const int r = sd_bus_set_property(bus_, kLogind, "/org/freedesktop/login1/seat/seat0", "org.freedesktop.login1.Seat",
                                    "ActiveSession", &error.error, "(so)", id.c_str(), path.c_str());
  if (r < 0) {
    throw std::runtime_error(std::string("stand-in logind: cannot set ActiveSession: ") +
                             (error.error.message ? error.error.message : std::strerror(-r)));
  }
}

}  // namespace corvantix::inputcounter::testing
