#pragma once

#include "data/models/model_support.h"

namespace corvantix {

struct SessionEventModel {
  QString id;
  QString eventType;
  QString recordedAt;
  std::optional<QString> note;

  [[nodiscard]] SqlColumns toMap() const {
    return {{"id", id}, {"event_type", eventType}, {"recorded_at", recordedAt}, {"note", nullable(note)}};
  }
};

}  // namespace corvantix
