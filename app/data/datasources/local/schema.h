#pragma once

#include <QStringList>

#include <vector>

namespace corvantix {

inline constexpr int kSchemaVersion = 16;

// Step N brings the schema from version N-1 to N; element N-1 holds its
// statements in order.
const std::vector<QStringList>& schemaMigrations();

}  // namespace corvantix
