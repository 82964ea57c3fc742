#pragma once

#include <QString>

#include <optional>

namespace corvantix {

// The key-value preferences store. Values are typed; reading a key stored
// with another type yields nothing.
class PreferencesStore {
 public:
  virtual ~PreferencesStore() = default;

  [[nodiscard]] virtual std::optional<QString> getString(const QString& key) const = 0;
  [[nodiscard]] virtual std::optional<bool> getBool(const QString& key) const = 0;
  [[nodiscard]] virtual std::optional<double> getDouble(const QString& key) const = 0;
  virtual void setString(const QString& key, const QString& value) = 0;
  virtual void setBool(const QString& key, bool value) = 0;
  virtual void setDouble(const QString& key, double value) = 0;
  virtual void remove(const QString& key) = 0;
  [[nodiscard]] virtual bool contains(const QString& key) const = 0;
};

}  // namespace corvantix
