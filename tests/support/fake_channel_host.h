#pragma once

#include <corvantix/engine/in_process_messenger.h>
#include <corvantix/engine/method_channel.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace corvantix::testing {

// Stands in for the host on the platform channel: answers each method with a
// canned reply (value, error or raw bytes) and records the calls it got.
// Methods without a canned reply are answered "not implemented".
class FakeChannelHost {
 public:
  FakeChannelHost();

  BinaryMessenger& appEnd() { return messenger_.appEnd(); }
  BinaryMessenger& hostEnd() { return messenger_.hostEnd(); }

  void answer(const std::string& method, EncodableValue value);
  void answerError(const std::string& method, std::string code, std::string message);
  void answerRawBytes(const std::string& method, ByteBuffer reply);
  // Back to "not implemented".
  void forget(const std::string& method);

  // Sends a call from the host to the app and records the app's answer.
  void callApp(const std::string& method);

  [[nodiscard]] const std::vector<MethodCall>& calls() const { return calls_; }
  [[nodiscard]] const std::vector<MethodResponse>& appAnswers() const { return appAnswers_; }

 private:
  InProcessMessenger messenger_;
  MethodChannel hostChannel_;
  std::map<std::string, std::function<void(const ByteBuffer& message, BinaryReply reply)>> replies_;
  std::vector<MethodCall> calls_;
  std::vector<MethodResponse> appAnswers_;
};

}  // namespace corvantix::testing
