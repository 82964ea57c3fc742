#pragma once

#include "data/datasources/local/database_manager.h"

#include <QCoro/QCoroTask>

#include <functional>

namespace corvantix {

// The local clean-up steps that go with a change of user. Each is looked up
// when it runs, so services built later can be wired in.
struct LocalSessionActions {
  std::function<QCoro::Task<>()> clearAllScreenshots;   // files and rows
  std::function<QCoro::Task<>()> resetSessionStore;     // forget the time-tracking id
  std::function<QCoro::Task<>()> resetTrackedActivity;  // tracked seconds back to zero
  std::function<QCoro::Task<>()> resetInputCounter;     // key and button counts to zero
  std::function<QCoro::Task<>()> stopTracking;          // end the running session
  // Work kept in memory (batches the disk refused) into the leaving user's
  // own database, or dropped: never carried to the next user.
  std::function<QCoro::Task<>()> settleUnsavedWork;
};

class UserSessionSwitcher {
 public:
  virtual ~UserSessionSwitcher() = default;
  virtual QCoro::Task<> switchToUser(std::optional<QString> userId) = 0;
};

// After a sign-in: the same user keeps their open file; another user gets
// the previous user's screenshots and session state cleared, their own file
// opened, and every other user's file deleted.
class UserSessionSwitcherImpl final : public UserSessionSwitcher {
 public:
  UserSessionSwitcherImpl(DatabaseManager& manager, LocalSessionActions actions)
      : manager_(manager), actions_(std::move(actions)) {}

  QCoro::Task<> switchToUser(std::optional<QString> userId) override;

 private:
  DatabaseManager& manager_;
  LocalSessionActions actions_;
};

class LogoutLocalCleanup {
 public:
  virtual ~LogoutLocalCleanup() = default;
  virtual QCoro::Task<> clearLocalData() = 0;
};

// At sign-out: stop tracking, delete the screenshots, forget the session.
// The user's database stays open.
class LogoutLocalCleanupImpl final : public LogoutLocalCleanup {
 public:
  explicit LogoutLocalCleanupImpl(LocalSessionActions actions) : actions_(std::move(actions)) {}
  QCoro::Task<> clearLocalData() override;

 private:
  LocalSessionActions actions_;
};

}  // namespace corvantix
