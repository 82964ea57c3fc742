#pragma once

#include "standin_process.h"

#include <gtest/gtest.h>

namespace corvantix::testing {

// A test suite that shares one stand-in service across its tests.
class StandinSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { standin = new StandinProcess(); }
  static void TearDownTestSuite() {
    delete standin;
    standin = nullptr;
  }
  // How many requests the stand-in logged for `method` and `path` (under
  // the application API).
  static int requests(const char* method, const char* path) {
    return QString::fromUtf8(standin->log())
        .count(QStringLiteral("%1 /production/api/application/%2").arg(QLatin1String(method), QLatin1String(path)));
  }

  static inline StandinProcess* standin = nullptr;
};

}  // namespace corvantix::testing
