#include "task_runner.h"

#include <corvantix/engine/in_process_messenger.h>
#include <corvantix/engine/method_channel.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

namespace corvantix {
namespace {

using testing::pumpUntil;

class MethodChannelTest : public ::testing::Test {
 protected:
  InProcessMessenger messenger;
  MethodChannel app{messenger.appEnd(), "test/channel"};
  MethodChannel host{messenger.hostEnd(), "test/channel"};

  MethodResponse call(const std::string& method, const EncodableValue& args = {}) {
    std::optional<MethodResponse> response;
    app.invokeMethod(method, args, [&](MethodResponse r) { response = std::move(r); });
    pumpUntil([&] { return response.has_value(); });
    EXPECT_TRUE(response.has_value()) << "no reply to " << method;
    return response.value_or(MethodNotImplemented{});
  }
};

TEST_F(MethodChannelTest, DeliversCallsAndRepliesLaterOnTheLoop) {
  std::vector<std::string> seen;
  host.setMethodCallHandler([&](const MethodCall& c, MethodResult result) {
    seen.push_back(c.method);
    if (c.method == "echo")
      result.success(c.arguments);
    else if (c.method == "fail")
      result.error("boom", "it broke", EncodableList{1});
    else
      result.notImplemented();
  });

  bool replied = false;
  app.invokeMethod("echo", 1, [&](MethodResponse) { replied = true; });
  EXPECT_TRUE(seen.empty()) << "send must not run the handler inline";
  EXPECT_FALSE(replied);
  pumpUntil([&] { return replied; });

  EXPECT_EQ(call("echo", EncodableMap{{"k", "v"}}), MethodResponse(EncodableMap{{"k", "v"}}));
  EXPECT_EQ(call("fail"), MethodResponse(MethodError{"boom", std::string("it broke"), EncodableList{1}}));
  EXPECT_EQ(call("other"), MethodResponse(MethodNotImplemented{}));
}

TEST_F(MethodChannelTest, NoHandlerOrDroppedResultMeansNotImplemented) {
  EXPECT_EQ(call("anything"), MethodResponse(MethodNotImplemented{}));
  host.setMethodCallHandler([](const MethodCall&, MethodResult) {});  // drops the result
  EXPECT_EQ(call("anything"), MethodResponse(MethodNotImplemented{}));
}

TEST_F(MethodChannelTest, MalformedBytesBecomeErrorsNotCrashes) {
  bool handlerRan = false;
  host.setMethodCallHandler([&](const MethodCall&, MethodResult r) {
    handlerRan = true;
    r.success();
  });
  std::optional<MethodResponse> response;
  messenger.appEnd().send("test/channel", ByteBuffer{0x05, 0x7F},
                          [&](const ByteBuffer& bytes) { response = StandardMethodCodec::decodeResponse(bytes); });
  pumpUntil([&] { return response.has_value(); });
  ASSERT_TRUE(response.has_value());
  ASSERT_TRUE(std::holds_alternative<MethodError>(*response));
  EXPECT_EQ(std::get<MethodError>(*response).code, "malformed-call");
  EXPECT_FALSE(handlerRan);

  // A host that answers garbage: the caller sees an error reply.
  messenger.hostEnd().setMessageHandler("test/raw", [](const ByteBuffer&, BinaryReply reply) {
    reply(ByteBuffer{0x00, 0x05, 0x40});
  });
  MethodChannel raw(messenger.appEnd(), "test/raw");
  std::optional<MethodResponse> rawResponse;
  raw.invokeMethod("x", {}, [&](MethodResponse r) { rawResponse = std::move(r); });
  pumpUntil([&] { return rawResponse.has_value(); });
  ASSERT_TRUE(rawResponse && std::holds_alternative<MethodError>(*rawResponse));
  EXPECT_EQ(std::get<MethodError>(*rawResponse).code, "malformed-reply");
}

TEST_F(MethodChannelTest, CallsTravelBothWays) {
  app.setMethodCallHandler([](const MethodCall& c, MethodResult r) { r.success(c.method == "ping" ? "pong" : ""); });
  std::optional<MethodResponse> response;
  host.invokeMethod("ping", {}, [&](MethodResponse r) { response = std::move(r); });
  pumpUntil([&] { return response.has_value(); });
  EXPECT_EQ(response, MethodResponse(EncodableValue("pong")));
}

}  // namespace
}  // namespace corvantix
