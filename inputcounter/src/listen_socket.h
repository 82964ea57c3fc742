#pragma once

#include <string>

namespace corvantix::inputcounter {

// The listening socket systemd passed (socket activation: LISTEN_PID is
// this process and LISTEN_FDS is 1, the socket is descriptor 3), made
// non-blocking and close-on-exec; -1 when none was passed. The variables
// are removed so that they do not reach anything started later. Throws
// std::runtime_error when what was passed is not one listening Unix stream
// socket.
int takeActivatedSocket();

// Binds and listens on `path` itself (a service started by hand or by a
// test). The socket is made connectable by everyone (0666): the peer check
// of each request is the gate. A stale socket file left by an earlier run
// is replaced; a live one is not. Throws std::system_error.
int bindSocket(const std::string& path);

}  // namespace corvantix::inputcounter
