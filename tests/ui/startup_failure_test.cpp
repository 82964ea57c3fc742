#include "app_process.h"
#include "core/errors/exceptions.h"
#include "data/datasources/platform/platform_channel.h"
#include "fake_channel_host.h"
#include "presentation/root_view.h"
#include "task_runner.h"

#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvantix {
namespace {

QString textOf(QObject* root, const char* objectName) {
  QObject* found = root->findChild<QObject*>(QString::fromLatin1(objectName));
  return found ? found->property("text").toString() : QStringLiteral("<missing %1>").arg(QLatin1String(objectName));
}

class FailingDependencies : public AppProcess {
 public:
  using AppProcess::AppProcess;
  QCoro::Task<> configureDependencies() override {
    throw AppException(QStringLiteral("database file is damaged"));
    co_return;
  }
};

QStringList g_log;
void capture(QtMsgType, const QMessageLogContext& context, const QString& message) {
  g_log << QString::fromUtf8(context.category) + QLatin1String(": ") + message;
}

class StartupFailureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The single-instance lock goes to this test's own temporary folder.
    ASSERT_TRUE(tmp.isValid());
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    // Settings and databases go there too.
    qputenv("XDG_DATA_HOME", QFile::encodeName(tmp.filePath("data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(tmp.filePath("config")));
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The host's end of the channel, as the real host would provide it.
    static testing::FakeChannelHost host;
    static const bool installed = [] {
      PlatformServices::install(host.appEnd());
      return true;
    }();
    (void)installed;
  }
  QTemporaryDir tmp;
  QQmlEngine engine;
  QQuickWindow window;
};

TEST_F(StartupFailureTest, ThrowingConfigureDependenciesShowsTheFailureScreenAndLogs) {
  FailingDependencies process(engine, window);
  g_log.clear();
  const auto previous = qInstallMessageHandler(capture);
  testing::runToCompletion(process.start());
  qInstallMessageHandler(previous);

  EXPECT_TRUE(g_log.contains(QStringLiteral("Startup: startup failed: database file is damaged")))
      << g_log.join('\n').toStdString();
  EXPECT_TRUE(window.isVisible());
  QQuickItem* item = window.contentItem()->childItems().value(0);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->objectName(), QStringLiteral("startupFailureApp"));
  EXPECT_EQ(textOf(item, "startupFailureTitle"), QStringLiteral("Corvantix Tracker could not start"));
  EXPECT_EQ(textOf(item, "startupFailureError"), QStringLiteral("database file is damaged"));
  EXPECT_EQ(textOf(item, "startupFailureHint"), QStringLiteral("Please send this message to your IT administrator."));
  EXPECT_EQ(window.contentItem()->childItems().size(), 1) << "no main view behind the failure screen";
}

TEST_F(StartupFailureTest, SuccessfulStartShowsTheRootWindow) {
  AppProcess process(engine, window);
  testing::runToCompletion(process.start());
  ASSERT_EQ(window.contentItem()->childItems().size(), 1);
  EXPECT_EQ(window.contentItem()->childItems().front()->objectName(), QStringLiteral("tickwardenApp"));
  EXPECT_EQ(window.title(), QStringLiteral("Corvantix Tracker"));
}

TEST_F(StartupFailureTest, DamagedDatabaseShowsAReadableFailureAndIsLeftAsItWas) {
  const QString folder = tmp.filePath("data/CorvantixTracker");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QByteArray garbage = QByteArray("these bytes are not a database ").repeated(200);
  QFile file(folder + "/tracker_anonymous.db");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(garbage);
  file.close();

  AppProcess process(engine, window);
  testing::runToCompletion(process.start());

  QQuickItem* item = window.contentItem()->childItems().value(0);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->objectName(), QStringLiteral("startupFailureApp"));
  const QString error = textOf(item, "startupFailureError");
  EXPECT_TRUE(error.contains("tracker_anonymous.db")) << error.toStdString();
  EXPECT_TRUE(error.contains("cannot be read")) << error.toStdString();
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), garbage) << "the damaged file must stay as it was";
}

TEST_F(StartupFailureTest, AScreenThatCannotBeBuiltShowsTheReadableErrorInstead) {
  RootView view(engine, window);
  EXPECT_FALSE(view.show(QStringLiteral("NoSuchScreen.qml")));
  ASSERT_NE(view.currentItem(), nullptr);
  EXPECT_EQ(view.currentItem()->objectName(), QStringLiteral("startupFailureScreen"));
  EXPECT_TRUE(textOf(view.currentItem(), "startupFailureError").contains(QStringLiteral("NoSuchScreen.qml")));

  // The same inside a screen: a nested element that fails to load.
  QQmlComponent component(&engine);
  component.setData(
      "import QtQuick\nimport Corvantix.App\nSafeLoader { width: 200; height: 100; source: 'Broken.qml' }",
      QUrl(QStringLiteral("file:///nowhere/host.qml")));
  std::unique_ptr<QObject> holder(component.create());
  ASSERT_NE(holder, nullptr) << component.errorString().toStdString();
  EXPECT_TRUE(holder->property("failed").toBool());
  auto* screen = holder->findChild<QObject*>(QStringLiteral("startupFailureScreen"));
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->property("visible").toBool());
  EXPECT_TRUE(textOf(screen, "startupFailureError").contains(QStringLiteral("Broken.qml")));
}

}  // namespace
}  // namespace corvantix
