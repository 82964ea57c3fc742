#include "presentation/blocs/screenshots_cubit.h"

#include "core/async/run_detached.h"
#include "core/logging/log.h"
#include "core/network/network_errors.h"
#include "domain/repositories/remote_activity_repository.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace corvantix {

QString screenshotIdentity(const RemoteScreenshotEntity& shot) {
  if (!shot.clientCaptureId.isEmpty()) return shot.clientCaptureId;
  return QStringLiteral("#") + QString::number(shot.id);
}

std::vector<RemoteScreenshotEntity> withoutRepeatedCaptures(std::vector<RemoteScreenshotEntity> items,
                                                            std::vector<RemoteScreenshotEntity> more) {
  std::vector<RemoteScreenshotEntity> out;
  out.reserve(items.size() + more.size());
  std::unordered_set<QString> seen;
  for (auto* list : {&items, &more}) {
    for (RemoteScreenshotEntity& shot : *list) {
      if (seen.insert(screenshotIdentity(shot)).second) out.push_back(std::move(shot));
    }
  }
  return out;
}

int screenshotsPageSizeFor(double width, double height) {
  if (!(width > 0) || !(height > 0)) return 20;
  const double tile = (width - 24) / 4;
  if (!(tile > 0)) return 20;
  const double rows = std::ceil(height / (tile / 0.72 + 8));
  return static_cast<int>(std::clamp((rows + 1) * 4, 1.0, 100.0));
}

ScreenshotsCubit::ScreenshotsCubit(RemoteScreenshotRepository& remote, QObject* parent)
    : Cubit<ScreenshotsState>(ScreenshotsState{}, parent), remote_(remote) {}

ScreenshotsCubit::~ScreenshotsCubit() { *alive_ = false; }

void ScreenshotsCubit::refresh(bool silent) {
  if (inFlight_) return;
  inFlight_ = true;
  ScreenshotsState asking = state();
  if (!silent) asking.status = ScreenshotsStatus::loading;
  asking.error.reset();
  emitState(std::move(asking));
  runDetached(fetch(false), lcState(), QStringLiteral("screenshots page"));
}

void ScreenshotsCubit::loadMore() {
  if (inFlight_ || !state().hasMore) return;
  inFlight_ = true;
  ScreenshotsState asking = state();
  asking.isLoadingMore = true;
  asking.error.reset();
  emitState(std::move(asking));
  runDetached(fetch(true), lcState(), QStringLiteral("screenshots page"));
}

void ScreenshotsCubit::setPageSize(int size) { pageSize_ = std::clamp(size, 1, 100); }

void ScreenshotsCubit::reset() {
  ++generation_;
  inFlight_ = false;
  emitState(ScreenshotsState{});
}

QCoro::Task<> ScreenshotsCubit::fetch(bool next) {
  const std::shared_ptr<bool> alive = alive_;
  const quint64 generation = generation_;
  const int page = next ? static_cast<int>(state().currentPage + 1) : 1;
  const int size = next ? loadedPageSize_ : pageSize_;
  std::optional<RemoteScreenshotPage> answer;
  std::optional<QString> failure;
  try {
    answer = co_await remote_.getScreenshots(page, size);
  } catch (const std::exception& e) {
    // Unreachable service: the offline view says so, not the gallery.
    if (!isConnectivityFailure(e)) failure = errorMessageFor(e);
    qCInfo(lcState) << "screenshots page" << page << "failed:" << e.what();
  }
  if (!*alive || generation != generation_) co_return;
  inFlight_ = false;
  ScreenshotsState done = state();
  done.isLoadingMore = false;
  if (!answer) {
    // What was shown stays; only a gallery with nothing in it fails.
    if (!next) done.status = done.items.empty() ? ScreenshotsStatus::failure : ScreenshotsStatus::loaded;
    done.error = failure;
    emitState(std::move(done));
    co_return;
  }
  done.items = next ? withoutRepeatedCaptures(std::move(done.items), std::move(answer->items))
                    : withoutRepeatedCaptures({}, std::move(answer->items));
  done.status = ScreenshotsStatus::loaded;
  loadedPageSize_ = size;
  done.screenshotCount = answer->screenshotCount;
  done.total = answer->total;
  done.currentPage = answer->current;
  done.hasMore = answer->hasMore;
  done.error.reset();
  emitState(std::move(done));
}

}  // namespace corvantix
