#include "device_watcher.h"

#include "log.h"
#include "system_error.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace corvantix::inputcounter {
namespace {

constexpr std::size_t kEventsPerRead = 64;

bool isEventNode(std::string_view name) {
  constexpr std::string_view prefix = "event";
  if (name.size() <= prefix.size() || !name.starts_with(prefix)) return false;
  return std::all_of(name.begin() + prefix.size(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool worthCounting(const PressTally& tally) { return tally.keys + tally.buttons + tally.losses > 0; }

}  // namespace

DeviceWatcher::DeviceWatcher(EventLoop& loop, std::string directory, Sink sink)
    : loop_(loop), directory_(std::move(directory)), sink_(std::move(sink)) {
  inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (inotify_ < 0) throwSystemError("inotify_init1");
  // The watch first, then the listing: a node made in between is seen twice
  // at worst, never missed.
  if (inotify_add_watch(inotify_, directory_.c_str(),
                        IN_CREATE | IN_ATTRIB | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM | IN_ONLYDIR) < 0) {
    const int error = errno;
    ::close(inotify_);
    throwSystemError("cannot watch " + directory_, error);
  }
  loop_.add(inotify_, EPOLLIN, [this](std::uint32_t) { onWatchEvents(); });
  scan();
}

DeviceWatcher::~DeviceWatcher() {
  for (auto& [name, device] : devices_) {
    loop_.remove(device->fd);
    ::close(device->fd);
  }
  loop_.remove(inotify_);
  ::close(inotify_);
}

void DeviceWatcher::onWatchEvents() {
  alignas(inotify_event) char buffer[4096];
  const ssize_t got = read(inotify_, buffer, sizeof(buffer));
  if (got <= 0) return;
  for (ssize_t at = 0; at < got;) {
    inotify_event header;
    std::memcpy(&header, buffer + at, sizeof(header));
    const std::string name = header.len > 0 ? std::string(buffer + at + sizeof(header)) : std::string();
    at += static_cast<ssize_t>(sizeof(header) + header.len);

    if (header.mask & IN_Q_OVERFLOW) {
      logLine(LogLevel::kWarning, "device watch overflowed; looking at " + directory_ + " again");
      scan();
      continue;
    }
    if (header.mask & IN_IGNORED) {
      logLine(LogLevel::kWarning, directory_ + " is no longer watched");
      continue;
    }
    if (!isEventNode(name)) continue;
    if (header.mask & (IN_DELETE | IN_MOVED_FROM)) {
      drainAndClose(name);
    } else if (header.mask & (IN_CREATE | IN_ATTRIB | IN_MOVED_TO)) {
      open(name);
    }
  }
}

void DeviceWatcher::scan() {
  DIR* dir = opendir(directory_.c_str());
  if (dir == nullptr) {
    logLine(LogLevel::kWarning, "cannot list " + directory_ + ": " + std::strerror(errno));
    return;
  }
  while (const dirent* entry = readdir(dir)) {
    if (isEventNode(entry->d_name)) open(entry->d_name);
  }
  closedir(dir);
}

void DeviceWatcher::open(const std::string& name) {
  if (devices_.contains(name)) return;
  const std::string path = directory_ + "/" + name;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
  if (fd < 0) {
    // Usual right after the node appears, before udev gives it to the group.
    logLine(LogLevel::kDebug, "cannot open " + path + " yet: " + std::strerror(errno));
    return;
  }
  struct stat status;
  if (fstat(fd, &status) < 0 || !(S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode))) {
    ::close(fd);
    return;
  }
  auto device = std::make_unique<Device>();
  device->fd = fd;
  loop_.add(fd, EPOLLIN, [this, name](std::uint32_t) { onReadable(name); });
  devices_.emplace(name, std::move(device));
  logLine(LogLevel::kInfo, "reading " + path);
}

bool DeviceWatcher::readOnce(const std::string& name, Device& device) {
  std::byte buffer[kEventsPerRead * sizeof(input_event)];
  const ssize_t got = read(device.fd, buffer, sizeof(buffer));
  if (got > 0) {
    const PressTally committed = device.decoder.feed(std::span(buffer, static_cast<std::size_t>(got)));
    if (worthCounting(committed)) sink_(committed);
    return true;
  }
  if (got < 0 && (errno == EAGAIN || errno == EINTR)) return true;
  close(name, got == 0 ? "ended" : std::strerror(errno));
  return false;
}

void DeviceWatcher::onReadable(const std::string& name) {
  const auto found = devices_.find(name);
  if (found != devices_.end()) readOnce(name, *found->second);
}

void DeviceWatcher::drainAndClose(const std::string& name) {
  const auto found = devices_.find(name);
  if (found == devices_.end()) return;
  Device& device = *found->second;
  for (;;) {
    std::byte buffer[kEventsPerRead * sizeof(input_event)];
    const ssize_t got = read(device.fd, buffer, sizeof(buffer));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    const PressTally committed = device.decoder.feed(std::span(buffer, static_cast<std::size_t>(got)));
    if (worthCounting(committed)) sink_(committed);
  }
  close(name, "removed");
}

void DeviceWatcher::close(const std::string& name, const char* why) {
  const auto found = devices_.find(name);
  if (found == devices_.end()) return;
  const PressTally lost = found->second->decoder.finish();
  if (worthCounting(lost)) sink_(lost);
  loop_.remove(found->second->fd);
  ::close(found->second->fd);
  devices_.erase(found);
  logLine(LogLevel::kInfo, "stopped reading " + directory_ + "/" + name + ": " + why);
}

}  // namespace corvantix::inputcounter
