#pragma once

#include "core/settings/preferences_store.h"

#include <QVariant>

#include <map>

namespace corvantix::testing {

class InMemoryPreferencesStore final : public PreferencesStore {
 public:
  [[nodiscard]] std::optional<QString> getString(const QString& key) const override { return read<QString>(key); }
  [[nodiscard]] std::optional<bool> getBool(const QString& key) const override { return read<bool>(key); }
  [[nodiscard]] std::optional<double> getDouble(const QString& key) const override { return read<double>(key); }
  void setString(const QString& key, const QString& value) override { values_[key] = value; }
  void setBool(const QString& key, bool value) override { values_[key] = value; }
  void setDouble(const QString& key, double value) override { values_[key] = value; }
  void remove(const QString& key) override { values_.erase(key); }
  [[nodiscard]] bool contains(const QString& key) const override { return values_.contains(key); }

 private:
  template <typename T>
  std::optional<T> read(const QString& key) const {
    auto it = values_.find(key);
    if (it == values_.end() || it->second.metaType() != QMetaType::fromType<T>()) return std::nullopt;
    return it->second.value<T>();
  }
  std::map<QString, QVariant> values_;
};

}  // namespace corvantix::testing
