#pragma once

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace corvantix {

// Local time without a look at the zone file at each conversion. Left to
// itself the C library, asked by Qt to re-check the zone before each local
// conversion, looks at /etc/localtime every time (ten times a second while
// a day is tracked). Told where the zone is (TZ=":<file>"), it reads the file
// once; this watcher has it read the file again only when the file changes
// (the file and its folder are watched: a new zone usually replaces the
// link) or when the system's time service says the zone changed.
// A TZ set by the user or the session is left alone: the C library does not
// re-read a zone named that way either.
class LocalZone : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kSystemZoneFile = "/etc/localtime";

  explicit LocalZone(QString zoneFile = QString::fromLatin1(kSystemZoneFile), QObject* parent = nullptr);

  // Whether conversions follow the watched file (no TZ was set before).
  [[nodiscard]] bool pinned() const { return pinned_; }

  // Reads the zone file again; for a change the watches cannot see.
  void reload();

 signals:
  // The local zone changed: local times computed before may be off.
  void zoneChanged();

 private slots:
  // timedated's properties changed; only its zone counts.
  void onSystemPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

 private:
  void onFolderChanged();
  void readZone();
  void watchFile();
  [[nodiscard]] QString identity() const;

  QString zoneFile_;
  QByteArray pinnedValue_;
  bool pinned_ = false;
  QString identity_;
  QFileSystemWatcher watcher_;
};

}  // namespace corvantix
