#pragma once

#include "event_decoder.h"
#include "event_loop.h"
#include "press_tally.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace corvantix::inputcounter {

// Reads every evdev node `event<N>` of a directory (/dev/input) and follows
// nodes as they come and go, through an inotify watch on the directory:
//  - a node is opened when it appears (IN_CREATE, IN_MOVED_TO) and again
//    when its attributes change (IN_ATTRIB): udev creates the node first and
//    gives it to the `input` group a moment later, so the first open may be
//    refused;
//  - a node whose read ends (EOF) or fails (ENODEV: unplugged) is closed and
//    forgotten; a node removed from the directory is read to its end first;
//  - an overflowed inotify queue rescans the directory.
// Nodes are opened read-only and never grabbed: the desktop keeps receiving
// every event. Only character devices (and FIFOs, which the tests use) are
// read; the legacy mouseN/mice nodes speak another format and are skipped.
class DeviceWatcher {
 public:
  using Sink = std::function<void(const PressTally&)>;

  // Throws std::system_error when the directory cannot be watched.
  DeviceWatcher(EventLoop& loop, std::string directory, Sink sink);
  ~DeviceWatcher();
  DeviceWatcher(const DeviceWatcher&) = delete;
  DeviceWatcher& operator=(const DeviceWatcher&) = delete;

  std::size_t openDevices() const { return devices_.size(); }

 private:
  struct Device {
    int fd = -1;
    EventDecoder decoder;
  };

  void onWatchEvents();
  void scan();
  void open(const std::string& name);
  // One read; false once the device is done with (end, error).
  bool readOnce(const std::string& name, Device& device);
  void onReadable(const std::string& name);
  void drainAndClose(const std::string& name);
  void close(const std::string& name, const char* why);

  EventLoop& loop_;
  std::string directory_;
  Sink sink_;
  int inotify_ = -1;
  std::map<std::string, std::unique_ptr<Device>> devices_;
};

}  // namespace corvantix::inputcounter
