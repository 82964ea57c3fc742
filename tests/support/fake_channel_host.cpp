#include "fake_channel_host.h"

namespace corvantix::testing {

FakeChannelHost::FakeChannelHost() : hostChannel_(messenger_.hostEnd(), kPlatformChannelName) {
  // Raw handler, so that replies can also be malformed bytes.
  messenger_.hostEnd().setMessageHandler(kPlatformChannelName, [this](const ByteBuffer& message, BinaryReply reply) {
    MethodCall call = StandardMethodCodec::decodeMethodCall(message);
    calls_.push_back(call);
    auto it = replies_.find(call.method);
    if (it == replies_.end()) {
      reply(StandardMethodCodec::encodeNotImplemented());
      return;
    }
    it->second(message, reply);
  });
}

void FakeChannelHost::answer(const std::string& method, EncodableValue value) {
  replies_[method] = [value = std::move(value)](const ByteBuffer&, BinaryReply reply) {
    reply(StandardMethodCodec::encodeSuccess(value));
  };
}

void FakeChannelHost::forget(const std::string& method) { replies_.erase(method); }

void FakeChannelHost::answerError(const std::string& method, std::string code, std::string message) {
  replies_[method] = [code = std::move(code), message = std::move(message)](const ByteBuffer&, BinaryReply reply) {
    reply(StandardMethodCodec::encodeError({code, message, {}}));
  };
}

void FakeChannelHost::answerRawBytes(const std::string& method, ByteBuffer bytes) {
  replies_[method] = [bytes = std::move(bytes)](const ByteBuffer&, BinaryReply reply) { reply(bytes); };
}

void FakeChannelHost::callApp(const std::string& method) {
  hostChannel_.invokeMethod(method, {},
                            [this](MethodResponse response) { appAnswers_.push_back(std::move(response)); });
}

}  // namespace corvantix::testing
