#pragma once

#include <QObject>

namespace corvantix {

// The Qt side of every state machine: one change signal that QML properties
// and C++ listeners follow. The typed state lives in Cubit<S> / Bloc<S>.
class StateMachineBase : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  [[nodiscard]] bool isClosed() const { return closed_; }
  // After close no state is emitted and no event is handled.
  virtual void close() { closed_ = true; }

 signals:
  void stateChanged();

 private:
  bool closed_ = false;
};

}  // namespace corvantix
