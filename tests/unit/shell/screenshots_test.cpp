// The gallery's paging: page sizes from the area, captures shown once, and
// failures that keep what is shown.
#include "core/errors/exceptions.h"
#include "domain/repositories/remote_activity_repository.h"
#include "presentation/blocs/screenshots_cubit.h"
#include "virtual_clock.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace corvantix {
namespace {

using std::chrono::milliseconds;

RemoteScreenshotEntity shot(qint64 id, QString captureId) {
  RemoteScreenshotEntity s;
  s.id = id;
  s.clientCaptureId = std::move(captureId);
  s.url = QStringLiteral("http://127.0.0.1/shots/%1").arg(id);
  return s;
}

// A day of `count` screenshots, pages answered 200 ms later on virtual time;
// a queued failure is thrown instead of the next page.
class SlowShots final : public RemoteScreenshotRepository {
 public:
  explicit SlowShots(Scheduler& scheduler) : scheduler_(scheduler) {}
  QCoro::Task<RemoteScreenshotPage> getScreenshots(int page, int pageSize) override {
    asked.push_back({page, pageSize});
    co_await scheduler_.delay(milliseconds(200));
    if (!failures.empty()) {
      const std::function<void()> fail = failures.front();
      failures.pop_front();
      fail();
    }
    RemoteScreenshotPage out;
    for (int i = (page - 1) * pageSize; i < count && i < page * pageSize; ++i) {
      out.items.push_back(shot(i + 1, QStringLiteral("capture-%1").arg(i + 1)));
    }
    if (repeatFirstOnPage2 && page == 2 && !out.items.empty()) out.items.front().clientCaptureId = "capture-1";
    out.screenshotCount = count;
    out.total = count;
    out.current = page;
    out.per = pageSize;
    out.hasMore = page * pageSize < count;
    co_return out;
  }

  int count = 57;
  bool repeatFirstOnPage2 = false;
  std::vector<std::pair<int, int>> asked;
  std::deque<std::function<void()>> failures;

 private:
  Scheduler& scheduler_;
};

class ScreenshotsCubitTest : public ::testing::Test {
 protected:
  void settle() { clock.advance(milliseconds(500)); }
  testing::VirtualClock clock;
  SlowShots remote{clock};
  ScreenshotsCubit shots{remote};
};

TEST(ScreenshotsPagingTest, PageSizeFollowsTheGalleryArea) {
  struct Case {
    double width, height;
    int size;
  };
  for (const Case& c : {Case{1000, 700, 16}, Case{300, 50, 8}, Case{0, 700, 20}, Case{1000, 0, 20}, Case{20, 700, 20},
                        Case{1000, 1e6, 100}, Case{24, 100, 20}}) {
    EXPECT_EQ(screenshotsPageSizeFor(c.width, c.height), c.size) << c.width << " × " << c.height;
  }
}

TEST(ScreenshotsPagingTest, EachCaptureOnceAndScreenshotsWithoutACaptureIdAllKept) {
  const auto ids = [](const std::vector<RemoteScreenshotEntity>& items) {
    std::vector<qint64> out;
    for (const auto& s : items) out.push_back(s.id);
    return out;
  };
  const auto merged = withoutRepeatedCaptures({shot(1, "a"), shot(2, ""), shot(3, "b"), shot(4, "a")},
                                              {shot(5, "b"), shot(6, ""), shot(2, ""), shot(7, "c")});
  EXPECT_EQ(ids(merged), (std::vector<qint64>{1, 2, 3, 6, 7}))
      << "a repeated capture id keeps the first; shots without one are told apart by the service's id";
}

TEST_F(ScreenshotsCubitTest, PagesAppendOneRequestAtATimeAndCountTheDay) {
  shots.setPageSize(20);
  shots.refresh(false);
  shots.refresh(false);
  shots.loadMore();
  EXPECT_EQ(shots.state().status, ScreenshotsStatus::loading);
  settle();
  EXPECT_EQ(remote.asked, (std::vector<std::pair<int, int>>{{1, 20}})) << "one request while one runs";
  ASSERT_EQ(shots.state().status, ScreenshotsStatus::loaded);
  EXPECT_EQ(shots.state().items.size(), 20u);
  EXPECT_EQ(shots.state().screenshotCount, 57);
  EXPECT_TRUE(shots.state().hasMore);

  // A new size (the window grew) waits for the next first page: page 3 at
  // 100 a page would skip the screenshots 41 to 200.
  shots.loadMore();
  shots.setPageSize(500);
  shots.loadMore();
  EXPECT_TRUE(shots.state().isLoadingMore);
  settle();
  ASSERT_EQ(remote.asked.size(), 2u);
  EXPECT_EQ(remote.asked[1], std::make_pair(2, 20));
  EXPECT_FALSE(shots.state().isLoadingMore);
  ASSERT_EQ(shots.state().items.size(), 40u);
  EXPECT_EQ(shots.state().items[20].id, 21);

  shots.loadMore();
  settle();
  EXPECT_EQ(remote.asked[2], std::make_pair(3, 20));
  EXPECT_EQ(shots.state().items.size(), 57u);
  EXPECT_FALSE(shots.state().hasMore);
  shots.loadMore();
  settle();
  EXPECT_EQ(remote.asked.size(), 3u) << "no further page when none remain";
  shots.refresh(true);
  settle();
  EXPECT_EQ(remote.asked[3], std::make_pair(1, 100)) << "the new size, clamped to 100";
  EXPECT_EQ(shots.state().items.size(), 57u);
}

TEST_F(ScreenshotsCubitTest, ARepeatedCaptureOnTheNextPageIsShownOnce) {
  remote.repeatFirstOnPage2 = true;
  shots.setPageSize(10);
  shots.refresh(false);
  settle();
  shots.loadMore();
  settle();
  ASSERT_EQ(shots.state().items.size(), 19u);
  EXPECT_EQ(shots.state().items[10].id, 12);
}

TEST_F(ScreenshotsCubitTest, FailuresKeepWhatIsShownAndSpeakOnlyForTheServer) {
  // An unreachable service while 40 are shown: they stay, and no text — the
  // offline view says it.
  shots.refresh(false);
  settle();
  shots.loadMore();
  settle();
  ASSERT_EQ(shots.state().items.size(), 40u);
  remote.failures.push_back([] { throw ConnectionTimeoutException("timed out"); });
  shots.refresh(true);
  EXPECT_EQ(shots.state().status, ScreenshotsStatus::loaded) << "a silent refresh keeps the gallery on screen";
  settle();
  EXPECT_EQ(shots.state().status, ScreenshotsStatus::loaded);
  EXPECT_EQ(shots.state().items.size(), 40u);
  EXPECT_FALSE(shots.state().error.has_value());

  // A refused further page: its sentence, the list and the status unchanged.
  remote.failures.push_back([] { throw DesktopTrackingApiException("Too many requests, slow down.", 429); });
  shots.loadMore();
  settle();
  EXPECT_EQ(shots.state().status, ScreenshotsStatus::loaded);
  EXPECT_EQ(shots.state().items.size(), 40u);
  EXPECT_EQ(shots.state().error.value_or(""), "Too many requests, slow down.");
  EXPECT_FALSE(shots.state().isLoadingMore);

  // A loud refresh of an empty gallery refused by the server: failure with its message.
  shots.reset();
  remote.failures.push_back([] { throw DesktopTrackingApiException("Tracking is disabled for you.", 403); });
  shots.refresh(false);
  settle();
  EXPECT_EQ(shots.state().status, ScreenshotsStatus::failure);
  EXPECT_EQ(shots.state().error.value_or(""), "Tracking is disabled for you.");
  shots.refresh(false);
  EXPECT_FALSE(shots.state().error.has_value()) << "a new attempt clears the old sentence";
  settle();
  EXPECT_EQ(shots.state().status, ScreenshotsStatus::loaded);
}

TEST_F(ScreenshotsCubitTest, APageOnItsWayWhenSignedOutIsDropped) {
  shots.refresh(false);
  clock.advance(milliseconds(100));
  shots.reset();
  settle();
  EXPECT_EQ(shots.state(), ScreenshotsState{});
  shots.refresh(false);
  settle();
  EXPECT_EQ(shots.state().items.size(), 20u) << "a new request is not blocked by the dropped one";
}

}  // namespace
}  // namespace corvantix
