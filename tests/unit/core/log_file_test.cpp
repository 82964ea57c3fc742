// The support log: every line in a private file, kept to five files of a
// few MiB by rotation.
#include "core/logging/log_file.h"
#include "core/logging/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace corvantix {
namespace {

mode_t modeOf(const QString& path) {
  struct stat info {};
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
}

QByteArray contentsOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(LogFileTest, LinesGoToAPrivateFileThatRotatesIntoFiveAtMost) {
  QTemporaryDir dir;
  const QString folder = dir.filePath("state/CorvantixTracker/log");
  ASSERT_TRUE(LogFile::install(folder));
  EXPECT_FALSE(LogFile::install(folder)) << "installed once";
  qCInfo(lcStartup) << "first line";
  const QString current = QDir(folder).filePath(LogFile::kFileName);
  EXPECT_TRUE(contentsOf(current).contains(" info Startup: first line\n")) << contentsOf(current).toStdString();
  EXPECT_EQ(modeOf(folder), 0700u);
  EXPECT_EQ(modeOf(current), 0600u);

  // Six files' worth of lines: the oldest are gone, five files stay, none
  // much over the limit, the newest line in the current file.
  const QByteArray filler(1000, 'x');
  const int lines = static_cast<int>(LogFile::kMaxBytes * (LogFile::kFiles + 1) / 1000);
  for (int i = 0; i < lines; ++i) qCInfo(lcStartup).noquote() << i << filler;
  qCWarning(lcStartup) << "last line";
  LogFile::uninstall();
  qCInfo(lcStartup) << "after uninstall";

  const QStringList files = QDir(folder).entryList(QDir::Files);
  EXPECT_EQ(files.size(), LogFile::kFiles) << files.join(' ').toStdString();
  for (const QString& name : files) {
    EXPECT_LE(QFileInfo(QDir(folder).filePath(name)).size(), LogFile::kMaxBytes + 2000) << name.toStdString();
    EXPECT_EQ(modeOf(QDir(folder).filePath(name)), 0600u) << name.toStdString();
  }
  const QByteArray newest = contentsOf(current);
  EXPECT_TRUE(newest.contains("warning Startup: last line"));
  EXPECT_FALSE(newest.contains("after uninstall"));
  EXPECT_FALSE(contentsOf(QDir(folder).filePath(QString(LogFile::kFileName) + ".4")).contains(" 0 xxx"))
      << "the first lines went with the oldest file";
}

}  // namespace
}  // namespace corvantix
