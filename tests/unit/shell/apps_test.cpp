// The apps list's paging and its looks: page sizes, accent colours, and
// pages that arrive late or after a filter change.
#include "core/errors/exceptions.h"
#include "domain/repositories/remote_activity_repository.h"
#include "presentation/apps_view.h"
#include "presentation/blocs/apps_cubit.h"
#include "virtual_clock.h"

#include <gtest/gtest.h>

namespace corvantix {
namespace {

using std::chrono::milliseconds;

// Pages of made-up apps, answered 200 ms later on virtual time.
class SlowApps final : public RemoteActivityRepository {
 public:
  explicit SlowApps(Scheduler& scheduler) : scheduler_(scheduler) {}
  QCoro::Task<AppUsagePage> fetchApps(int page, int pageSize, AppsFilter filter) override {
    ++fetches;
    co_await scheduler_.delay(milliseconds(200));
    if (failNext) {
      failNext = false;
      throw SocketException("connection reset");
    }
    AppUsagePage out;
    const QString kind = filter == AppsFilter::website ? "site" : "app";
    for (int i = 0; i < pageSize; ++i) {
      AppUsageItem item;
      item.identifier = QStringLiteral("%1-%2").arg(kind).arg((page - 1) * pageSize + i + 1);
      out.items.push_back(item);
    }
    out.current = page;
    out.per = pageSize;
    out.total = 50;
    out.hasMore = page * pageSize < 50;
    co_return out;
  }
  QCoro::Task<std::vector<TimelineSlot>> fetchTimeline() override { co_return std::vector<TimelineSlot>{}; }
  QCoro::Task<DesktopActivitySummary> fetchActivity() override { co_return DesktopActivitySummary{}; }
  QCoro::Task<std::vector<SessionStateEntity>> fetchSessionStates() override {
    co_return std::vector<SessionStateEntity>{};
  }

  int fetches = 0;
  bool failNext = false;

 private:
  Scheduler& scheduler_;
};

class AppsCubitTest : public ::testing::Test {
 protected:
  void settle() { clock.advance(milliseconds(500)); }
  testing::VirtualClock clock;
  SlowApps remote{clock};
  AppsCubit apps{remote};
};

TEST_F(AppsCubitTest, PagesLoadOneAtATimeAndAppendInOrder) {
  apps.setPageSize(10);
  apps.loadIfNeeded();
  apps.loadIfNeeded();
  EXPECT_EQ(apps.state().status, AppsStatus::loading);
  settle();
  ASSERT_EQ(apps.state().status, AppsStatus::loaded);
  EXPECT_EQ(apps.state().items.size(), 10u);
  EXPECT_EQ(remote.fetches, 1);

  apps.loadMore();
  apps.loadMore();
  EXPECT_TRUE(apps.state().isLoadingMore);
  settle();
  EXPECT_EQ(remote.fetches, 2) << "a second loadMore while one runs fetches nothing";
  ASSERT_EQ(apps.state().items.size(), 20u);
  EXPECT_EQ(apps.state().items[10].identifier, "app-11");
  EXPECT_EQ(apps.state().currentPage, 2);

  // A failed further page keeps the list and says why.
  remote.failNext = true;
  apps.loadMore();
  settle();
  EXPECT_EQ(apps.state().status, AppsStatus::loaded);
  EXPECT_EQ(apps.state().items.size(), 20u);
  ASSERT_TRUE(apps.state().error.has_value());
  EXPECT_FALSE(apps.state().isLoadingMore);
  apps.loadMore();
  settle();
  EXPECT_EQ(apps.state().items.size(), 30u);
  EXPECT_FALSE(apps.state().error.has_value());
}

TEST_F(AppsCubitTest, APageThatArrivesAfterAFilterChangeOrAResetIsDropped) {
  apps.refresh();
  clock.advance(milliseconds(100));
  apps.changeFilter(AppUsageFilter::website);
  settle();
  ASSERT_EQ(apps.state().status, AppsStatus::loaded);
  for (const AppUsageItem& item : apps.state().items)
    EXPECT_TRUE(item.identifier.startsWith("site")) << "only websites";
  EXPECT_EQ(apps.state().filter, AppUsageFilter::website);

  apps.loadMore();
  clock.advance(milliseconds(100));
  apps.reset();
  settle();
  EXPECT_EQ(apps.state(), AppsState{}) << "the page on its way is not shown after a reset";

  // A failed first page.
  remote.failNext = true;
  apps.loadIfNeeded();
  settle();
  EXPECT_EQ(apps.state().status, AppsStatus::failure);
  EXPECT_EQ(apps.state().error.value_or(""),
            "Couldn't reach the server. Please check your internet connection and try again.");
}

TEST(AppsLooksTest, PageSizesAccentColoursAndProductivity) {
  EXPECT_EQ(appsPageSizeFor(400 - 348), 3);
  EXPECT_EQ(appsPageSizeFor(0), 20);
  EXPECT_EQ(appsPageSizeFor(-40), 20);
  EXPECT_EQ(appsPageSizeFor(48), 2);
  EXPECT_EQ(appsPageSizeFor(100000), 100);

  EXPECT_EQ(appAccentColor("Google Chrome"), QColor("#4285F4"));
  EXPECT_EQ(appAccentColor("Visual Studio Code"), QColor("#0E76C7"));
  EXPECT_EQ(appAccentColor("SLACK.exe"), QColor("#4A154B"));
  const QColor once = appAccentColor("some-unknown-tool");
  EXPECT_EQ(appAccentColor("Some-Unknown-Tool"), once) << "the same identifier, the same colour";
  EXPECT_TRUE(once.isValid());

  EXPECT_EQ(productivityLabel(ProductivityClass::unknown), "Unclassified");
  EXPECT_EQ(productivityLabel(ProductivityClass::unproductive), "Unproductive");
}

TEST(AppsLooksTest, TheModelAppendsPagesAndClampsThePercent) {
  AppsListModel model;
  AppUsageItem item;
  item.identifier = "code";
  item.title = "  ";
  item.percentOfDay = 130;
  item.focusSeconds = 3661;
  std::vector<AppUsageItem> items{item};
  model.sync(items);
  ASSERT_EQ(model.rowCount(), 1);
  const QModelIndex first = model.index(0);
  EXPECT_EQ(model.data(first, AppsListModel::Name).toString(), "code") << "a blank title shows the identifier";
  EXPECT_EQ(model.data(first, AppsListModel::Initial).toString(), "C");
  EXPECT_EQ(model.data(first, AppsListModel::Percent).toInt(), 100);
  EXPECT_EQ(model.data(first, AppsListModel::Duration).toString(), "1h 1m 1s");

  int inserted = 0;
  int resets = 0;
  QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&] { ++inserted; });
  QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
  item.identifier = "figma";
  item.title = "";
  items.push_back(item);
  model.sync(items);
  EXPECT_EQ(inserted, 1);
  EXPECT_EQ(resets, 0) << "a new page adds rows; the old ones stay";
  model.sync({item});
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(model.rowCount(), 1);
}

}  // namespace
}  // namespace corvantix
