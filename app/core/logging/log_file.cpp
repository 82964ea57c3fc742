#include "core/logging/log_file.h"

#include "core/util/private_files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace corvantix {
namespace {

struct Sink {
  std::mutex lock;
  QString folder;
  QFile file;
  std::atomic<QtMessageHandler> previous = nullptr;
  bool installed = false;
};

// Never destroyed: a thread may still log while the process exits.
Sink& sink() {
  static Sink* s = new Sink;
  return *s;
}

// Set while this thread writes a line: whatever the file or the toolkit
// logs meanwhile goes only to where lines went before.
thread_local bool writing = false;

QString pathOf(const QString& folder, int generation) {
  const QString name = QString::fromLatin1(LogFile::kFileName);
  return QDir(folder).filePath(generation == 0 ? name : name + QLatin1Char('.') + QString::number(generation));
}

// Called with the lock held.
bool openLog(Sink& s) {
  const QString path = pathOf(s.folder, 0);
  if (!makePrivateFile(path)) return false;
  s.file.setFileName(path);
  return s.file.open(QIODevice::WriteOnly | QIODevice::Append);
}

void rotate(Sink& s) {
  s.file.close();
  QFile::remove(pathOf(s.folder, LogFile::kFiles - 1));
  for (int generation = LogFile::kFiles - 2; generation >= 0; --generation) {
    QFile::rename(pathOf(s.folder, generation), pathOf(s.folder, generation + 1));
  }
  openLog(s);
}

const char* levelOf(QtMsgType type) {
  switch (type) {
    case QtDebugMsg:
      return "debug";
    case QtInfoMsg:
      return "info";
    case QtWarningMsg:
      return "warning";
    case QtCriticalMsg:
      return "critical";
    case QtFatalMsg:
      return "fatal";
  }
  return "";
}

void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  Sink& s = sink();
  if (!writing) {
    writing = true;
    const std::lock_guard guard(s.lock);
    // A file that could not be opened after a rotation is tried again.
    if (s.installed && !s.file.isOpen()) openLog(s);
    if (s.file.isOpen()) {
      const QByteArray line = QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toUtf8() + ' ' + levelOf(type) +
                              ' ' + (context.category ? context.category : "default") + ": " + message.toUtf8() + '\n';
      s.file.write(line);
      s.file.flush();
      if (s.file.size() > LogFile::kMaxBytes) rotate(s);
    }
    writing = false;
  }
  if (const QtMessageHandler previous = s.previous.load(); previous != nullptr) {
    previous(type, context, message);
  } else {
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
  }
}

}  // namespace

QString LogFile::defaultFolder() {
  QString state = qEnvironmentVariable("XDG_STATE_HOME");
  if (state.isEmpty() || !QDir::isAbsolutePath(state)) state = QDir::home().filePath(QStringLiteral(".local/state"));
  return QDir(state).filePath(QStringLiteral("CorvantixTracker/log"));
}

bool LogFile::install(const QString& folder) {
  Sink& s = sink();
  {
    const std::lock_guard guard(s.lock);
    if (s.installed || !makePrivateDir(folder)) return false;
    s.folder = folder;
    tightenFilesIn(folder);
    if (!openLog(s)) return false;
    s.installed = true;
  }
  s.previous = qInstallMessageHandler(handle);
  return true;
}

void LogFile::uninstall() {
  Sink& s = sink();
  if (!s.installed) return;
  qInstallMessageHandler(s.previous.load());
  const std::lock_guard guard(s.lock);
  s.file.close();
  s.previous = nullptr;
  s.installed = false;
}

}  // namespace corvantix
