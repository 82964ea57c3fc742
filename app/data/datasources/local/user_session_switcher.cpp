#include "data/datasources/local/user_session_switcher.h"

namespace corvantix {
namespace {

QCoro::Task<> run(const std::function<QCoro::Task<>()>& action) {
  if (action) co_await action();
}

}  // namespace

QCoro::Task<> UserSessionSwitcherImpl::switchToUser(std::optional<QString> userId) {
  if (AppPaths::dbKey(userId) == manager_.currentKey()) {
    co_await manager_.openForUser(userId);
    co_return;
  }
  co_await run(actions_.settleUnsavedWork);
  co_await run(actions_.clearAllScreenshots);
  co_await run(actions_.resetSessionStore);
  co_await run(actions_.resetTrackedActivity);
  co_await run(actions_.resetInputCounter);
  co_await manager_.openForUser(userId);
  co_await manager_.deleteOtherUserDatabases(userId);
}

QCoro::Task<> LogoutLocalCleanupImpl::clearLocalData() {
  co_await run(actions_.stopTracking);
  co_await run(actions_.settleUnsavedWork);
  co_await run(actions_.clearAllScreenshots);
  co_await run(actions_.resetSessionStore);
}

}  // namespace corvantix
