#pragma once

#include "domain/entities/desktop_tracking_models.h"
#include "presentation/appending_list_model.h"

#include <QColor>

#include <vector>

namespace corvantix {

// An application's or site's own colour when its name says which one it is,
// else a palette colour that stays the same for the same identifier.
QColor appAccentColor(const QString& identifier);
// "productive", "neutral", "unproductive" or "unknown", and the label.
QString productivityKey(ProductivityClass value);
QString productivityLabel(ProductivityClass value);

// The apps list as the view draws it, one row per item. Pages are appended
// as rows, so rows already drawn stay and only the visible ones exist.
class AppsListModel final : public AppendingListModel<AppUsageItem> {
  Q_OBJECT

 public:
  enum Role { Name = Qt::UserRole + 1, Initial, Accent, Duration, Percent, ProductivityKey, ProductivityText };
  using AppendingListModel::AppendingListModel;

  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

  // Takes the cubit's items.
  void sync(const std::vector<AppUsageItem>& items) { syncItems(items); }
};

}  // namespace corvantix
