#pragma once

#include <QString>

#include <optional>

namespace corvantix {

// An entry of the service's site and profession lists.
struct SelectBoxItemModel {
  std::optional<qint64> id;
  std::optional<QString> name;
  std::optional<QString> title;
  friend bool operator==(const SelectBoxItemModel&, const SelectBoxItemModel&) = default;
};

}  // namespace corvantix
