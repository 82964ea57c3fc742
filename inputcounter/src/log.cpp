#include "log.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace corvantix::inputcounter {
namespace {

std::atomic<int> threshold{static_cast<int>(LogLevel::kInfo)};

}  // namespace

void logLine(LogLevel level, std::string_view text) {
  if (static_cast<int>(level) > threshold.load()) return;
  std::string line = "<" + std::to_string(static_cast<int>(level)) + ">";
  line.append(text);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stderr);
}

void setLogThreshold(LogLevel level) { threshold.store(static_cast<int>(level)); }

}  // namespace corvantix::inputcounter
