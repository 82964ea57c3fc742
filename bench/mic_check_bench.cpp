// mic_check_bench: what a microphone check costs, the old way (a connection
// to the sound server per check) beside the host's way (one connection kept
// current by the server's change events), client and server together, in
// the same run, against a private PulseAudio with one silent source.
//
//   build/bin/mic_check_bench [checks] [idle seconds]
//
// CPU is read from the kernel's accounting of both processes (this process
// with all its threads, and the server), so it holds what the sound server
// spends answering as well as what the check spends asking.
#include "linux/pulse_microphone.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

using corvantix::host::linux_x11::isAnyRecordingStreamRunning;
using corvantix::host::linux_x11::PulseRecordingMonitor;

namespace {

double ownCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

double processCpuMs(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  const QByteArray text = stat.readAll();
  const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
  // utime and stime are fields 14 and 15 of the whole line, in clock ticks.
  const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
  return ticks * 1e3 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Cost {
  double ownMs = 0, serverMs = 0, wallMs = 0;
};

template <typename F>
Cost measure(qint64 server, F&& work) {
  const double own = ownCpuMs(), theirs = processCpuMs(server);
  const auto start = std::chrono::steady_clock::now();
  work();
  const auto wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return {ownCpuMs() - own, processCpuMs(server) - theirs, wall};
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int checks = argc > 1 ? std::atoi(argv[1]) : 300;
  const int idleSeconds = argc > 2 ? std::atoi(argv[2]) : 20;
  QTemporaryDir dir;
  const QString socket = dir.filePath("pulse.sock");
  qputenv("PULSE_SERVER", ("unix:" + socket).toUtf8());
  QProcess server;
  server.start("pulseaudio", {"-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes", "--use-pid-file=no",
                              "-L", "module-native-protocol-unix socket=" + socket + " auth-anonymous=1", "-L",
                              "module-null-source source_name=nullsrc"});
  QDeadlineTimer ready(10000);
  while (!QFile::exists(socket) && !ready.hasExpired()) QThread::msleep(50);
  if (!QFile::exists(socket)) {
    std::fprintf(stderr, "pulseaudio did not start\n");
    return 1;
  }
  QThread::msleep(500);  // the server settles
  const qint64 pid = server.processId();

  const Cost old = measure(pid, [&] {
    for (int i = 0; i < checks; ++i) (void)isAnyRecordingStreamRunning();
  });
  const Cost alone = measure(pid, [&] { QThread::sleep(idleSeconds); });  // the server with no client
  PulseRecordingMonitor monitor;
  (void)monitor.isRecording();  // connected and answered once
  const int kept = checks * 1000;
  const Cost current = measure(pid, [&] {
    for (int i = 0; i < kept; ++i) (void)monitor.isRecording();
  });
  const Cost idle = measure(pid, [&] { QThread::sleep(idleSeconds); });
  QProcess recorder;  // a recording starts and stops: the events the connection follows
  const Cost change = measure(pid, [&] {
    recorder.start("parecord", {"--device=nullsrc", "/dev/null"});
    recorder.waitForStarted();
    QDeadlineTimer until(5000);
    while (!monitor.isRecording() && !until.hasExpired()) QThread::msleep(10);
    recorder.kill();
    recorder.waitForFinished();
    while (monitor.isRecording() && !until.hasExpired()) QThread::msleep(10);
  });

  std::printf("microphone check, %d checks the old way, %d the kept way (CPU in ms per check)\n", checks, kept);
  std::printf("| way | ours | sound server | together | wall |\n|---|---|---|---|---|\n");
  std::printf("| a connection per check | %.4f | %.4f | %.4f | %.4f |\n", old.ownMs / checks, old.serverMs / checks,
              (old.ownMs + old.serverMs) / checks, old.wallMs / checks);
  std::printf("| one connection kept | %.6f | %.6f | %.6f | %.6f |\n", current.ownMs / kept, current.serverMs / kept,
              (current.ownMs + current.serverMs) / kept, current.wallMs / kept);
  const double everyTwoSeconds = (old.ownMs + old.serverMs) / checks / 2000.0 * 100.0;
  std::printf("checked every 2 s the old way: %.3f %% of a core\n", everyTwoSeconds);
  std::printf("idle for %d s: the server alone %.1f ms; with the kept connection ours %.1f ms, server %.1f ms\n",
              idleSeconds, alone.serverMs, idle.ownMs, idle.serverMs);
  std::printf("a recording starting and stopping, followed: ours %.1f ms, server %.1f ms\n", change.ownMs,
              change.serverMs);
  server.kill();
  server.waitForFinished();
  return 0;
}
