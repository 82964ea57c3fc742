#include "infrastructure/single_instance_guard.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace corvantix {
namespace {

class RecordingFocuser : public WindowFocuser {
 public:
  explicit RecordingFocuser(std::vector<qint64>& pids) : pids_(pids) {}
  void focusWindowOfProcess(qint64 pid) override { pids_.push_back(pid); }

 private:
  std::vector<qint64>& pids_;
};

class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  void TearDown() override {
    if (holder.state() != QProcess::NotRunning) {
      holder.kill();
      holder.waitForFinished();
    }
  }

  QString lockPath() const { return dir.filePath(QStringLiteral("corvantix_tracker.lock")); }

  // Starts another real process that takes the lock (and listens on the
  // instance channel in `channelFolder`, when given).
  void startHolder(const QString& channelFolder = {}) {
    QStringList arguments{lockPath()};
    if (!channelFolder.isEmpty()) arguments << channelFolder;
    holder.start(QCoreApplication::applicationDirPath() + QStringLiteral("/lock_holder"), arguments);
    ASSERT_TRUE(holder.waitForStarted());
    ASSERT_TRUE(holder.waitForReadyRead(5000));
    ASSERT_EQ(holder.readLine().trimmed(), QByteArray("locked"));
  }

  std::unique_ptr<LockFileSingleInstanceGuard> guard(const QString& channelFolder = {}) {
    return std::make_unique<LockFileSingleInstanceGuard>(
        lockPath(), std::make_unique<RecordingFocuser>(focused),
        channelFolder.isEmpty() ? nullptr : std::make_unique<InstanceChannel>(channelFolder));
  }
  // The holder's next line of output within `ms`, or "<nothing>".
  QByteArray holderSays(int ms = 3000) {
    if (!holder.canReadLine() && !holder.waitForReadyRead(ms)) return "<nothing>";
    return holder.readLine().trimmed();
  }

  QByteArray lockFileContents() const {
    QFile file(lockPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
  }

  QTemporaryDir dir;
  QProcess holder;
  std::vector<qint64> focused;
};

TEST_F(SingleInstanceTest, SecondProcessIsRefusedAndFocusesTheFirst) {
  startHolder();
  EXPECT_EQ(lockFileContents(), QByteArray::number(holder.processId()));
  auto second = guard();
  EXPECT_FALSE(second->tryAcquire());
  EXPECT_FALSE(second->holdsLock());
  second->focusExistingInstance();
  EXPECT_EQ(focused, std::vector<qint64>{holder.processId()});
}

TEST_F(SingleInstanceTest, LockOfAKilledProcessDoesNotBlockTheNextStart) {
  startHolder();
  ::kill(static_cast<pid_t>(holder.processId()), SIGKILL);
  ASSERT_TRUE(holder.waitForFinished());
  ASSERT_TRUE(QFile::exists(lockPath()));

  auto next = guard();
  EXPECT_TRUE(next->tryAcquire());
  EXPECT_TRUE(next->holdsLock());
  EXPECT_EQ(lockFileContents(), QByteArray::number(static_cast<qint64>(::getpid())));

  // Held by this process now: another process is refused until release.
  holder.start(QCoreApplication::applicationDirPath() + QStringLiteral("/lock_holder"), {lockPath()});
  ASSERT_TRUE(holder.waitForFinished(5000));
  EXPECT_EQ(holder.readAll().trimmed(), QByteArray("refused"));
  next->release();
  EXPECT_FALSE(next->holdsLock());
  EXPECT_TRUE(QFile::exists(lockPath())) << "the file stays on disk";
  startHolder();
}

TEST_F(SingleInstanceTest, DamagedOrMissingPidFocusesNothing) {
  for (const QByteArray& contents : {QByteArray(""), QByteArray("not a pid"), QByteArray("-5"), QByteArray("12abc")}) {
    QFile file(lockPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
    file.close();
    guard()->focusExistingInstance();
  }
  QFile::remove(lockPath());
  guard()->focusExistingInstance();
  EXPECT_TRUE(focused.empty());

  QFile file(lockPath());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(" 4242\n");
  file.close();
  guard()->focusExistingInstance();
  EXPECT_EQ(focused, std::vector<qint64>{4242});
}

TEST_F(SingleInstanceTest, UnusableLockFileLetsTheInstanceRunWithoutALock) {
  // A folder that does not exist, and a symbolic link planted at the lock
  // path: neither is opened or written, and the instance still runs.
  LockFileSingleInstanceGuard missingFolder(dir.filePath(QStringLiteral("no/such/folder/x.lock")), nullptr);
  EXPECT_TRUE(missingFolder.tryAcquire());
  EXPECT_FALSE(missingFolder.holdsLock());

  const QString victim = dir.filePath(QStringLiteral("victim.txt"));
  QFile v(victim);
  ASSERT_TRUE(v.open(QIODevice::WriteOnly));
  v.write("precious");
  v.close();
  ASSERT_TRUE(QFile::link(victim, lockPath()));
  auto viaLink = guard();
  EXPECT_TRUE(viaLink->tryAcquire());
  EXPECT_FALSE(viaLink->holdsLock());
  QFile check(victim);
  ASSERT_TRUE(check.open(QIODevice::ReadOnly));
  EXPECT_EQ(check.readAll(), QByteArray("precious"));
}

}  // namespace
}  // namespace corvantix

namespace corvantix {
namespace {

TEST_F(SingleInstanceTest, ASecondStartAsksTheFirstForItsWindowThroughTheChannel) {
  const QString folder = dir.filePath(QStringLiteral("channel"));
  startHolder(folder);
  EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ExeOther), QFile::Permissions());
  auto second = guard(folder);
  EXPECT_FALSE(second->tryAcquire());
  second->focusExistingInstance();
  EXPECT_EQ(holderSays(), "shown");
  EXPECT_TRUE(focused.empty()) << "the channel answered: no focusing by process id";

  // A killed instance leaves its socket behind; the next one replaces it.
  holder.kill();
  holder.waitForFinished();
  ASSERT_TRUE(QFileInfo::exists(InstanceChannel(folder).socketPath()));
  EXPECT_FALSE(InstanceChannel(folder).askToShow()) << "nobody listens on a stale socket";
  startHolder(folder);
  guard(folder)->focusExistingInstance();
  EXPECT_EQ(holderSays(), "shown");
  EXPECT_TRUE(focused.empty());
}

TEST_F(SingleInstanceTest, AChannelFolderOthersCanReachOrASilentChannelFallsBackToTheProcessId) {
  const QString open = dir.filePath(QStringLiteral("open"));
  ASSERT_TRUE(QDir().mkpath(open));
  ASSERT_TRUE(QFile::setPermissions(
      open, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
  const QString privateFolder = dir.filePath(QStringLiteral("private"));
  ASSERT_TRUE(QDir().mkpath(privateFolder));
  ASSERT_TRUE(QFile::setPermissions(privateFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  const QString link = dir.filePath(QStringLiteral("link"));
  ASSERT_TRUE(QFile::link(privateFolder, link));

  for (const QString& folder : {open, link}) {
    InstanceChannel channel(folder);
    EXPECT_FALSE(channel.listen()) << folder.toStdString();
    EXPECT_FALSE(channel.askToShow()) << folder.toStdString();
  }

  // The holder listens on a refused folder: the second start focuses it by
  // process id instead.
  startHolder(open);
  auto second = guard(open);
  EXPECT_FALSE(second->tryAcquire());
  second->focusExistingInstance();
  EXPECT_EQ(focused, std::vector<qint64>{holder.processId()});
  EXPECT_EQ(holderSays(300), "<nothing>");

  // Something listens on the socket but never answers.
  focused.clear();
  QLocalServer silent;
  ASSERT_TRUE(silent.listen(InstanceChannel(privateFolder).socketPath()));
  guard(privateFolder)->focusExistingInstance();
  EXPECT_EQ(focused, std::vector<qint64>{holder.processId()});
}

// Two users of one computer, each starting the program the way a real start
// does (its own lock and channel), with no runtime folder so that both use
// the shared temporary folder. Each user's lock is theirs alone: a lock left
// or held by one user neither lets the other run twice nor refuses them.
class TwoUsersTest : public ::testing::Test {
 protected:
  static constexpr uid_t kFirst = 40001;
  static constexpr uid_t kSecond = 40002;

  void SetUp() override {
    if (::getuid() != 0) GTEST_SKIP() << "needs root to start processes as two other users";
    ASSERT_TRUE(tmp.isValid());
    // A temporary folder like /tmp: everyone may write, only owners delete.
    ASSERT_EQ(::chmod(QFile::encodeName(tmp.path()).constData(), 01777), 0);
    // The helper and its libraries where the other users can run them (the
    // build folder may be in a home only root may enter).
    const QDir bin(tmp.filePath("bin"));
    ASSERT_TRUE(QDir().mkpath(bin.path()));
    for (const char* name : {"lock_holder", "libcorvantix-app.so", "libcorvantix-engine.so"}) {
      const QString from = QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name));
      ASSERT_TRUE(QFile::copy(from, bin.filePath(QLatin1String(name)))) << name;
    }
    ASSERT_EQ(::chmod(QFile::encodeName(tmp.path() + "/bin").constData(), 0755), 0);
  }
  void TearDown() override {
    for (auto& process : processes) {
      if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished();
      }
    }
  }

  // Starts the program's lock as `uid`; its first line ("locked" or
  // "refused") is returned, and a process that locked keeps holding.
  QByteArray startAs(uid_t uid) {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.remove(QStringLiteral("XDG_CACHE_HOME"));
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    env.insert(QStringLiteral("HOME"), homeOf(uid));
    process->setProcessEnvironment(env);
    process->start(tmp.filePath(QStringLiteral("bin/lock_holder")),
                   {QStringLiteral("--uid"), QString::number(uid), QStringLiteral("--default")});
    if (!process->waitForStarted() || !process->waitForReadyRead(5000)) return "<nothing>";
    const QByteArray said = process->readLine().trimmed();
    processes.push_back(std::move(process));
    return said;
  }
  // A home folder of the user's own.
  QString homeOf(uid_t uid) {
    const QString home = tmp.filePath(QStringLiteral("home-%1").arg(uid));
    QDir().mkpath(home);
    EXPECT_EQ(::chown(QFile::encodeName(home).constData(), uid, uid), 0);
    return home;
  }
  void killAll() {
    for (auto& process : processes) {
      process->kill();
      process->waitForFinished();
    }
    processes.clear();
  }

  QTemporaryDir tmp;
  std::vector<std::unique_ptr<QProcess>> processes;
};

TEST_F(TwoUsersTest, ALockLeftOrHeldByAnotherUserNeitherDoublesNorRefusesThisUsersTracker) {
  // The first user's tracker ran and was killed: its files stay behind.
  ASSERT_EQ(startAs(kFirst), "locked");
  killAll();
  EXPECT_EQ(startAs(kSecond), "locked");
  EXPECT_EQ(startAs(kSecond), "refused") << "the second user's tracker must not run twice";
  killAll();

  // The first user's tracker runs: the second user's only tracker runs too,
  // and still runs once.
  ASSERT_EQ(startAs(kFirst), "locked");
  EXPECT_EQ(startAs(kSecond), "locked");
  EXPECT_EQ(startAs(kSecond), "refused");
  EXPECT_EQ(startAs(kFirst), "refused");
  killAll();
}

TEST_F(TwoUsersTest, ANameTakenByAnotherUserInTheTemporaryFolderStillGivesALock) {
  // The first user made the folder the second user's tracker would use.
  const QString taken = tmp.filePath(QStringLiteral("corvantix-tracker-%1").arg(kSecond));
  ASSERT_TRUE(QDir().mkpath(taken));
  ASSERT_EQ(::chown(QFile::encodeName(taken).constData(), kFirst, kFirst), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(taken).constData(), 0700), 0);
  EXPECT_EQ(startAs(kSecond), "locked");
  EXPECT_EQ(startAs(kSecond), "refused") << "with the name taken, the second user's tracker ran without a lock";
}

TEST(InstanceChannelTest, ARequestBeforeTheHandlerIsKeptForIt) {
  QTemporaryDir dir;
  InstanceChannel channel(dir.filePath(QStringLiteral("c")));
  ASSERT_TRUE(channel.listen());
  // Asked from another thread: this one's loop answers.
  std::atomic<bool> answered = false;
  std::thread asker([&] { answered = InstanceChannel(dir.filePath(QStringLiteral("c"))).askToShow(); });
  QDeadlineTimer deadline(5000);
  while (!answered && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  asker.join();
  EXPECT_TRUE(answered);
  int shown = 0;
  channel.setShowHandler([&shown] { ++shown; });
  EXPECT_EQ(shown, 1);
  channel.setShowHandler([&shown] { ++shown; });
  EXPECT_EQ(shown, 1) << "a kept request runs once";
}

}  // namespace
}  // namespace corvantix
