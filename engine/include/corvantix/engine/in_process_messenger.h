#pragma once

#include <corvantix/engine/binary_messenger.h>

#include <QObject>
#include <QPointer>

#include <map>
#include <memory>

namespace corvantix {

// Two connected messenger ends in one process: what one end sends arrives at
// the other end's handler. Delivery and replies are posted to the event loop,
// never run inside send(), so no caller is re-entered and handlers can reply
// in any order. Only copies of the bytes cross between the ends.
class InProcessMessenger : public QObject {
  Q_OBJECT

 public:
  explicit InProcessMessenger(QObject* parent = nullptr);
  ~InProcessMessenger() override;

  BinaryMessenger& appEnd();
  BinaryMessenger& hostEnd();

 private:
  class End;
  std::unique_ptr<End> app_;
  std::unique_ptr<End> host_;
};

}  // namespace corvantix
