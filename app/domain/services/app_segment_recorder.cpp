#include "domain/services/app_segment_recorder.h"

#include <cmath>
#include <utility>

namespace corvantix {

QCoro::Task<> AppSegmentRecorder::observe(ForegroundWindowInfo window, QDateTime at) {
  ResolvedUsageIdentity identity = resolveUsageIdentity(window.appDisplayName, window.processName, window.url);
  if (open_ && open_->processName == window.processName &&
      open_->identity.resolvedIdentifier == identity.resolvedIdentifier) {
    open_->windowTitle = window.windowTitle;
    co_return;
  }
  std::optional<Segment> previous =
      std::exchange(open_, Segment{at, window.processName, window.windowTitle, std::move(identity)});
  if (previous) co_await store(std::move(*previous), at);
}

QCoro::Task<> AppSegmentRecorder::close(QDateTime at) {
  if (!open_) co_return;
  Segment segment = std::move(*open_);
  open_.reset();
  co_await store(std::move(segment), at);
}

QCoro::Task<> AppSegmentRecorder::store(Segment segment, QDateTime at) {
  // Rounded to whole seconds, halves away from zero; shorter than half a
  // second, or ending before it began (the wall clock was set back), stores
  // nothing.
  const qint64 seconds = std::llround(static_cast<double>(segment.start.msecsTo(at)) / 1000.0);
  if (seconds <= 0) co_return;
  AppUsageEntity usage{uuid_(), taskId_, segment.processName, segment.windowTitle, segment.start, at, seconds};
  co_await store_.insertSegment(std::move(usage), std::move(segment.identity));
}

QCoro::Task<> AppSegmentRecorder::split(QDateTime at) {
  if (!open_) co_return;
  Segment ended = *open_;
  open_->start = at;
  co_await store(std::move(ended), at);
}

}  // namespace corvantix
