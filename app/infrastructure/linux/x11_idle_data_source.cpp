#include "infrastructure/linux/x11_idle_data_source.h"

#include "core/errors/exceptions.h"

#include <xcb/screensaver.h>
#include <xcb/sync.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

namespace corvantix {

namespace {

// The user counts as idle after a second without input, as the tracker's
// seconds do.
constexpr std::int64_t kIdleAfterMs = 1000;

xcb_sync_int64_t syncValue(std::int64_t value) {
  return {static_cast<std::int32_t>(value >> 32), static_cast<std::uint32_t>(value & 0xffffffff)};
}

std::int64_t fromSync(xcb_sync_int64_t value) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(value.hi)) << 32) | value.lo);
}

std::uint32_t testFor(bool idle) {
  // Idle: wait for the counter to fall under the mark (input came back).
  // Active: wait for it to reach the mark. A comparison already true fires
  // at once, so a change between the reading and the arming is not missed.
  return idle ? XCB_SYNC_TESTTYPE_NEGATIVE_COMPARISON : XCB_SYNC_TESTTYPE_POSITIVE_COMPARISON;
}

// The server's idle-time counter, if it has one.
xcb_sync_counter_t idleCounter(xcb_connection_t* xcb) {
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(xcb, &xcb_sync_id);
  if (extension == nullptr || extension->present == 0) return XCB_NONE;
  xcb_sync_initialize_reply_t* version =
      xcb_sync_initialize_reply(xcb, xcb_sync_initialize(xcb, XCB_SYNC_MAJOR_VERSION, XCB_SYNC_MINOR_VERSION), nullptr);
  if (version == nullptr) return XCB_NONE;
  std::free(version);
  xcb_sync_list_system_counters_reply_t* list =
      xcb_sync_list_system_counters_reply(xcb, xcb_sync_list_system_counters(xcb), nullptr);
  if (list == nullptr) return XCB_NONE;
  // The entries are read by hand: libxcb's iterator over them pads each
  // one wrongly and reads names from the middle of others. Each is the
  // counter (4 bytes), its resolution (8), the name's length (2) and the
  // name, padded to four bytes.
  xcb_sync_counter_t found = XCB_NONE;
  const auto* entry = reinterpret_cast<const std::uint8_t*>(list + 1);
  const auto* end = reinterpret_cast<const std::uint8_t*>(list) + 32 + std::size_t{list->length} * 4;
  constexpr std::size_t kHead = 14;
  for (std::uint32_t i = 0; i < list->counters_len && end - entry >= static_cast<std::ptrdiff_t>(kHead); ++i) {
    std::uint32_t counter = 0;
    std::uint16_t length = 0;
    std::memcpy(&counter, entry, sizeof counter);
    std::memcpy(&length, entry + 12, sizeof length);
    if (end - entry < static_cast<std::ptrdiff_t>(kHead + length)) break;
    if (std::string_view(reinterpret_cast<const char*>(entry + kHead), length) == "IDLETIME") {
      found = counter;
      break;
    }
    entry += (kHead + length + 3) & ~std::size_t{3};
  }
  std::free(list);
  return found;
}

}  // namespace

struct X11SystemIdleDataSource::Connection {
  xcb_connection_t* xcb = nullptr;
  xcb_window_t root = XCB_WINDOW_NONE;
  xcb_sync_alarm_t alarm = XCB_NONE;
  std::uint8_t alarmEvent = 0;
  ~Connection() {
    if (xcb == nullptr) return;
    if (alarm != XCB_NONE) xcb_sync_destroy_alarm(xcb, alarm);
    xcb_disconnect(xcb);
  }
};

X11SystemIdleDataSource::X11SystemIdleDataSource(std::chrono::milliseconds reuseFor, Watch watch)
    : reuseFor_(reuseFor), watch_(watch) {}
X11SystemIdleDataSource::~X11SystemIdleDataSource() = default;

bool X11SystemIdleDataSource::watchesAlarm() const { return connection_ && connection_->alarm != XCB_NONE; }

QCoro::Task<double> X11SystemIdleDataSource::getIdleSeconds() {
  if (!watchesAlarm() && lastRead_.isValid() && lastRead_.elapsed() < reuseFor_.count()) {
    co_return lastSeconds_;  // trivially copied
  }
  // (Re)connect lazily: the display may come back after an error.
  if (!connection_ || xcb_connection_has_error(connection_->xcb) != 0) connect();
  if (watchesAlarm()) co_return fromAlarm();
  co_return askServer();
}

void X11SystemIdleDataSource::connect() {
  connection_.reset();
  auto connection = std::make_unique<Connection>();
  int screen = 0;
  connection->xcb = xcb_connect(nullptr, &screen);
  if (xcb_connection_has_error(connection->xcb) != 0) {
    throw PlatformException(QStringLiteral("no-display"), QStringLiteral("no X display for idle time"));
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection->xcb));
  for (int i = 0; i < screen && it.rem > 0; ++i) xcb_screen_next(&it);
  connection->root = it.rem > 0 ? it.data->root : xcb_window_t{XCB_WINDOW_NONE};
  connection_ = std::move(connection);

  const xcb_sync_counter_t counter = watch_ == Watch::alarm ? idleCounter(connection_->xcb) : XCB_NONE;
  if (counter == XCB_NONE) return;
  // Where the user stands now, then the alarm for the end of it.
  const double seconds = askServer();
  idle_ = seconds * 1000.0 >= static_cast<double>(kIdleAfterMs);
  idleAtSight_ = seconds;
  idleSeen_.start();
  xcb_connection_t* xcb = connection_->xcb;
  const xcb_sync_alarm_t alarm = xcb_generate_id(xcb);
  xcb_sync_create_alarm_value_list_t values{};
  values.counter = counter;
  values.valueType = XCB_SYNC_VALUETYPE_ABSOLUTE;
  values.value = syncValue(kIdleAfterMs);
  values.testType = testFor(idle_);
  values.delta = syncValue(0);
  values.events = 1;
  constexpr std::uint32_t mask = XCB_SYNC_CA_COUNTER | XCB_SYNC_CA_VALUE_TYPE | XCB_SYNC_CA_VALUE |
                                 XCB_SYNC_CA_TEST_TYPE | XCB_SYNC_CA_DELTA | XCB_SYNC_CA_EVENTS;
  if (xcb_generic_error_t* error =
          xcb_request_check(xcb, xcb_sync_create_alarm_aux_checked(xcb, alarm, mask, &values))) {
    std::free(error);
    return;  // asked at each reading instead
  }
  connection_->alarm = alarm;
  connection_->alarmEvent =
      static_cast<std::uint8_t>(xcb_get_extension_data(xcb, &xcb_sync_id)->first_event + XCB_SYNC_ALARM_NOTIFY);
}

double X11SystemIdleDataSource::askServer() {
  xcb_screensaver_query_info_reply_t* reply = xcb_screensaver_query_info_reply(
      connection_->xcb, xcb_screensaver_query_info(connection_->xcb, connection_->root), nullptr);
  if (reply == nullptr) throw PlatformException(QStringLiteral("no-idle"), QStringLiteral("idle time unavailable"));
  lastSeconds_ = reply->ms_since_user_input / 1000.0;
  std::free(reply);
  lastRead_.start();
  return lastSeconds_;
}

double X11SystemIdleDataSource::fromAlarm() {
  xcb_connection_t* xcb = connection_->xcb;
  // The events that came since the last reading, without asking: the last
  // one says where the user stands.
  std::optional<std::int64_t> counted;
  while (xcb_generic_event_t* event = xcb_poll_for_event(xcb)) {
    if ((event->response_type & 0x7f) == connection_->alarmEvent) {
      const auto* notice = reinterpret_cast<const xcb_sync_alarm_notify_event_t*>(event);
      if (notice->alarm == connection_->alarm) counted = fromSync(notice->counter_value);
    }
    std::free(event);
  }
  if (xcb_connection_has_error(xcb) != 0) {
    throw PlatformException(QStringLiteral("no-display"), QStringLiteral("the X display for idle time went away"));
  }
  if (counted) {
    // An alarm fires once; it is armed again for the state now.
    if (*counted >= kIdleAfterMs && !idle_) {
      // The stretch's length is asked once, when it is first seen.
      const double seconds = askServer();
      idle_ = seconds * 1000.0 >= static_cast<double>(kIdleAfterMs);
      idleAtSight_ = seconds;
      idleSeen_.start();
    } else {
      idle_ = *counted >= kIdleAfterMs;
    }
    arm(idle_);
  }
  if (!idle_) return 0.0;  // under a second: nothing more is known without asking
  return idleAtSight_ + static_cast<double>(idleSeen_.elapsed()) / 1000.0;
}

void X11SystemIdleDataSource::arm(bool forIdle) {
  xcb_sync_change_alarm_value_list_t values{};
  values.testType = testFor(forIdle);
  xcb_sync_change_alarm_aux(connection_->xcb, connection_->alarm, XCB_SYNC_CA_TEST_TYPE, &values);
  xcb_flush(connection_->xcb);
}

}  // namespace corvantix
