#pragma once
// Pieces shared by both ends of window messages: the abstract socket address of a handle, the
// check that a peer runs as this user, and whole-record socket I/O.

#include "platform/ipc/window_message.h"

#include <cstddef>
#include <cstdint>

#include <sys/socket.h>
#include <sys/un.h>

namespace kx::ipc {

// Fills `addr` with the abstract name of the handle and returns the address length.
socklen_t socketAddressFor(WindowHandle hwnd, sockaddr_un &addr);
// Anyone may bind or connect to an abstract name: a peer of another user is refused.
bool peerIsThisUser(int fd);

bool readAll(int fd, unsigned char *p, std::size_t n);
bool writeAll(int fd, const unsigned char *p, std::size_t n);

} // namespace kx::ipc
