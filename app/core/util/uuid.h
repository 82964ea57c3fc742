#pragma once

#include <QString>
#include <QUuid>

#include <functional>

namespace corvantix {

// Makes identifiers of local rows: random version-4 UUID text.
using UuidGenerator = std::function<QString()>;

inline UuidGenerator defaultUuidGenerator() {
  return [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); };
}

}  // namespace corvantix
