// Local time read from a zone file once and again when the file changes:
// real files, the real file watch and the C library's own zone reading.
#include "core/time/local_zone.h"

#include <QDateTime>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <functional>

#include <gtest/gtest.h>

namespace corvantix {
namespace {

// The offset from UTC of a winter noon in the process's local zone.
int winterOffset() { return QDateTime(QDate(2026, 1, 15), QTime(12, 0)).offsetFromUtc(); }

QString zoneInfo(const char* zone) { return QStringLiteral("/usr/share/zoneinfo/") + QString::fromLatin1(zone); }

// Restores the process's TZ as the test found it.
class LocalZoneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!QFile::exists(zoneInfo("Europe/Berlin")) || !QFile::exists(zoneInfo("Asia/Tokyo"))) {
      GTEST_SKIP() << "no zone files (tzdata)";
    }
    ASSERT_TRUE(dir.isValid());
    qunsetenv("TZ");
  }
  void TearDown() override {
    if (had) {
      qputenv("TZ", previous);
    } else {
      qunsetenv("TZ");
    }
    tzset();
  }
  QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

  bool had = qEnvironmentVariableIsSet("TZ");
  QByteArray previous = qgetenv("TZ");
  QTemporaryDir dir;
};

// However the zone file is changed — a new link in its place (as the
// system's time service does it), the link pointed elsewhere, the file
// written over — local time follows it once the change is seen.
TEST_F(LocalZoneTest, AChangeOfTheZoneFileIsFollowed) {
  struct Case {
    const char* what;
    bool copy;  // the zone file a copy of the zone, else a link to it
    std::function<bool(const QString& zoneFile, const QString& folder)> change;
  };
  const Case cases[] = {
      {"a new link renamed into place", false,
       [](const QString& file, const QString& folder) {
         const QString next = folder + QStringLiteral("/localtime.new");
         return QFile::link(zoneInfo("Asia/Tokyo"), next) && std::rename(next.toLocal8Bit(), file.toLocal8Bit()) == 0;
       }},
      {"the link removed and made again", false,
       [](const QString& file, const QString&) {
         return QFile::remove(file) && QFile::link(zoneInfo("Asia/Tokyo"), file);
       }},
      {"the file written over", true,
       [](const QString& file, const QString&) {
         QFile tokyo(zoneInfo("Asia/Tokyo"));
         QFile target(file);
         if (!tokyo.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
         return target.write(tokyo.readAll()) > 0;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString zoneFile = path("localtime");
    QFile::remove(zoneFile);
    ASSERT_TRUE(c.copy ? QFile::copy(zoneInfo("Europe/Berlin"), zoneFile)
                       : QFile::link(zoneInfo("Europe/Berlin"), zoneFile));
    qunsetenv("TZ");
    LocalZone zone(zoneFile);
    ASSERT_TRUE(zone.pinned());
    EXPECT_EQ(winterOffset(), 3600) << "Berlin";
    QSignalSpy changed(&zone, &LocalZone::zoneChanged);
    ASSERT_TRUE(c.change(zoneFile, dir.path()));
    ASSERT_TRUE(changed.wait(5000)) << "the change was not seen";
    EXPECT_EQ(winterOffset(), 9 * 3600) << "Tokyo";
    EXPECT_EQ(qgetenv("TZ"), QByteArrayLiteral(":") + QFile::encodeName(zoneFile));
  }
}

// Another file of the zone's folder changing reads nothing again.
TEST_F(LocalZoneTest, OtherFilesOfTheFolderAreNotAChange) {
  const QString zoneFile = path("localtime");
  ASSERT_TRUE(QFile::link(zoneInfo("Europe/Berlin"), zoneFile));
  LocalZone zone(zoneFile);
  QSignalSpy changed(&zone, &LocalZone::zoneChanged);
  QFile other(path("hostname"));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.write("desk\n");
  other.close();
  EXPECT_FALSE(changed.wait(600));
  EXPECT_EQ(winterOffset(), 3600);
}

// A zone the session set itself is kept as it is.
TEST_F(LocalZoneTest, AZoneSetByTheSessionIsLeftAlone) {
  qputenv("TZ", "Asia/Tokyo");
  tzset();
  LocalZone zone(path("localtime"));
  EXPECT_FALSE(zone.pinned());
  EXPECT_EQ(qgetenv("TZ"), QByteArray("Asia/Tokyo"));
  EXPECT_EQ(winterOffset(), 9 * 3600);
}

}  // namespace
}  // namespace corvantix
