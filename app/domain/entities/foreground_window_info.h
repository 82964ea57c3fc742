#pragma once

#include <QString>

#include <optional>

namespace corvantix {

// The application that has the user's focus.
struct ForegroundWindowInfo {
  QString processName;
  QString windowTitle;
  std::optional<QString> appDisplayName;
  std::optional<QString> url;

  friend bool operator==(const ForegroundWindowInfo&, const ForegroundWindowInfo&) = default;
};

}  // namespace corvantix
