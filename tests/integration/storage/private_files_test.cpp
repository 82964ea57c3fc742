// What the tracker keeps about its user is private whatever the umask: the
// folders 0700, the databases with their journals, the preferences 0600;
// files left with wider modes by earlier versions are tightened at start.
#include "core/settings/settings_preferences_store.h"
#include "data/datasources/local/app_paths.h"
#include "data/datasources/local/database_manager.h"
#include "data/datasources/local/task_dao.h"
#include "task_runner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace corvantix {
namespace {

using testing::runToCompletion;

unsigned modeOf(const QString& path) {
  struct stat info {};
  if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

void writeWithMode(const QString& path, unsigned mode) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("x");
  file.close();
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// Every test runs with the most permissive umask.
class PrivateFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    previous = ::umask(0);
  }
  void TearDown() override { ::umask(previous); }

  QTemporaryDir dir;
  mode_t previous = 0;
};

TEST_F(PrivateFilesTest, TheDataFolderAndADatabaseWithItsJournalsAreTheUsersAlone) {
  const AppPaths paths = AppPaths::resolveAt(dir.filePath("data/app"));
  EXPECT_EQ(modeOf(paths.rootDir), 0700u);
  EXPECT_EQ(modeOf(paths.screenshotsDir), 0700u);
  {
    auto manager = runToCompletion(DatabaseManager::create(paths, QStringLiteral("u1")));
    TaskDao tasks(*manager);
    runToCompletion(tasks.insert(TaskModel{"t", "Task", "open", "2026-12-15T09:00:00Z"}));
    const QStringList files = QDir(paths.rootDir).entryList({"tracker_u1.db*"}, QDir::Files);
    ASSERT_GE(files.size(), 2) << "the database and its write-ahead log while open: " << files.join(' ').toStdString();
    for (const QString& name : files)
      EXPECT_EQ(modeOf(QDir(paths.rootDir).filePath(name)), 0600u) << name.toStdString();
    runToCompletion(manager->close());
  }
  EXPECT_EQ(modeOf(paths.dbPathForUser(QStringLiteral("u1"))), 0600u);
}

TEST_F(PrivateFilesTest, WhatEarlierVersionsLeftOpenIsTightenedAtStart) {
  const QString root = dir.filePath("app");
  ASSERT_TRUE(QDir().mkpath(root + "/screenshots"));
  ASSERT_EQ(::chmod(QFile::encodeName(root).constData(), 0755), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(root + "/screenshots").constData(), 0777), 0);
  const QStringList files = {root + "/tracker_u1.db", root + "/tracker_u1.db-wal", root + "/tracker.db-journal",
                             root + "/screenshots/a.jpg"};
  for (const QString& file : files) writeWithMode(file, 0644);
  writeWithMode(root + "/screenshots/b.jpg", 0666);

  const AppPaths paths = AppPaths::resolveAt(root);
  EXPECT_EQ(modeOf(paths.rootDir), 0700u);
  EXPECT_EQ(modeOf(paths.screenshotsDir), 0700u);
  for (const QString& file : files) EXPECT_EQ(modeOf(file), 0600u) << file.toStdString();
  EXPECT_EQ(modeOf(root + "/screenshots/b.jpg"), 0600u);
}

TEST_F(PrivateFilesTest, ThePreferencesStayPrivateAcrossWrites) {
  const QString folder = dir.filePath("config/Corvantix");
  const QString path = folder + "/CorvantixTracker.ini";
  {
    SettingsPreferencesStore store(path);
    store.setString("token_hint", "kept");
  }
  EXPECT_EQ(modeOf(folder), 0700u);
  EXPECT_EQ(modeOf(path), 0600u) << "a new file";

  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
  SettingsPreferencesStore reopened(path);
  reopened.setBool("again", true);
  EXPECT_EQ(modeOf(path), 0600u) << "an existing file, rewritten";
  EXPECT_EQ(modeOf(folder), 0700u);
  EXPECT_EQ(reopened.getString("token_hint"), "kept");
}

}  // namespace
}  // namespace corvantix
