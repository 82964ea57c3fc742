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
  runDetached(fetch(false), lcState(), QStringLiteral("apps page"));
}

void AppsCubit::loadMore() {
  if (inFlight_ || !state().hasMore || state().status != AppsStatus::loaded) return;
  runDetached(fetch(true), lcState(), QStringLiteral("apps page"));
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

QCoro::Task<> AppsCubit::fetch(bool next) {
  const std::shared_ptr<bool> alive = alive_;
  const quint64 generation = generation_;
  inFlight_ = true;
  AppsState asking = state();
  if (next) {
    asking.isLoadingMore = true;
  } else {
    asking.status = AppsStatus::loading;
  }
  asking.error.reset();
  emitState(std::move(asking));
  const int page = next ? static_cast<int>(state().currentPage + 1) : 1;
  std::optional<AppUsagePage> answer;
  QString failure;
  try {
    answer = co_await remote_.fetchApps(page, pageSize_, state().filter);
  } catch (const std::exception& e) {
    failure = errorMessageFor(e);
  }
  // A reset or a filter change meanwhile: this page belongs to no list.
  if (!*alive || generation != generation_) co_return;
  inFlight_ = false;
  AppsState done = state();
  done.isLoadingMore = false;
  if (!answer) {
    // A failed further page keeps the list.
    if (!next) done.status = AppsStatus::failure;
    done.error = failure;
    emitState(std::move(done));
    co_return;
  }
  if (next) {
    done.items.insert(done.items.end(), std::make_move_iterator(answer->items.begin()),
                      std::make_move_iterator(answer->items.end()));
  } else {
    done.status = AppsStatus::loaded;
    done.items = std::move(answer->items);
  }
  done.currentPage = answer->current;
  done.total = answer->total;
  done.hasMore = answer->hasMore;
  done.error.reset();
  emitState(std::move(done));
}

}  // namespace corvantix
