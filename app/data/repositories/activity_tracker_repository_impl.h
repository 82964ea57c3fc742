#pragma once

#include "domain/repositories/activity_tracker_repository.h"

#include <memory>

namespace corvantix {

class ActivityTrackerRepositoryImpl final : public ActivityTrackerRepository {
 public:
  explicit ActivityTrackerRepositoryImpl(std::shared_ptr<SystemIdleDataSource> source) : source_(std::move(source)) {}
  QCoro::Task<double> getSystemIdleSeconds() override { return source_->getIdleSeconds(); }

 private:
  std::shared_ptr<SystemIdleDataSource> source_;
};

}  // namespace corvantix
