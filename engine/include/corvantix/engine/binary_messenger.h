#pragma once

#include <corvantix/engine/standard_codec.h>

#include <functional>
#include <string>

namespace corvantix {

// Delivers the reply to a message. An empty buffer means the receiver has no
// handler for it (the method is not implemented).
using BinaryReply = std::function<void(const ByteBuffer& reply)>;
using BinaryMessageHandler = std::function<void(const ByteBuffer& message, BinaryReply reply)>;

// One end of a byte-message link between the app library and the host.
// Messages are addressed to named channels; each channel has at most one
// handler on each end.
class BinaryMessenger {
 public:
  virtual ~BinaryMessenger() = default;

  // Sends to the other end's handler for `channel`. `reply` (may be empty) runs
  // later on this end's thread with the answer.
  virtual void send(const std::string& channel, ByteBuffer message, BinaryReply reply) = 0;

  // Installs (or with an empty handler removes) this end's handler for `channel`.
  virtual void setMessageHandler(const std::string& channel, BinaryMessageHandler handler) = 0;
};

}  // namespace corvantix
