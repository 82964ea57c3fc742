#include "core/desktop/autostart_entry.h"

#include "core/logging/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace corvantix {
namespace {

QString configHome() {
  const QString home = qEnvironmentVariable("XDG_CONFIG_HOME");
  return !home.isEmpty() && QDir::isAbsolutePath(home) ? home : QDir::home().filePath(QStringLiteral(".config"));
}

// Whether a desktop entry starts anything: present, and neither Hidden nor
// switched off.
bool entryEnabled(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
  bool inEntry = false;
  bool enabled = true;
  while (!file.atEnd()) {
    const QString line = QString::fromUtf8(file.readLine()).trimmed();
    if (line.startsWith(QLatin1Char('['))) {
      inEntry = line == QLatin1String("[Desktop Entry]");
      continue;
    }
    if (!inEntry) continue;
    const QString key = line.section(QLatin1Char('='), 0, 0).trimmed();
    const QString value = line.section(QLatin1Char('='), 1).trimmed().toLower();
    if (key == QLatin1String("Hidden") && value == QLatin1String("true")) enabled = false;
    if (key == QLatin1String("X-GNOME-Autostart-enabled") && value == QLatin1String("false")) enabled = false;
  }
  return enabled;
}

}  // namespace

QString AutostartEntry::execArgument(const QString& argument) {
  // "%" starts a field code wherever it stands.
  QString text = argument;
  text.replace(QLatin1Char('%'), QStringLiteral("%%"));
  static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
  if (std::none_of(text.begin(), text.end(), [](QChar c) { return reserved.contains(c); })) return text;
  // Quoted; the quoting's escapes are written as the file's string escapes
  // ask, since a backslash is unescaped once before the quoting is read: a
  // backslash as four, a quote, backquote or dollar after two.
  const QString two(2, QLatin1Char('\\'));
  text.replace(QLatin1String("\\"), two + two);
  for (const QChar c : {QLatin1Char('"'), QLatin1Char('`'), QLatin1Char('$')}) text.replace(c, two + c);
  return QLatin1Char('"') + text + QLatin1Char('"');
}

AutostartEntry::AutostartEntry(QString userFolder, QStringList systemFolders)
    : userFolder_(std::move(userFolder)), systemFolders_(std::move(systemFolders)) {
  if (userFolder_.isEmpty()) userFolder_ = QDir(configHome()).filePath(QStringLiteral("autostart"));
  if (systemFolders_.isEmpty()) {
    QStringList dirs = qEnvironmentVariable("XDG_CONFIG_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (dirs.isEmpty()) dirs << QStringLiteral("/etc/xdg");
    for (const QString& dir : dirs) systemFolders_ << QDir(dir).filePath(QStringLiteral("autostart"));
  }
}

QString AutostartEntry::userEntryPath() const { return QDir(userFolder_).filePath(QLatin1String(kFileName)); }

bool AutostartEntry::isEnabled() const {
  if (QFileInfo::exists(userEntryPath())) return entryEnabled(userEntryPath());
  for (const QString& folder : systemFolders_) {
    const QString path = QDir(folder).filePath(QLatin1String(kFileName));
    if (QFileInfo::exists(path)) return entryEnabled(path);
  }
  return false;
}

QString AutostartEntry::command() {
  const QString self = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
  const QString onPath = QStandardPaths::findExecutable(QStringLiteral("corvantix-tracker"));
  if (!onPath.isEmpty() && QFileInfo(onPath).canonicalFilePath() == self) return QStringLiteral("corvantix-tracker");
  return execArgument(QCoreApplication::applicationFilePath());
}

bool AutostartEntry::setEnabled(bool enabled) {
  bool systemEntry = false;
  for (const QString& folder : systemFolders_) {
    systemEntry = systemEntry || QFileInfo::exists(QDir(folder).filePath(QLatin1String(kFileName)));
  }
  if (!enabled && !systemEntry) {
    if (QFileInfo::exists(userEntryPath()) && !QFile::remove(userEntryPath())) {
      qCWarning(lcWindow) << "the autostart entry could not be removed:" << userEntryPath();
      return false;
    }
    return true;
  }
  if (!QDir().mkpath(userFolder_)) {
    qCWarning(lcWindow) << "the autostart folder could not be made:" << userFolder_;
    return false;
  }
  QByteArray text =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=Corvantix Tracker\n"
      "Comment=Starts the attendance tracker in the tray at login\n"
      "Icon=corvantix-tracker\n"
      "Terminal=false\n";
  text += "Exec=" + command().toUtf8() + " " + kFlag + "\n";
  // Hides the system's entry for this user, as the autostart rules say.
  text += enabled ? "X-GNOME-Autostart-enabled=true\n" : "Hidden=true\n";
  QSaveFile file(userEntryPath());
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
    qCWarning(lcWindow) << "the autostart entry could not be written:" << userEntryPath();
    return false;
  }
  return true;
}

}  // namespace corvantix
