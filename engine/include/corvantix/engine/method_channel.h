#pragma once

#include <corvantix/engine/binary_messenger.h>
#include <corvantix/engine/standard_codec.h>

#include <functional>
#include <memory>
#include <string>

namespace corvantix {

// The one channel between the app library and the host.
inline constexpr const char* kPlatformChannelName = "com.corvantix.tickwarden/platform";

// Answers one incoming method call exactly once. If it is dropped without an
// answer, the caller gets "not implemented" rather than waiting for ever.
class MethodResult {
 public:
  explicit MethodResult(BinaryReply reply);
  MethodResult(MethodResult&&) noexcept = default;
  MethodResult& operator=(MethodResult&&) noexcept = default;
  MethodResult(const MethodResult&) = delete;
  MethodResult& operator=(const MethodResult&) = delete;
  ~MethodResult();

  void success(const EncodableValue& value = {});
  void error(const std::string& code, const std::string& message = {}, const EncodableValue& details = {});
  void notImplemented();

 private:
  void send(const ByteBuffer& bytes);
  BinaryReply reply_;
};

using MethodCallHandler = std::function<void(const MethodCall& call, MethodResult result)>;
using MethodResponseCallback = std::function<void(MethodResponse response)>;

// Method calls over a BinaryMessenger with the standard method codec.
class MethodChannel {
 public:
  MethodChannel(BinaryMessenger& messenger, std::string name);

  [[nodiscard]] const std::string& name() const { return name_; }

  // Sends a call; `onResponse` (optional) gets the decoded reply. A reply that
  // cannot be decoded arrives as an error with code "malformed-reply".
  void invokeMethod(const std::string& method, const EncodableValue& arguments = {},
                    MethodResponseCallback onResponse = {});

  // Incoming calls that cannot be decoded are answered with the error
  // "malformed-call" without reaching the handler. An empty handler removes it.
  void setMethodCallHandler(MethodCallHandler handler);

 private:
  BinaryMessenger& messenger_;
  std::string name_;
};

}  // namespace corvantix
