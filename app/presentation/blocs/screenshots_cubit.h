#pragma once

#include "core/state/cubit.h"
#include "domain/entities/desktop_tracking_models.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <vector>

namespace corvantix {

class RemoteScreenshotRepository;

enum class ScreenshotsStatus { initial, loading, loaded, failure };

struct ScreenshotsState {
  ScreenshotsStatus status = ScreenshotsStatus::initial;
  std::vector<RemoteScreenshotEntity> items;
  qint64 screenshotCount = 0;
  qint64 total = 0;
  qint64 currentPage = 0;
  bool hasMore = false;
  bool isLoadingMore = false;
  std::optional<QString> error;
  friend bool operator==(const ScreenshotsState&, const ScreenshotsState&) = default;
};

// What makes two listed screenshots the same capture: the client's capture
// id, or for one without it (uploaded by something other than this app) the
// service's own id, so such screenshots are never folded into one.
QString screenshotIdentity(const RemoteScreenshotEntity& shot);

// `items` followed by `more`, in order, each capture once (the first stays).
std::vector<RemoteScreenshotEntity> withoutRepeatedCaptures(std::vector<RemoteScreenshotEntity> items,
                                                            std::vector<RemoteScreenshotEntity> more);

// The page size that fills a gallery `width` × `height` units large: four
// tiles a row with 8-unit gaps, tiles 0.72 as wide as tall, the rows in
// view plus one; 20 without an area; never more than 100.
int screenshotsPageSizeFor(double width, double height);

// The user's screenshots as the service holds them, a page at a time. One
// request at a time: a refresh or a further page asked for meanwhile is
// dropped, not queued.
class ScreenshotsCubit final : public Cubit<ScreenshotsState> {
  Q_OBJECT

 public:
  explicit ScreenshotsCubit(RemoteScreenshotRepository& remote, QObject* parent = nullptr);
  ~ScreenshotsCubit() override;

  // Page 1 again; `silent` keeps what is shown until it arrives.
  void refresh(bool silent);
  void loadMore();
  // Takes effect with the next first page: further pages keep the size of
  // the pages already loaded, since a page's place depends on its size.
  void setPageSize(int size);
  [[nodiscard]] int pageSize() const { return pageSize_; }
  // Signed out: nothing shown, and an answer still on its way is dropped.
  void reset();

 private:
  QCoro::Task<> fetch(bool next);

  RemoteScreenshotRepository& remote_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  int pageSize_ = 20;
  // The size the shown pages were loaded with.
  int loadedPageSize_ = 20;
  bool inFlight_ = false;
  quint64 generation_ = 0;
};

}  // namespace corvantix
