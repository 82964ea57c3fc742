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
  // desktop-file-validate's verdict.
  void expectValid() const {
    const QString tool = QStandardPaths::findExecutable("desktop-file-validate");
    ASSERT_FALSE(tool.isEmpty()) << "desktop-file-validate is not installed";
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

namespace corvantix {
namespace {

// An Exec argument reaches the program as it was: "%" doubled, and inside
// quotes each escape written as the file's string escapes ask.
TEST(AutostartCommandTest, ExecArgumentsAreQuotedAsTheDesktopEntryRulesAsk) {
  struct Case {
    QString path;
    QString exec;
  };
  const Case cases[] = {
      {"/usr/bin/corvantix-tracker", "/usr/bin/corvantix-tracker"},
      {"/opt/100%/tracker", "/opt/100%%/tracker"},
      {"/home/ana/My Apps/tracker", "\"/home/ana/My Apps/tracker\""},
      {"/home/ana/a$b c/tracker", "\"/home/ana/a\\\\$b c/tracker\""},
      {"/home/ana/say \"hi\"/tracker", "\"/home/ana/say \\\\\"hi\\\\\"/tracker\""},
      {"/home/ana/back\\slash/tracker", "\"/home/ana/back\\\\\\\\slash/tracker\""},
  };
  for (const Case& c : cases) EXPECT_EQ(AutostartEntry::execArgument(c.path), c.exec) << c.path.toStdString();
}

}  // namespace
}  // namespace corvantix
