// The tracking engine's own cost: one per-second tick (sampler and timeline
// tick, fake sensors, real SQLite), and resident memory over a simulated
// week of working days.
//
//   build/bin/tracking_bench                 # tick cost
//   build/bin/tracking_bench --week [days]   # RSS after each simulated day (7)
#include "core/logging/log.h"
#include "tracking_rig.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace corvantix {
namespace {

using std::chrono::milliseconds;

ForegroundWindowInfo window(const char* process) { return {QString::fromLatin1(process), "title", std::nullopt, {}}; }

// One second of a user typing, with an application switch every 90 s.
void workOneSecond(testing::TrackingRig& rig, qint64 i) {
  rig.clock.advance(milliseconds(500));
  rig.desktop.type(2);
  if (i % 90 == 0) rig.desktop.setWindow(window(i % 180 == 0 ? "code" : "firefox"));
  rig.clock.advance(milliseconds(500));
}

void BM_TrackingSecond(benchmark::State& state) {
  testing::TrackingRig rig;
  rig.desktop.setWindow(window("code"));
  rig.await(rig.orchestrator.initialize());
  rig.await(rig.orchestrator.startSession("work"));
  qint64 i = 0;
  for (auto _ : state) workOneSecond(rig, ++i);
  state.SetLabel("sampler + timeline tick + 1/60 minute commit");
}
BENCHMARK(BM_TrackingSecond)->Unit(benchmark::kMicrosecond);

long residentKiB() {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toLong();
  }
  return -1;
}

int simulateDays(int days) {
  testing::TrackingRig rig(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
  rig.desktop.setWindow(window("code"));
  rig.await(rig.orchestrator.initialize());
  for (int day = 1; day <= days; ++day) {
    rig.await(rig.orchestrator.startSession("work"));
    for (qint64 i = 0; i < 8 * 3600; ++i) workOneSecond(rig, i);
    rig.await(rig.orchestrator.stopSession(true));
    rig.clock.advance(std::chrono::hours(16));
    std::printf("day %d: RSS %ld KiB, batches sent %zu\n", day, residentKiB(), rig.uploads.sent.size());
    rig.uploads.sent.clear();
  }
  return 0;
}

}  // namespace
}  // namespace corvantix

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QLoggingCategory::setFilterRules(QStringLiteral("*.info=false\n*.debug=false"));
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--week") == 0) {
      return corvantix::simulateDays(i + 1 < argc ? std::atoi(argv[i + 1]) : 7);
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
