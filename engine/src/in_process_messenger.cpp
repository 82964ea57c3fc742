#include <corvantix/engine/in_process_messenger.h>

#include <QMetaObject>

#include <atomic>

namespace corvantix {

class InProcessMessenger::End : public BinaryMessenger {
 public:
  explicit End(QObject* context) : context_(context) {}

  void connect(End* peer) { peer_ = peer; }

  void send(const std::string& channel, ByteBuffer message, BinaryReply reply) override {
    End* peer = peer_;
    QPointer<QObject> context = context_;
    QMetaObject::invokeMethod(
        context_,
        [peer, this, context, channel, message = std::move(message), reply = std::move(reply)]() mutable {
          peer->deliver(channel, message, wrapReply(context, std::move(reply)));
        },
        Qt::QueuedConnection);
  }

  void setMessageHandler(const std::string& channel, BinaryMessageHandler handler) override {
    if (handler) {
      handlers_[channel] = std::move(handler);
    } else {
      handlers_.erase(channel);
    }
  }

 private:
  // The returned reply posts the answer back to the sender and runs at most
  // once; a handler that answers twice is a bug whose second answer is dropped.
  BinaryReply wrapReply(QPointer<QObject> context, BinaryReply reply) {
    auto answered = std::make_shared<std::atomic_bool>(false);
    return [context, answered, reply = std::move(reply)](const ByteBuffer& bytes) {
      if (answered->exchange(true) || !reply || context.isNull()) {
        return;
      }
      QMetaObject::invokeMethod(
          context.data(), [reply, bytes]() { reply(bytes); }, Qt::QueuedConnection);
    };
  }

  void deliver(const std::string& channel, const ByteBuffer& message, const BinaryReply& reply) {
    auto it = handlers_.find(channel);
    if (it == handlers_.end()) {
      reply(ByteBuffer{});
      return;
    }
    // Copy: the handler may replace itself while running.
    BinaryMessageHandler handler = it->second;
    handler(message, reply);
  }

  QObject* context_;
  End* peer_ = nullptr;
  std::map<std::string, BinaryMessageHandler> handlers_;
};

InProcessMessenger::InProcessMessenger(QObject* parent)
    : QObject(parent), app_(std::make_unique<End>(this)), host_(std::make_unique<End>(this)) {
  app_->connect(host_.get());
  host_->connect(app_.get());
}

InProcessMessenger::~InProcessMessenger() = default;

BinaryMessenger& InProcessMessenger::appEnd() { return *app_; }
BinaryMessenger& InProcessMessenger::hostEnd() { return *host_; }

}  // namespace corvantix
