#include "count_book.h"

#include <algorithm>
#include <utility>

namespace corvantix::inputcounter {
namespace {

// Counters only grow, so the later of two snapshots is their field-wise
// maximum.
PressTally later(const PressTally& a, const PressTally& b) {
  return {std::max(a.keys, b.keys), std::max(a.buttons, b.buttons), std::max(a.losses, b.losses)};
}

std::uint64_t since(std::uint64_t now, std::uint64_t then) { return now > then ? now - then : 0; }

}  // namespace

CountBook::CountBook(SecondsClock clock) : clock_(std::move(clock)), second_(clock_()) {}

void CountBook::publish() {
  const std::int64_t now = clock_();
  if (now == second_) return;
  visible_ = live_;
  second_ = now;
  if (floorPending_) {
    // The second of the change is over: everything up to here is off limits.
    floor_ = visible_;
    floorPending_ = false;
  }
}

void CountBook::add(const PressTally& committed) {
  publish();
  live_ += committed;
}

void CountBook::seatChanged() {
  publish();
  floorPending_ = true;
  ++seatEpoch_;
}

CountBook::Baseline CountBook::open() {
  publish();
  return {later(visible_, floor_), seatEpoch_};
}

CountBook::Reading CountBook::take(Baseline& baseline) {
  publish();
  Reading reading;
  reading.restarted = baseline.seatEpoch != seatEpoch_;
  if (floorPending_) return reading;  // the baseline is not known before the second ends
  const PressTally base = later(baseline.seen, floor_);
  reading.keys = since(visible_.keys, base.keys);
  reading.buttons = since(visible_.buttons, base.buttons);
  reading.eventsLost = visible_.losses > base.losses;
  baseline = {later(base, visible_), seatEpoch_};
  return reading;
}

void CountBook::reset(Baseline& baseline) {
  publish();
  baseline = {later(later(baseline.seen, visible_), floor_), seatEpoch_};
}

}  // namespace corvantix::inputcounter
