#pragma once
// Pieces shared by both ends of window messages: the abstract socket address of a handle, the
// check that a peer runs as this user, and whole-record socket I/O.

#include "platform/ipc/window_message.h"

#include <chrono>
#include <cstddef>
#include <cstdint>

#include <sys/socket.h>
#include <sys/un.h>

namespace kx::ipc {

// Fills `addr` with the abstract name of the handle and returns the address length.
socklen_t socketAddressFor(WindowHandle hwnd, sockaddr_un &addr);
// Anyone may bind or connect to an abstract name: a peer of another user is refused. `pid`, when
// given, receives the peer's process id.
bool peerIsThisUser(int fd, int *pid = nullptr);

// A synchronous message costs two wake-ups when each side sleeps while the other works. Both
// sides first poll the socket for this long, yielding the processor between polls: the solver
// sends its next message a few microseconds after the reply, and the controller answers most
// messages at once. A busy poll without yielding made round trips slower on a loaded machine,
// where the peer then waits for the poller's processor.
inline constexpr std::chrono::microseconds kSpinBeforeSleep{50};
// Once the first byte of a record has arrived the rest follows at once; a peer that stops in the
// middle of a record has broken the connection and is not waited for longer than this.
inline constexpr std::chrono::milliseconds kRestOfRecord{2000};

enum class ReadStatus {
    Complete, // n bytes read
    Closed,   // the peer closed the connection between records
    Broken,   // the peer closed or stopped in the middle of a record, or the socket failed
};

// Reads exactly n bytes: polls for `spin` first, then sleeps without limit until the first byte
// and at most `rest` for the others. With `passed`, a descriptor sent beside the bytes is put
// there (-1 when none; any further one is closed); without it such descriptors are dropped.
ReadStatus readRecord(int fd, unsigned char *p, std::size_t n,
                      std::chrono::microseconds spin = kSpinBeforeSleep,
                      std::chrono::milliseconds rest = kRestOfRecord, int *passed = nullptr);
bool writeAll(int fd, const unsigned char *p, std::size_t n);
// As writeAll, with `descriptor` passed beside the first byte.
bool writeAllPassing(int fd, const unsigned char *p, std::size_t n, int descriptor);

} // namespace kx::ipc
