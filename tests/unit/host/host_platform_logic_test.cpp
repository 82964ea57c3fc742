#include "browser_url_resolver.h"
#include "input_event_counter_native.h"
#include "linux/desktop_entries.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace corvantix::host {
namespace {

class FakeToolRunner final : public ToolRunner {
 public:
  std::optional<int> run(const QString& program, const QStringList& arguments) override {
    calls << program + " " + arguments.join(' ');
    return results.isEmpty() ? std::optional<int>(0) : results.takeFirst();
  }
  QStringList calls;
  QList<std::optional<int>> results;
};

TEST(PermissionResetTest, ResetsBothServicesAndReportsFailures) {
  FakeToolRunner runner;
  EXPECT_FALSE(resetPrivacyPermissions(std::nullopt, runner));
  EXPECT_TRUE(runner.calls.isEmpty()) << "no identifier: nothing runs";

  EXPECT_TRUE(resetPrivacyPermissions(QStringLiteral("com.corvantix.tracker"), runner));
  EXPECT_EQ(runner.calls, (QStringList{"/usr/bin/tccutil reset Accessibility com.corvantix.tracker",
                                       "/usr/bin/tccutil reset ScreenCapture com.corvantix.tracker"}));
  runner.calls.clear();
  runner.results = {std::nullopt, 0};  // the first cannot start; the second still runs
  EXPECT_FALSE(resetPrivacyPermissions(QStringLiteral("x"), runner));
  EXPECT_EQ(runner.calls.size(), 2);
  runner.results = {0, 1};
  EXPECT_FALSE(resetPrivacyPermissions(QStringLiteral("x"), runner));

  EXPECT_EQ(privacySettingsUrl(PrivacyPane::ScreenRecording, 14),
            "x-apple.systempreferences:com.apple.settings.PrivacySecurity.extension?Privacy_ScreenCapture");
  EXPECT_EQ(privacySettingsUrl(PrivacyPane::Accessibility, 12),
            "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility");
}

TEST(InputEventCounterNativeTest, SnapshotsNeverLoseOrDoubleCountAPress) {
  InputEventCounterNative& counter = InputEventCounterNative::instance();
  counter.resetAll();
  std::atomic<bool> done{false};
  std::thread presser([&] {
    for (int i = 0; i < 200000; ++i) {
      counter.countKey();
      if (i % 2 == 0) counter.countMouseButton();
    }
    done = true;
  });
  CounterPair snapped;
  while (!done) {
    const CounterPair s = counter.snapshotInterval();
    snapped.keyboard += s.keyboard;
    snapped.mouse += s.mouse;
  }
  presser.join();
  const CounterPair rest = counter.snapshotInterval();
  EXPECT_EQ(snapped.keyboard + rest.keyboard, 200000);
  EXPECT_EQ(snapped.mouse + rest.mouse, 100000);
  EXPECT_EQ(counter.totals().keyboard, 200000) << "snapshots leave the totals alone";
  EXPECT_EQ(counter.snapshotInterval().keyboard, 0);
  counter.resetAll();
  EXPECT_EQ(counter.totals().mouse, 0);
}

TEST(DesktopEntriesTest, NamesComeFromWmClassOrFileName) {
  QTemporaryDir dir;
  const auto write = [&](const QString& name, const QByteArray& text) {
    QFile f(QDir(dir.path()).filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  };
  write("firefox-esr.desktop",
        "[Desktop Entry]\nName=Firefox ESR\nStartupWMClass=Firefox-esr\n[Desktop Action new]\nName=New Window\n");
  write("org.gnome.gedit.desktop", "[Desktop Entry]\nName=Text Editor\n");
  write("broken.desktop", "no groups at all\n");
  const auto entries = linux_x11::DesktopEntries::loadFrom({dir.path()});
  EXPECT_EQ(entries.nameFor({"firefox-esr"}), "Firefox ESR");
  EXPECT_EQ(entries.nameFor({"", "ORG.GNOME.GEDIT"}), "Text Editor");
  EXPECT_EQ(entries.nameFor({"Xmessage", "writer"}), "");
}

}  // namespace
}  // namespace corvantix::host
