#pragma once

// Stand-ins for /dev/input on a machine without input devices: a directory
// of FIFOs named like evdev nodes, fed with the same `struct input_event`
// records a kernel device produces.

#include <linux/input.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace corvantix::inputcounter::testing {

input_event makeEvent(std::uint16_t type, std::uint16_t code, std::int32_t value);
inline input_event press(std::uint16_t code) { return makeEvent(EV_KEY, code, 1); }
inline input_event release(std::uint16_t code) { return makeEvent(EV_KEY, code, 0); }
inline input_event repeat(std::uint16_t code) { return makeEvent(EV_KEY, code, 2); }
inline input_event report() { return makeEvent(EV_SYN, SYN_REPORT, 0); }
inline input_event dropped() { return makeEvent(EV_SYN, SYN_DROPPED, 0); }

// A key typed as a keyboard sends it: scan code, press, report, release, report.
std::vector<input_event> keyStroke(std::uint16_t code);

// A temporary directory, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// One fake evdev node: a FIFO in a directory. The reader (the service) opens
// it when it notices it, some time after it appears; attach() waits for that.
class FakeDevice {
 public:
  // Makes the FIFO `directory`/`name` with `mode`.
  FakeDevice(const std::string& directory, const std::string& name, unsigned mode = 0600);
  ~FakeDevice();
  FakeDevice(const FakeDevice&) = delete;
  FakeDevice& operator=(const FakeDevice&) = delete;

  const std::string& path() const { return path_; }

  // Opens the writing end once a reader has the node open; false when none
  // did within `patience`.
  bool attach(std::chrono::milliseconds patience = std::chrono::seconds(10));
  // Writes the events, cut into writes of `chunk` bytes (0: as one write);
  // a chunk that does not divide an event exercises the reader's reassembly.
  void send(const std::vector<input_event>& events, std::size_t chunk = 0);
  void sendBytes(const void* data, std::size_t size, std::size_t chunk = 0);
  // Closes the writing end: the reader sees the end of the device.
  void detach();
  // Removes the node from the directory.
  void remove();

 private:
  std::string path_;
  int writer_ = -1;
};

}  // namespace corvantix::inputcounter::testing
