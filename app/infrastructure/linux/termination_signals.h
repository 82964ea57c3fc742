#pragma once

#include <QObject>

class QSocketNotifier;

namespace corvantix {

// Turns SIGTERM, SIGINT and SIGHUP (a session ending, Ctrl+C, a closed
// terminal) into a signal on the event loop, so that the program quits in
// order instead of dying with a batch unsent and the database open. The
// handler only writes a byte to a socket; everything else runs on the loop.
class TerminationSignals : public QObject {
  Q_OBJECT

 public:
  explicit TerminationSignals(QObject* parent = nullptr);
  ~TerminationSignals() override;

 signals:
  void terminationRequested(int signalNumber);

 private:
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace corvantix
