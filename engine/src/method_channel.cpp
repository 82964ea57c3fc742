#include <corvantix/engine/method_channel.h>

namespace corvantix {

MethodResult::MethodResult(BinaryReply reply) : reply_(std::move(reply)) {}

MethodResult::~MethodResult() {
  if (reply_) notImplemented();
}

void MethodResult::send(const ByteBuffer& bytes) {
  if (!reply_) return;
  BinaryReply reply = std::move(reply_);
  reply_ = nullptr;
  reply(bytes);
}

void MethodResult::success(const EncodableValue& value) { send(StandardMethodCodec::encodeSuccess(value)); }

void MethodResult::error(const std::string& code, const std::string& message, const EncodableValue& details) {
  send(StandardMethodCodec::encodeError(MethodError{code, message, details}));
}

void MethodResult::notImplemented() { send(StandardMethodCodec::encodeNotImplemented()); }

MethodChannel::MethodChannel(BinaryMessenger& messenger, std::string name)
    : messenger_(messenger), name_(std::move(name)) {}

void MethodChannel::invokeMethod(const std::string& method, const EncodableValue& arguments,
                                 MethodResponseCallback onResponse) {
  BinaryReply reply;
  if (onResponse) {
    reply = [onResponse = std::move(onResponse)](const ByteBuffer& bytes) {
      MethodResponse response;
      try {
        response = StandardMethodCodec::decodeResponse(bytes);
      } catch (const CodecError& e) {
        response = MethodError{"malformed-reply", std::string(e.what()), {}};
      }
      onResponse(std::move(response));
    };
  }
  messenger_.send(name_, StandardMethodCodec::encodeMethodCall({method, arguments}), std::move(reply));
}

void MethodChannel::setMethodCallHandler(MethodCallHandler handler) {
  if (!handler) {
    messenger_.setMessageHandler(name_, nullptr);
    return;
  }
  messenger_.setMessageHandler(name_, [handler = std::move(handler)](const ByteBuffer& message, BinaryReply reply) {
    MethodResult result(std::move(reply));
    MethodCall call;
    try {
      call = StandardMethodCodec::decodeMethodCall(message);
    } catch (const CodecError& e) {
      result.error("malformed-call", e.what());
      return;
    }
    handler(call, std::move(result));
  });
}

}  // namespace corvantix
