// The Shots tab: the real QML over the real state machine and the picture
// provider, against the stand-in holding screenshots sent the way the app
// sends them.
#include "app_rig.h"
#include "presentation/blocs/screenshots_cubit.h"
#include "standin_screenshots.h"
#include "standin_suite.h"

#include <QQuickWindow>

#include <gtest/gtest.h>

namespace corvantix {
namespace {

using testing::AppRig;
using testing::runToCompletion;
using testing::UiDriver;

class ShotsScreensTest : public testing::StandinSuite {
 protected:
  void open() {
    app = std::make_unique<AppRig>(*standin, AppRig::Options{.signedIn = true});
    ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown("attendancePanel"); }, 10000));
    ASSERT_TRUE(ui().click("navShots"));
    ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown("screenshotsScreen"); }));
  }
  // Screenshots sent for the signed-in user: `count` pictures, three minutes
  // apart, the newest now; the ones in `cut` arrive cut off.
  void upload(int count, const QSet<int>& cut = {}, const QString& prefix = QStringLiteral("shot")) {
    QList<QByteArray> pictures;
    for (int i = 0; i < count; ++i) {
      const QByteArray jpeg = testing::screenLikeJpeg(i + 1, QSize(640, 360));
      pictures << (cut.contains(i) ? jpeg.left(jpeg.size() / 2) : jpeg);
    }
    testing::uploadScreenshotsToStandin(app->registry.get<AttendanceAuthStorage>(), pictures,
                                        QDateTime::currentDateTime(), std::chrono::minutes(3), prefix);
  }
  UiDriver& ui() { return app->ui; }
  ScreenshotsCubit& cubit() { return *app->scope->screenshots(); }
  int tiles() { return ui().findAll("screenshotTile").size(); }
  static int pageRequests() { return requests("GET", "desktop-tracking/screenshots -"); }
  // Scrolls the grid to its end, as a user drags it there.
  void scrollToEnd() {
    QObject* grid = ui().find("screenshotsGrid");
    const double end = grid->property("originY").toDouble() + grid->property("contentHeight").toDouble() -
                       grid->property("height").toDouble();
    grid->setProperty("contentY", std::max(end, grid->property("originY").toDouble()));
  }

  std::unique_ptr<AppRig> app;
};

TEST_F(ShotsScreensTest, PagesLoadAsTheGalleryScrollsAndThePreviewStepsThroughThem) {
  open();
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown("screenshotsEmpty"); }, 10000)) << "no screenshots yet";
  EXPECT_EQ(ui().text("screenshotsCount"), "");

  upload(57, {4});
  ASSERT_TRUE(ui().click("screenshotsEmptyRefresh"));
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown("screenshotsGrid") && tiles() > 0; }, 10000));
  const int pageSize = cubit().pageSize();
  ASSERT_GE(pageSize, 8);
  // The first pages fill the gallery and one more row; then paging waits
  // for the user.
  UiDriver::wait(1500);
  const int shown = static_cast<int>(cubit().state().items.size());
  EXPECT_EQ(shown % pageSize, 0);
  EXPECT_LT(shown, 57);
  EXPECT_EQ(ui().text("screenshotsCount"), QStringLiteral("%1 of 57").arg(shown));
  EXPECT_TRUE(ui().shown("screenshotsScrollForMore"));

  // Thumbnails: the cut-off picture is a broken tile, the others load.
  ASSERT_TRUE(UiDriver::waitFor(
      [&] {
        int ready = 0;
        for (QObject* image : ui().findAll("screenshotThumbnail")) ready += image->property("status").toInt() == 1;
        return ready >= 8;
      },
      10000));
  const auto broken = [&] {
    int count = 0;
    for (QObject* icon : ui().findAll("screenshotBroken")) count += icon->property("visible").toBool();
    return count;
  };
  EXPECT_TRUE(UiDriver::waitFor([&] { return broken() > 0; }, 10000));
  EXPECT_EQ(broken(), 1) << "only the cut-off one";

  // Scrolling to the end, again and again while a page loads, asks for each
  // page once, until none remain.
  const int before = pageRequests();
  for (int i = 0; i < 40 && cubit().state().hasMore; ++i) {
    scrollToEnd();
    UiDriver::wait(30);
    scrollToEnd();
    UiDriver::wait(120);
  }
  ASSERT_TRUE(UiDriver::waitFor([&] { return !cubit().state().hasMore && !cubit().state().isLoadingMore; }, 10000));
  EXPECT_EQ(cubit().state().items.size(), 57u);
  EXPECT_EQ(pageRequests() - before, (57 + pageSize - 1) / pageSize - shown / pageSize) << "each page once";
  EXPECT_EQ(ui().text("screenshotsCount"), "57 of 57");
  EXPECT_FALSE(ui().shown("screenshotsScrollForMore"));

  // The preview of the newest: no previous; Right steps on; the oldest says
  // since when its counts run.
  QMetaObject::invokeMethod(ui().find("screenshotsGrid"), "positionViewAtBeginning");
  ASSERT_TRUE(ui().click("screenshotTile", 0));
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown("screenshotPreview"); }));
  EXPECT_EQ(ui().text("previewPosition"), "1 of 57");
  EXPECT_FALSE(ui().shown("previewPrevious"));
  EXPECT_TRUE(ui().shown("previewNext"));
  ui().key(Qt::Key_Left);
  EXPECT_EQ(ui().text("previewPosition"), "1 of 57");
  ui().key(Qt::Key_Right);
  EXPECT_EQ(ui().text("previewPosition"), "2 of 57");
  EXPECT_EQ(ui().text("previewCaption"), "Since previous screenshot");
  EXPECT_EQ(ui().text("previewKeyboard"), "31") << "the second upload's exact counts";
  EXPECT_EQ(ui().text("previewMouse"), "7");
  EXPECT_TRUE(UiDriver::waitFor([&] { return ui().find("previewImage")->property("status").toInt() == 1; }, 10000));
  ui().find("previewController")->setProperty("index", 56);
  EXPECT_EQ(ui().text("previewPosition"), "57 of 57");
  EXPECT_EQ(ui().text("previewCaption"), "Since tracking started");
  EXPECT_FALSE(ui().shown("previewNext"));
  ui().key(Qt::Key_Right);
  EXPECT_EQ(ui().text("previewPosition"), "57 of 57");

  // Full screen and back: the window follows.
  ASSERT_TRUE(ui().click("previewStage"));
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown("screenshotFullScreen"); }));
  EXPECT_TRUE(UiDriver::waitFor([&] { return app->window.windowStates().testFlag(Qt::WindowFullScreen); }));
  EXPECT_EQ(ui().text("fullScreenTime"), ui().text("previewTime"));
  ui().key(Qt::Key_Escape);
  EXPECT_TRUE(UiDriver::waitFor([&] { return !ui().shown("screenshotFullScreen"); }));
  EXPECT_TRUE(UiDriver::waitFor([&] { return !app->window.windowStates().testFlag(Qt::WindowFullScreen); }));
  EXPECT_TRUE(ui().shown("screenshotPreview")) << "Escape closed only the full-screen view";
  ui().key(Qt::Key_Left);
  EXPECT_EQ(ui().text("previewPosition"), "56 of 57") << "the keys reach the preview again";
  ui().key(Qt::Key_Escape);
  EXPECT_TRUE(UiDriver::waitFor([&] { return !ui().shown("screenshotPreview"); }));

  // Every dialog closed at once (as at sign-out) while full screen: the
  // preview goes with the full-screen view, and the window still leaves
  // full screen.
  ASSERT_TRUE(ui().click("screenshotTile", 0));
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown("screenshotPreview"); }));
  ASSERT_TRUE(ui().click("previewStage"));
  ASSERT_TRUE(UiDriver::waitFor([&] { return app->window.windowStates().testFlag(Qt::WindowFullScreen); }));
  AppNavigator::instance().dismissAll();
  EXPECT_TRUE(UiDriver::waitFor([&] { return !ui().exists("screenshotPreview"); }));
  EXPECT_TRUE(UiDriver::waitFor([&] { return !app->window.windowStates().testFlag(Qt::WindowFullScreen); }));
}

TEST_F(ShotsScreensTest, FailuresKeepTheGalleryAndOnlyTheServersRefusalIsShown) {
  open();
  upload(20, {}, QStringLiteral("failures"));
  ASSERT_TRUE(ui().click("screenshotsRefresh"));
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown("screenshotsGrid") && tiles() > 0; }, 10000));
  UiDriver::wait(1500);  // the pages that fill the gallery
  const std::size_t shown = cubit().state().items.size();

  standin->control({{"fail_next", 1},
                    {"fail_path", "desktop-tracking/screenshots$"},
                    {"fail_status", 403},
                    {"fail_body", R"({"message": "Screenshots are switched off for your team."})"}});
  ASSERT_TRUE(ui().click("screenshotsRefresh"));
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown("screenshotsError"); }, 10000))
      << standin->log().right(1500).toStdString();
  EXPECT_EQ(ui().text("screenshotsError"), "Screenshots are switched off for your team.");
  EXPECT_TRUE(ui().shown("screenshotsGrid"));
  EXPECT_EQ(cubit().state().items.size(), shown);

  standin->control({{"close_next", 3}});
  ASSERT_TRUE(ui().click("screenshotsRefresh"));
  ASSERT_TRUE(UiDriver::waitFor([&] { return cubit().state().status != ScreenshotsStatus::loading; }, 15000));
  EXPECT_FALSE(ui().shown("screenshotsError")) << "a lost connection is the offline chip's to tell";
  EXPECT_TRUE(ui().shown("screenshotsGrid"));
  EXPECT_EQ(cubit().state().items.size(), shown);
  standin->control({{"close_next", 0}, {"fail_path", ""}});

  // Signed out: nothing of it stays for the next user.
  runToCompletion(app->scope->auth()->logout());
  EXPECT_TRUE(UiDriver::waitFor([&] { return cubit().state() == ScreenshotsState{}; }, 10000));
}

}  // namespace
}  // namespace corvantix
