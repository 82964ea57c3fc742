#pragma once

#include "core/state/cubit.h"
#include "domain/entities/desktop_tracking_models.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <vector>

namespace corvantix {

class RemoteActivityRepository;

enum class AppsStatus { initial, loading, loaded, failure };
using AppUsageFilter = AppsFilter;

struct AppsState {
  AppsStatus status = AppsStatus::initial;
  std::vector<AppUsageItem> items;
  AppUsageFilter filter = AppUsageFilter::all;
  qint64 currentPage = 0;
  qint64 total = 0;
  bool hasMore = false;
  bool isLoadingMore = false;
  std::optional<QString> error;
  friend bool operator==(const AppsState&, const AppsState&) = default;
};

// Rows that fill a list area `height` units high, plus one; 20 without a height.
int appsPageSizeFor(double height);

// Today's applications and websites, a page at a time, with a filter. A page
// that arrives after a reset or a filter change is dropped.
class AppsCubit final : public Cubit<AppsState> {
  Q_OBJECT

 public:
  explicit AppsCubit(RemoteActivityRepository& remote, QObject* parent = nullptr);
  ~AppsCubit() override;

  void loadIfNeeded();
  void refresh();
  void loadMore();
  void changeFilter(AppUsageFilter filter);
  void reset();
  void setPageSize(int size);
  [[nodiscard]] int pageSize() const { return pageSize_; }

 private:
  // The first page, or with `next` the one after the last loaded.
  QCoro::Task<> fetch(bool next);

  RemoteActivityRepository& remote_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  int pageSize_ = 20;
  bool inFlight_ = false;
  quint64 generation_ = 0;
};

}  // namespace corvantix
