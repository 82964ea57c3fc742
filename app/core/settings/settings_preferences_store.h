#pragma once

#include "core/settings/preferences_store.h"

#include <QSettings>

namespace corvantix {

// Preferences in an INI file (QSettings). Every write is flushed at once so a
// killed process loses nothing.
class SettingsPreferencesStore final : public PreferencesStore {
 public:
  // The per-user default location of this application's settings.
  SettingsPreferencesStore();
  explicit SettingsPreferencesStore(const QString& filePath);

  [[nodiscard]] std::optional<QString> getString(const QString& key) const override;
  [[nodiscard]] std::optional<bool> getBool(const QString& key) const override;
  [[nodiscard]] std::optional<double> getDouble(const QString& key) const override;
  void setString(const QString& key, const QString& value) override;
  void setBool(const QString& key, bool value) override;
  void setDouble(const QString& key, double value) override;
  void remove(const QString& key) override;
  [[nodiscard]] bool contains(const QString& key) const override;

 private:
  // The folder 0700 and the file 0600.
  void makePrivate();
  void write(const QString& key, const QVariant& value);
  mutable QSettings settings_;
};

}  // namespace corvantix
