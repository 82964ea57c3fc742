// "Start at login" as the XDG autostart rules have it, over real files: the
// user's entry written and removed, a system entry hidden for the user only,
// and every written entry valid for desktop-file-validate.
#include "core/desktop/autostart_entry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvantix {
namespace {

class AutostartTest : public ::testing::Test {
 protected:
  QString user() const { return dir.filePath("home/autostart"); }
  QString system() const { return dir.filePath("xdg/autostart"); }
  void systemEntry(const QByteArray& extra) {
    QDir().mkpath(system());
    QFile file(QDir(system()).filePath(AutostartEntry::kFileName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nName=Corvantix Tracker\nExec=corvantix-tracker --autostart\n" +
               extra);
  }
  QByteArray userText() const {
    QFile file(entry.userEntryPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // desktop-file-validate's verdict, when the tool is there.
  void expectValid() const {
    const QString tool = QStandardPaths::findExecutable("desktop-file-validate");
    if (tool.isEmpty()) return;
    QProcess validate;
    validate.start(tool, {entry.userEntryPath()});
    ASSERT_TRUE(validate.waitForFinished(10000));
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAll().toStdString() << userText().toStdString();
  }

  QTemporaryDir dir;
  AutostartEntry entry{user(), {dir.filePath("none/autostart"), system()}};
};

TEST_F(AutostartTest, TheUsersEntryIsWrittenValidAndRemoved) {
  EXPECT_FALSE(entry.isEnabled());
  ASSERT_TRUE(entry.setEnabled(true));
  EXPECT_TRUE(entry.isEnabled());
  EXPECT_TRUE(userText().contains(" --autostart\n"));
  expectValid();
  ASSERT_TRUE(entry.setEnabled(false));
  EXPECT_FALSE(QFile::exists(entry.userEntryPath())) << "nothing left when the system has no entry";
  EXPECT_FALSE(entry.isEnabled());
  EXPECT_TRUE(entry.setEnabled(false)) << "off twice is no failure";
}

TEST_F(AutostartTest, ASystemEntryIsHiddenForThisUserOnlyAndComesBackWhenChosen) {
  struct Case {
    QByteArray systemExtra;
    bool enabledAtStart;
  };
  for (const Case& c :
       {Case{"", true}, Case{"Hidden=true\n", false}, Case{"X-GNOME-Autostart-enabled=false\n", false}}) {
    SCOPED_TRACE(c.systemExtra.toStdString());
    QFile::remove(entry.userEntryPath());
    systemEntry(c.systemExtra);
    EXPECT_EQ(entry.isEnabled(), c.enabledAtStart) << "the administrator's entry decides while the user has none";
    ASSERT_TRUE(entry.setEnabled(false));
    EXPECT_FALSE(entry.isEnabled());
    EXPECT_TRUE(userText().contains("Hidden=true\n")) << "the user's own entry hides the system's";
    expectValid();
    ASSERT_TRUE(entry.setEnabled(true));
    EXPECT_TRUE(entry.isEnabled());
    EXPECT_FALSE(userText().contains("Hidden=true"));
  }
}

TEST(AutostartCommandTest, AProgramNotOnThePathIsStartedByItsFullPath) {
  const QString command = AutostartEntry::command();
  // The test binary is not the corvantix-tracker on the PATH.
  EXPECT_TRUE(command.contains(QLatin1String("shell_test"))) << command.toStdString();
}

}  // namespace
}  // namespace corvantix
