#include "fake_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace corvantix::inputcounter::testing {
namespace {

// A reader that closes its end turns the next write into EPIPE, not a signal.
const bool pipeSignalIgnored = [] {
  std::signal(SIGPIPE, SIG_IGN);
  return true;
}();

}  // namespace

input_event makeEvent(std::uint16_t type, std::uint16_t code, std::int32_t value) {
  input_event event{};
  event.type = type;
  event.code = code;
  event.value = value;
  return event;
}

std::vector<input_event> keyStroke(std::uint16_t code) {
  return {makeEvent(EV_MSC, MSC_SCAN, 0x70004), press(code),   report(),
          makeEvent(EV_MSC, MSC_SCAN, 0x70004), release(code), report()};
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "corvantix-input-counter-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::system_error(errno, std::generic_category(), "mkdtemp");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

FakeDevice::FakeDevice(const std::string& directory, const std::string& name, unsigned mode)
    : path_(directory + "/" + name) {
  if (mkfifo(path_.c_str(), mode) < 0) throw std::system_error(errno, std::generic_category(), "mkfifo " + path_);
  chmod(path_.c_str(), mode);  // whatever the umask took away
}

FakeDevice::~FakeDevice() { detach(); }

bool FakeDevice::attach(std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (std::chrono::steady_clock::now() < deadline) {
    // Without a reader, a non-blocking open for writing fails with ENXIO.
    writer_ = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer_ >= 0) {
      // Writes wait for the reader from here on, as a device's queue would fill.
      fcntl(writer_, F_SETFL, fcntl(writer_, F_GETFL) & ~O_NONBLOCK);
      return true;
    }
    if (errno != ENXIO) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

void FakeDevice::send(const std::vector<input_event>& events, std::size_t chunk) {
  sendBytes(events.data(), events.size() * sizeof(input_event), chunk);
}

void FakeDevice::sendBytes(const void* data, std::size_t size, std::size_t chunk) {
  if (writer_ < 0) throw std::logic_error("send before attach");
  const auto* bytes = static_cast<const char*>(data);
  if (chunk == 0) chunk = size;
  for (std::size_t at = 0; at < size;) {
    const std::size_t piece = std::min(chunk, size - at);
    const ssize_t written = write(writer_, bytes + at, piece);
    if (written < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "write " + path_);
    }
    at += static_cast<std::size_t>(written);
  }
}

void FakeDevice::detach() {
  if (writer_ >= 0) close(writer_);
  writer_ = -1;
}

void FakeDevice::remove() { unlink(path_.c_str()); }

}  // namespace corvantix::inputcounter::testing
