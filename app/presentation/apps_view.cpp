#include "presentation/apps_view.h"

#include "presentation/activity_view.h"

#include <QCryptographicHash>

#include <algorithm>
#include <array>

namespace corvantix {

QColor appAccentColor(const QString& identifier) {
  static const std::array<std::pair<const char*, const char*>, 13> kKnown{{
      {"figma", "#7C5CFF"},
      {"slack", "#4A154B"},
      {"gmail", "#EA4335"},
      {"chrome", "#4285F4"},
      {"vscode", "#0E76C7"},
      {"code", "#0E76C7"},
      {"zoom", "#2D8CFF"},
      {"youtube", "#FF0000"},
      {"teams", "#5059C9"},
      {"notion", "#2A2A2A"},
      {"github", "#24292F"},
      {"spotify", "#1DB954"},
      {"outlook", "#0078D4"},
  }};
  static const std::array<const char*, 8> kPalette{"#7C5CFF", "#0E76C7", "#1B9C68", "#D9483D",
                                                   "#B8860B", "#4A154B", "#00837E", "#C2410C"};
  const QString lower = identifier.toLower();
  for (const auto& [word, colour] : kKnown) {
    if (lower.contains(QLatin1String(word))) return QColor(QLatin1String(colour));
  }
  // A hash of the name's bytes, the same on every run (qHash is seeded).
  const QByteArray digest = QCryptographicHash::hash(lower.toUtf8(), QCryptographicHash::Md5);
  const auto first = static_cast<unsigned char>(digest.at(0));
  return QColor(QLatin1String(kPalette[first % kPalette.size()]));
}

QString productivityKey(ProductivityClass value) {
  switch (value) {
    case ProductivityClass::productive:
      return QStringLiteral("productive");
    case ProductivityClass::neutral:
      return QStringLiteral("neutral");
    case ProductivityClass::unproductive:
      return QStringLiteral("unproductive");
    case ProductivityClass::unknown:
      break;
  }
  return QStringLiteral("unknown");
}

QString productivityLabel(ProductivityClass value) {
  switch (value) {
    case ProductivityClass::productive:
      return QStringLiteral("Productive");
    case ProductivityClass::neutral:
      return QStringLiteral("Neutral");
    case ProductivityClass::unproductive:
      return QStringLiteral("Unproductive");
    case ProductivityClass::unknown:
      break;
  }
  return QStringLiteral("Unclassified");
}

QVariant AppsListModel::data(const QModelIndex& index, int role) const {
  const AppUsageItem* row = itemAt(index);
  if (row == nullptr) return {};
  const AppUsageItem& item = *row;
  const QString name = item.displayName();
  switch (role) {
    case Name:
      return name;
    case Initial:
      return name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper();
    case Accent:
      return appAccentColor(item.identifier);
    case Duration:
      return formatActivityDuration(item.focusSeconds);
    case Percent:
      return static_cast<int>(std::clamp<qint64>(item.percentOfDay, 0, 100));
    case ProductivityKey:
      return productivityKey(item.productivityClass);
    case ProductivityText:
      return productivityLabel(item.productivityClass);
    default:
      return {};
  }
}

QHash<int, QByteArray> AppsListModel::roleNames() const {
  return {{Name, "name"},
          {Initial, "initial"},
          {Accent, "accent"},
          {Duration, "duration"},
          {Percent, "percent"},
          {ProductivityKey, "productivityKey"},
          {ProductivityText, "productivityText"}};
}

}  // namespace corvantix
