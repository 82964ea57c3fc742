#include "core/errors/exceptions.h"
#include "core/state/bloc.h"
#include "core/state/cubit.h"
#include "task_runner.h"
#include "virtual_clock.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

#include <gtest/gtest.h>

namespace corvantix {
namespace {

struct CountState {
  Q_GADGET
  Q_PROPERTY(int count MEMBER count)
  Q_PROPERTY(QString label MEMBER label)

 public:
  int count = 0;
  QString label;
  friend bool operator==(const CountState&, const CountState&) = default;
};

class CountCubit : public Cubit<CountState> {
  Q_OBJECT
  Q_PROPERTY(CountState state READ state NOTIFY stateChanged)

 public:
  CountCubit() : Cubit<CountState>({}) {}
  Q_INVOKABLE void set(int count, const QString& label) { emitState({count, label}); }
};

TEST(CubitTest, EmitsOnlyStatesThatDiffer) {
  CountCubit cubit;
  int changes = 0;
  QObject::connect(&cubit, &StateMachineBase::stateChanged, [&] { ++changes; });
  cubit.set(1, "a");
  cubit.set(1, "a");
  cubit.set(1, "b");
  EXPECT_EQ(changes, 2);
  cubit.close();
  cubit.set(9, "z");
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(cubit.state().count, 1);
}

TEST(CubitTest, QmlReadsTheGadgetStateAndFollowsChanges) {
  QQmlEngine engine;
  CountCubit cubit;
  engine.rootContext()->setContextProperty("machine", &cubit);
  QQmlComponent component(&engine);
  component.setData("import QtQml\nQtObject { property string shown: machine.state.label + ':' + machine.state.count }",
                    QUrl());
  std::unique_ptr<QObject> object(component.create());
  ASSERT_NE(object, nullptr) << component.errorString().toStdString();
  EXPECT_EQ(object->property("shown").toString(), QStringLiteral(":0"));
  cubit.set(4, "busy");
  EXPECT_EQ(object->property("shown").toString(), QStringLiteral("busy:4"));
}

struct Tick {
  int id;
};
struct Ping {
  int id;
};

class OrderBloc : public Bloc<CountState> {
  Q_OBJECT

 public:
  OrderBloc(Scheduler& scheduler, std::vector<std::string>& log)
      : Bloc<CountState>({}), scheduler_(scheduler), log_(log) {
    on<Tick>([this](Tick e) { return handleTick(e); }, EventMode::Sequential);
    on<Ping>([this](Ping e) { return handlePing(e); });
  }

 private:
  QCoro::Task<> handleTick(Tick e) {
    log_.push_back("tick" + std::to_string(e.id) + " start");
    co_await scheduler_.delay(std::chrono::seconds(1));
    log_.push_back("tick" + std::to_string(e.id) + " end");
    emitState({state().count + 1, QStringLiteral("tick")});
    if (e.id == 2) throw AppException(QStringLiteral("tick 2 failed"));
  }
  QCoro::Task<> handlePing(Ping e) {
    log_.push_back("ping" + std::to_string(e.id) + " start");
    co_await scheduler_.delay(std::chrono::seconds(1));
    log_.push_back("ping" + std::to_string(e.id) + " end");
  }
  Scheduler& scheduler_;
  std::vector<std::string>& log_;
};

TEST(BlocTest, SequentialEventsWaitTheirTurnConcurrentOnesDoNot) {
  testing::VirtualClock clock;
  std::vector<std::string> log;
  OrderBloc bloc(clock, log);
  bloc.add(Tick{1});
  bloc.add(Tick{2});
  bloc.add(Tick{3});
  bloc.add(Ping{1});
  bloc.add(Ping{2});
  EXPECT_EQ(log, (std::vector<std::string>{"tick1 start", "ping1 start", "ping2 start"}));
  clock.advance(std::chrono::seconds(3));
  EXPECT_EQ(log, (std::vector<std::string>{"tick1 start", "ping1 start", "ping2 start", "tick1 end", "tick2 start",
                                           "ping1 end", "ping2 end", "tick2 end", "tick3 start", "tick3 end"}));
  // The failure of tick 2 did not stop tick 3.
  EXPECT_EQ(bloc.state().count, 3);
}

TEST(BlocTest, ClosedBlocDropsQueuedAndNewEvents) {
  testing::VirtualClock clock;
  std::vector<std::string> log;
  OrderBloc bloc(clock, log);
  bloc.add(Tick{1});
  bloc.add(Tick{2});
  bloc.close();
  bloc.add(Ping{1});
  clock.advance(std::chrono::seconds(5));
  EXPECT_EQ(log, (std::vector<std::string>{"tick1 start", "tick1 end"}));
  EXPECT_EQ(bloc.state().count, 0) << "a closed machine emits nothing";
}

}  // namespace
}  // namespace corvantix

#include "state_machine_test.moc"
