// The platform's share of one tracking tick, over the real channel and a
// real X server: the foreground window, the input counts and the idle time.
//
//   scripts/with-xvfb.sh build/bin/platform_tick_bench
#include "data/datasources/platform/platform_channel.h"
#include "infrastructure/linux/x11_idle_data_source.h"
#include "main_host_window.h"
#include "platform_tracking_plugin.h"
#include "task_runner.h"

#include <corvantix/engine/in_process_messenger.h>

#include <QGuiApplication>
#include <QProcess>

#include <benchmark/benchmark.h>

namespace corvantix {
namespace {

void BM_PlatformTick(benchmark::State& state) {
  InProcessMessenger messenger;
  host::MainHostWindow window;
  window.show();
  host::PluginRegistrar registrar{messenger.hostEnd(), window};
  host::PlatformTrackingPlugin plugin(registrar);
  PlatformChannel channel(messenger.appEnd());
  X11SystemIdleDataSource idle;
  testing::runToCompletion(channel.startInputEventCounter());
  for (auto _ : state) {
    benchmark::DoNotOptimize(testing::runToCompletion(channel.getForegroundWindow()));
    benchmark::DoNotOptimize(testing::runToCompletion(channel.getInputEventCounts()));
    benchmark::DoNotOptimize(testing::runToCompletion(idle.getIdleSeconds()));
  }
  state.SetLabel("foreground window + input counts + idle seconds");
}
BENCHMARK(BM_PlatformTick)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvantix

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication app(argc, argv);
  // Another application in front, as during real work.
  QProcess other;
  other.start("xmessage", {"-title", "Quarterly report", "-name", "editor", "text"});
  other.waitForStarted();
  QProcess::execute("sh", {"-c", "sleep 0.5; xdotool search --sync --name 'Quarterly report' windowactivate --sync"});
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  other.kill();
  other.waitForFinished();
  return 0;
}
