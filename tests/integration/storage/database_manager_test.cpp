#include "data/datasources/local/database_manager.h"
#include "core/errors/exceptions.h"
#include "data/datasources/local/schema.h"
#include "data/datasources/local/screenshot_dao.h"
#include "data/datasources/local/sql.h"
#include "data/datasources/local/task_dao.h"
#include "data/datasources/local/user_session_switcher.h"
#include "task_runner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace corvantix {
namespace {

using testing::runToCompletion;

// Every table's columns (name, type, not-null, default, primary key) and
// references, as text, for comparing two schemas.
QStringList describeSchema(const QSqlDatabase& db) {
  QStringList lines;
  for (const auto& table : sqlRows(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
    const QString name = table.value("name").toString();
    lines << "table " + name;
    for (const auto& column : sqlRows(db, "SELECT * FROM pragma_table_info(?)", {name})) {
      lines << QStringLiteral("  %1 %2 notnull=%3 default=%4 pk=%5")
                   .arg(column.value("name").toString(), column.value("type").toString(),
                        column.value("notnull").toString(),
                        column.value("dflt_value").isNull() ? "NULL" : column.value("dflt_value").toString(),
                        column.value("pk").toString());
    }
    for (const auto& ref : sqlRows(db, "SELECT * FROM pragma_foreign_key_list(?)", {name})) {
      lines << QStringLiteral("  ref %1 -> %2(%3) on delete %4")
                   .arg(ref.value("from").toString(), ref.value("table").toString(), ref.value("to").toString(),
                        ref.value("on_delete").toString());
    }
  }
  return lines;
}

// Writes a database file at schema `version` the way an earlier release did.
void writeDatabaseAtVersion(const QString& path, int version, const std::function<void(QSqlDatabase&)>& fill = {}) {
  const QString name = "fixture-" + QString::number(version) + path;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
    db.setDatabaseName(path);
    ASSERT_TRUE(db.open());
    for (int step = 1; step <= version; ++step) {
      for (const QString& statement : schemaMigrations()[step - 1]) sqlExec(db, statement);
    }
    sqlExec(db, QStringLiteral("PRAGMA user_version = %1").arg(version));
    if (fill) fill(db);
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
}

QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

class DatabaseManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    paths = AppPaths::resolveAt(dir.filePath("app"));
  }
  std::shared_ptr<DatabaseManager> create(std::optional<QString> user) {
    return runToCompletion(DatabaseManager::create(paths, std::move(user)));
  }
  QStringList filesInRoot() const {
    return QDir(paths.rootDir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  }

  QTemporaryDir dir;
  AppPaths paths;
};

TEST_F(DatabaseManagerTest, EveryEarlierVersionMigratesToTheFreshSchema) {
  auto fresh = create(QStringLiteral("fresh"));
  const QStringList expected = describeSchema(fresh->database());
  ASSERT_GT(expected.size(), 60);  // 10 tables and their columns
  EXPECT_EQ(sqlRows(fresh->database(), "PRAGMA user_version").front().value("user_version").toInt(), kSchemaVersion);

  for (int version = 0; version < kSchemaVersion; ++version) {
    const QString user = QStringLiteral("v%1").arg(version);
    writeDatabaseAtVersion(paths.dbPathForUser(user), version);
    auto migrated = create(user);
    EXPECT_EQ(describeSchema(migrated->database()), expected) << "from version " << version;
    EXPECT_EQ(sqlRows(migrated->database(), "PRAGMA user_version").front().value("user_version").toInt(),
              kSchemaVersion);
  }
}

TEST_F(DatabaseManagerTest, RowsOfEarlierVersionsSurviveAndOldScreenshotsCountAsUploaded) {
  writeDatabaseAtVersion(paths.dbPathForUser(QStringLiteral("9")), 7, [](QSqlDatabase& db) {
    sqlExec(db, "INSERT INTO tasks (id, title, created_at) VALUES ('t1', 'Work', '2025-01-02T08:00:00.000')");
    sqlExec(db,
            "INSERT INTO screenshots (id, file_path, captured_at) VALUES ('s1', '/x.jpg', "
            "'2025-01-02T08:05:00.000')");
  });
  auto manager = create(QStringLiteral("9"));
  ScreenshotDao screenshots(*manager);
  TaskDao tasks(*manager);
  const auto all = runToCompletion(screenshots.getAll());
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all.front().uploadStatus, ScreenshotUploadStatus::uploaded);
  EXPECT_EQ(all.front().mouseClicksCount, 0);
  EXPECT_TRUE(runToCompletion(screenshots.claimPendingUploads()).empty()) << "old rows are never uploaded again";
  ASSERT_EQ(runToCompletion(tasks.getAll()).size(), 1u);
  EXPECT_EQ(runToCompletion(tasks.getAll()).front().status, QStringLiteral("pending"));
}

TEST_F(DatabaseManagerTest, UserKeysAndFileNames) {
  struct Case {
    std::optional<QString> id;
    const char* file;
  };
  const std::vector<Case> cases = {
      {QStringLiteral("42"), "tracker_42.db"},   {QStringLiteral("x y/z"), "tracker_x_y_z.db"},
      {std::nullopt, "tracker_anonymous.db"},    {QStringLiteral("   "), "tracker_anonymous.db"},
      {QStringLiteral(" 7 "), "tracker_7.db"},   {QStringLiteral("a/b"), "tracker_a_b.db"},
      {QStringLiteral("a_b"), "tracker_a_b.db"}, {QStringLiteral("é-1"), "tracker__-1.db"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(paths.dbPathForUser(c.id), QDir(paths.rootDir).filePath(QLatin1String(c.file)))
        << c.id.value_or("<none>").toStdString();
  }

  // a/b and a_b share one file and its data.
  auto manager = create(QStringLiteral("a/b"));
  TaskDao tasks(*manager);
  runToCompletion(tasks.insert({"t1", "Work", "pending", "2025-01-01T00:00:00.000"}));
  const QString connection = manager->database().connectionName();
  runToCompletion(manager->openForUser(QStringLiteral("a_b")));
  EXPECT_EQ(manager->database().connectionName(), connection) << "the same file is not opened again";
  EXPECT_EQ(runToCompletion(tasks.getAll()).size(), 1u);

  runToCompletion(manager->openForUser(QStringLiteral("other")));
  EXPECT_NE(manager->database().connectionName(), connection);
  EXPECT_TRUE(runToCompletion(tasks.getAll()).empty()) << "stores act on the new user's file";
}

TEST_F(DatabaseManagerTest, DeletesOtherUsersFilesOnly) {
  auto manager = create(QStringLiteral("1"));
  for (const char* name : {"tracker_2.db", "tracker_2.db-wal", "tracker_.db", "tracker_3.db-journal", "notes.txt",
                           "tracker.db", "tracker_1.db.bak"}) {
    writeFile(QDir(paths.rootDir).filePath(QLatin1String(name)), "x");
  }
  ASSERT_TRUE(QDir(paths.rootDir).mkdir("tracker_9.db"));
  runToCompletion(manager->deleteOtherUserDatabases(QStringLiteral("1")));
  EXPECT_EQ(filesInRoot(),
            (QStringList{"notes.txt", "screenshots", "tracker_1.db", "tracker_1.db-shm", "tracker_1.db-wal",
                         "tracker_1.db.bak", "tracker_3.db-journal", "tracker_9.db"}));
}

TEST_F(DatabaseManagerTest, LegacyFileIsAdoptedBySignedInUserOnly) {
  const auto withTask = [](QSqlDatabase& db) {
    sqlExec(db, "INSERT INTO tasks (id, title, created_at) VALUES ('legacy', 'Work', '2025-01-02T08:00:00.000')");
  };
  writeDatabaseAtVersion(paths.legacyDbPath, 9, withTask);

  auto anonymous = create(std::nullopt);
  EXPECT_TRUE(QFile::exists(paths.legacyDbPath)) << "no user: neither adopted nor deleted";
  EXPECT_EQ(anonymous->currentKey(), QStringLiteral("anonymous"));
  anonymous.reset();

  auto user = create(QStringLiteral("7"));
  EXPECT_FALSE(QFile::exists(paths.legacyDbPath));
  TaskDao tasks(*user);
  const auto rows = runToCompletion(tasks.getAll());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows.front().id, QStringLiteral("legacy"));
  EXPECT_EQ(sqlRows(user->database(), "PRAGMA user_version").front().value("user_version").toInt(), kSchemaVersion);
}

TEST_F(DatabaseManagerTest, ClosedManagerRefusesEveryOperation) {
  auto manager = create(QStringLiteral("1"));
  TaskDao tasks(*manager);
  runToCompletion(manager->close());
  EXPECT_FALSE(manager->currentKey().has_value());
  try {
    runToCompletion(tasks.getAll());
    FAIL() << "a closed database answered";
  } catch (const StateError& e) {
    EXPECT_STREQ(e.what(), "Database not initialized. Call init() first.");
  }
  runToCompletion(manager->openForUser(QStringLiteral("1")));  // reopens
  EXPECT_NO_THROW(runToCompletion(tasks.getAll()));
}

TEST_F(DatabaseManagerTest, DamagedOrNewerFilesAreRefusedAndLeftUntouched) {
  struct Case {
    const char* what;
    std::function<void(const QString&)> make;
    QString messagePart;
  };
  const std::vector<Case> cases = {
      {"not a database", [](const QString& p) { writeFile(p, QByteArray("plain text, not SQLite ").repeated(300)); },
       QStringLiteral("cannot be read")},
      {"newer schema",
       [](const QString& p) {
         writeDatabaseAtVersion(p, kSchemaVersion, [](QSqlDatabase& db) {
           sqlExec(db, QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion + 1));
         });
       },
       QStringLiteral("newer version of Corvantix Tracker (schema %1; this version reads up to %2)")
           .arg(kSchemaVersion + 1)
           .arg(kSchemaVersion)},
  };
  for (const auto& c : cases) {
    const QString user = QString::fromLatin1(c.what).replace(' ', '_');
    const QString path = paths.dbPathForUser(user);
    c.make(path);
    const QByteArray before = readAll(path);
    auto manager = std::make_shared<DatabaseManager>(paths);
    runToCompletion(manager->openForUser(QStringLiteral("keep")));
    try {
      runToCompletion(manager->openForUser(user));
      ADD_FAILURE() << c.what << " was opened";
    } catch (const DatabaseException& e) {
      EXPECT_TRUE(QString(e.what()).contains(c.messagePart)) << e.what();
    }
    EXPECT_EQ(readAll(path), before) << c.what;
    EXPECT_EQ(manager->currentKey(), QStringLiteral("keep")) << "the previous file stays in use";
    EXPECT_NO_THROW(manager->database());
  }
}

TEST_F(DatabaseManagerTest, SigningInAsAnotherUserClearsTheFirstUsersLocalData) {
  auto manager = create(QStringLiteral("A"));
  std::vector<std::string> log;
  const auto record = [&log](std::string name) {
    return [&log, name]() -> QCoro::Task<> {
      log.push_back(name);
      return []() -> QCoro::Task<> { co_return; }();
    };
  };
  LocalSessionActions actions{record("clear screenshots"), record("reset session store"),
                              record("reset tracked activity"), record("reset input counter"), record("stop tracking")};
  UserSessionSwitcherImpl switcher(*manager, actions);

  runToCompletion(switcher.switchToUser(QStringLiteral("A")));
  EXPECT_TRUE(log.empty()) << "the same user keeps everything";

  runToCompletion(switcher.switchToUser(QStringLiteral("B")));
  EXPECT_EQ(log, (std::vector<std::string>{"clear screenshots", "reset session store", "reset tracked activity",
                                           "reset input counter"}));
  EXPECT_EQ(manager->currentKey(), QStringLiteral("B"));
  EXPECT_FALSE(QFile::exists(paths.dbPathForUser(QStringLiteral("A"))));
  EXPECT_TRUE(QFile::exists(paths.dbPathForUser(QStringLiteral("B"))));

  log.clear();
  LogoutLocalCleanupImpl cleanup(actions);
  runToCompletion(cleanup.clearLocalData());
  EXPECT_EQ(log, (std::vector<std::string>{"stop tracking", "clear screenshots", "reset session store"}));
  EXPECT_EQ(manager->currentKey(), QStringLiteral("B")) << "the signed-out user's file stays open";
}

TEST_F(DatabaseManagerTest, CommittedRowSurvivesAKilledWriter) {
  QProcess writer;
  writer.start(QCoreApplication::applicationDirPath() + "/db_writer", {paths.rootDir, "survivor"});
  ASSERT_TRUE(writer.waitForStarted());
  ASSERT_TRUE(writer.waitForReadyRead(10000));
  ASSERT_EQ(writer.readLine().trimmed(), QByteArray("committed"));
  ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
  ASSERT_TRUE(writer.waitForFinished());

  auto manager = create(QStringLiteral("1"));
  TaskDao tasks(*manager);
  const auto rows = runToCompletion(tasks.getAll());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows.front().id, QStringLiteral("survivor"));
}

}  // namespace
}  // namespace corvantix
