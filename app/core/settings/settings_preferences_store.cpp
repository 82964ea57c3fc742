#include "core/settings/settings_preferences_store.h"

#include "core/logging/log.h"
#include "core/util/private_files.h"

#include <QFileInfo>

namespace corvantix {

// Values are stored with a type prefix so that reading back is exact: an INI
// file keeps everything as text otherwise.
namespace {
const QString kString = QStringLiteral("s:");
const QString kBool = QStringLiteral("b:");
const QString kDouble = QStringLiteral("d:");
}  // namespace

SettingsPreferencesStore::SettingsPreferencesStore()
    : settings_(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Corvantix"),
                QStringLiteral("CorvantixTracker")) {
  makePrivate();
}

SettingsPreferencesStore::SettingsPreferencesStore(const QString& filePath)
    : settings_(filePath, QSettings::IniFormat) {
  makePrivate();
}

void SettingsPreferencesStore::makePrivate() {
  // The file holds the login record. It exists, private, before the first
  // write: the settings are saved through a temporary file that takes the
  // existing file's mode.
  const QString path = settings_.fileName();
  if (!makePrivateDir(QFileInfo(path).absolutePath()) || !makePrivateFile(path)) {
    qCWarning(lcStartup) << "the preferences file could not be made private:" << path;
  }
}

std::optional<QString> SettingsPreferencesStore::getString(const QString& key) const {
  const QString raw = settings_.value(key).toString();
  if (!raw.startsWith(kString)) return std::nullopt;
  return raw.mid(kString.size());
}

std::optional<bool> SettingsPreferencesStore::getBool(const QString& key) const {
  const QString raw = settings_.value(key).toString();
  if (raw == kBool + QLatin1String("true")) return true;
  if (raw == kBool + QLatin1String("false")) return false;
  return std::nullopt;
}

std::optional<double> SettingsPreferencesStore::getDouble(const QString& key) const {
  const QString raw = settings_.value(key).toString();
  if (!raw.startsWith(kDouble)) return std::nullopt;
  bool ok = false;
  const double value = raw.mid(kDouble.size()).toDouble(&ok);
  return ok ? std::optional<double>(value) : std::nullopt;
}

void SettingsPreferencesStore::setString(const QString& key, const QString& value) { write(key, kString + value); }

void SettingsPreferencesStore::setBool(const QString& key, bool value) {
  write(key, kBool + (value ? QLatin1String("true") : QLatin1String("false")));
}

void SettingsPreferencesStore::setDouble(const QString& key, double value) {
  write(key, kDouble + QString::number(value, 'g', 17));
}

void SettingsPreferencesStore::remove(const QString& key) {
  settings_.remove(key);
  settings_.sync();
}

bool SettingsPreferencesStore::contains(const QString& key) const { return settings_.contains(key); }

void SettingsPreferencesStore::write(const QString& key, const QVariant& value) {
  settings_.setValue(key, value);
  settings_.sync();
}

}  // namespace corvantix
