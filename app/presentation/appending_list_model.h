#pragma once

#include <QAbstractListModel>

#include <algorithm>
#include <vector>

namespace corvantix {

// A list model over a state machine's items that grow a page at a time:
// items added at the end become inserted rows, so rows already drawn keep
// their delegates; any other change replaces all rows.
template <typename Item>
class AppendingListModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(items_.size());
  }

 protected:
  // Takes `items`; returns how many rows stood before when rows were only
  // appended, else -1 (replaced, or nothing changed).
  int syncItems(const std::vector<Item>& items) {
    const int before = static_cast<int>(items_.size());
    if (items.size() > items_.size() && std::equal(items_.begin(), items_.end(), items.begin())) {
      beginInsertRows({}, before, static_cast<int>(items.size()) - 1);
      items_.insert(items_.end(), items.begin() + before, items.end());
      endInsertRows();
      return before;
    }
    if (items != items_) {
      beginResetModel();
      items_ = items;
      endResetModel();
    }
    return -1;
  }
  // The item of a valid row, else none.
  [[nodiscard]] const Item* itemAt(const QModelIndex& index) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return nullptr;
    return &items_[static_cast<std::size_t>(index.row())];
  }

  std::vector<Item> items_;
};

}  // namespace corvantix
