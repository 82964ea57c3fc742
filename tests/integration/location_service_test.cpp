// The system location source against a private D-Bus daemon standing in for
// the system bus: without the GeoClue service, location services count as
// off and a read answers at once instead of waiting out its limit.
#include "core/time/scheduler.h"
#include "data/datasources/platform/system_location_data_source.h"
#include "task_runner.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QGeoPositionInfoSource>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvantix {
namespace {

TEST(LocationServiceTest, WithoutGeoClueOnTheSystemBusLocationIsOffAndAnsweredAtOnce) {
  QTemporaryDir dir;
  QProcess daemon;
  daemon.start("dbus-daemon",
               {"--session", "--nofork", "--print-address=1", "--address=unix:path=" + dir.filePath("bus")});
  ASSERT_TRUE(daemon.waitForReadyRead(5000));
  const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
  qputenv("DBUS_SYSTEM_BUS_ADDRESS", address.toUtf8());  // before the first use of the system bus
  std::unique_ptr<QGeoPositionInfoSource> probe(QGeoPositionInfoSource::createDefaultSource(nullptr));
  if (!probe || probe->sourceName() != QLatin1String("geoclue2"))
    GTEST_SKIP() << "the GeoClue plugin is not the default";
  probe.reset();

  EXPECT_FALSE(SystemLocationDataSource::geoClueAvailable());
  EXPECT_EQ(SystemLocationDataSource::defaultSource()(), nullptr);
  QtScheduler scheduler;
  SystemLocationDataSource location(scheduler);
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(testing::runToCompletion(location.getCurrentCoordinates()), std::nullopt);
  EXPECT_LT(clock.elapsed(), 3000) << "no wait for a service that is not there";

  // The service appears: the platform's source is used again.
  QDBusConnection service = QDBusConnection::connectToBus(address, "geoclue");
  ASSERT_TRUE(service.registerService("org.freedesktop.GeoClue2"));
  EXPECT_TRUE(SystemLocationDataSource::geoClueAvailable());
  EXPECT_NE(SystemLocationDataSource::defaultSource()(), nullptr);

  daemon.kill();
  daemon.waitForFinished();
}

}  // namespace
}  // namespace corvantix
