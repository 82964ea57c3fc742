#pragma once

#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariant>

#include <coroutine>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace corvantix {

// The application's one navigator: the stack of dialogs and pages above the
// root view. C++ asks for a route by name; the root view builds it, and the
// route's result comes back when it closes, by whatever means. Code outside
// the views pops routes or closes them all through it.
class AppNavigator : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The application's navigator is provided by AppScope")
  Q_PROPERTY(int depth READ depth NOTIFY depthChanged)

 public:
  // The process-wide navigator, created on first use.
  static AppNavigator& instance();

  // Opens `route` and completes with its result when it closes (a null
  // result when it was dismissed or no view could be built).
  QCoro::Task<QVariant> open(QString route, QVariantMap properties = {});

  // From the views: ask for a route; the result arrives with routeClosed.
  Q_INVOKABLE int request(const QString& route, const QVariantMap& properties = {});
  // The route closed with `result`; later calls for the same id do nothing.
  Q_INVOKABLE void finish(int id, const QVariant& result = {});
  Q_INVOKABLE [[nodiscard]] bool canPop() const { return !routes_.empty(); }
  // Closes the top route with `result`.
  Q_INVOKABLE void pop(const QVariant& result = {});
  // Closes every dialog and page; the root view stays.
  Q_INVOKABLE void dismissAll();

  [[nodiscard]] int depth() const { return static_cast<int>(routes_.size()); }

 signals:
  void routeRequested(int id, const QString& route, const QVariantMap& properties);
  void routeClosed(int id, const QVariant& result);
  void depthChanged();

 private:
  struct Route {
    int id;
    QString name;
  };
  struct Awaiter {
    AppNavigator& navigator;
    int id;
    QVariant result;
    bool await_ready();
    void await_suspend(std::coroutine_handle<> waiter);
    QVariant await_resume() { return std::move(result); }
  };

  std::vector<Route> routes_;
  int nextId_ = 1;
  std::map<int, std::function<void(const QVariant&)>> waiters_;
  std::map<int, QVariant> unclaimed_;
  std::set<int> awaited_;
};

// Closes every dialog and page above the root view.
void dismissAllAppDialogs();

}  // namespace corvantix
