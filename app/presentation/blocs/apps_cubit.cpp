#include "presentation/blocs/apps_cubit.h"

#include "core/async/run_detached.h"
#include "core/logging/log.h"
#include "core/network/network_errors.h"
#include "domain/repositories/remote_activity_repository.h"

#include <algorithm>
#include <cmath>

namespace corvantix {

int appsPageSizeFor(double height) {
  if (!(height > 0)) return 20;
  return static_cast<int>(std::min(100.0, std::ceil(height / 48.0) + 1));
}

AppsCubit::AppsCubit(RemoteActivityRepository& remote, QObject* parent)
    : Cubit<AppsState>(AppsState{}, parent), remote_(remote) {}

AppsCubit::~AppsCubit() { *alive_ = false; }

void AppsCubit::loadIfNeeded() {
  if (state().status == AppsStatus::initial) refresh();
}

void AppsCubit::refresh() {
  if (inFlight_) return;
  runDetached(fetchFirst(), lcState(), QStringLiteral("apps page"));
}

void AppsCubit::loadMore() {
  if (inFlight_ || !state().hasMore || state().status != AppsStatus::loaded) return;
  runDetached(fetchNext(), lcState(), QStringLiteral("apps page"));
}

void AppsCubit::changeFilter(AppUsageFilter filter) {
  if (filter == state().filter) return;
  ++generation_;
  inFlight_ = false;
  emitState(AppsState{.status = AppsStatus::loading, .filter = filter});
  refresh();
}

void AppsCubit::reset() {
  ++generation_;
  inFlight_ = false;
  emitState(AppsState{});
}

void AppsCubit::setPageSize(int size) { pageSize_ = std::clamp(size, 1, 100); }

QCoro::Task<> AppsCubit::fetchFirst() {
  const std::shared_ptr<bool> alive = alive_;
  const quint64 generation = generation_;
  inFlight_ = true;
  AppsState loading = state();
  loading.status = AppsStatus::loading;
  loading.error.reset();
  emitState(std::move(loading));
  std::optional<AppUsagePage> page;
  QString failure;
  try {
    page = co_await remote_.fetchApps(1, pageSize_, state().filter);
  } catch (const std::exception& e) {
    failure = errorMessageFor(e);
  }
  if (!*alive || generation != generation_) co_return;
  inFlight_ = false;
  AppsState next = state();
  next.isLoadingMore = false;
  if (page) {
    next.status = AppsStatus::loaded;
    next.items = std::move(page->items);
    next.currentPage = page->current;
    next.total = page->total;
    next.hasMore = page->hasMore;
    next.error.reset();
  } else {
    next.status = AppsStatus::failure;
    next.error = failure;
  }
  emitState(std::move(next));
}

QCoro::Task<> AppsCubit::fetchNext() {
  const std::shared_ptr<bool> alive = alive_;
  const quint64 generation = generation_;
  inFlight_ = true;
  AppsState more = state();
  more.isLoadingMore = true;
  more.error.reset();
  emitState(std::move(more));
  std::optional<AppUsagePage> page;
  QString failure;
  try {
    page = co_await remote_.fetchApps(static_cast<int>(state().currentPage + 1), pageSize_, state().filter);
  } catch (const std::exception& e) {
    failure = errorMessageFor(e);
  }
  if (!*alive || generation != generation_) co_return;
  inFlight_ = false;
  AppsState next = state();
  next.isLoadingMore = false;
  if (page) {
    next.items.insert(next.items.end(), std::make_move_iterator(page->items.begin()),
                      std::make_move_iterator(page->items.end()));
    next.currentPage = page->current;
    next.total = page->total;
    next.hasMore = page->hasMore;
    next.error.reset();
  } else {
    next.error = failure;
  }
  emitState(std::move(next));
}

}  // namespace corvantix
