// Sends arbitrary bytes to a message server as one peer would: every whole 16-byte record is one
// message, a flag asks for the handler's reply, a trailing partial record breaks the connection.
// The server must answer exactly the records that ask, with the handler's value, and survive.

#include "platform/ipc/local_socket.h"
#include "platform/ipc/message_record.h"
#include "platform/ipc/message_server.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

namespace {

int32_t handler(uint32_t msg, int32_t wParam, int32_t lParam)
{
    return static_cast<int32_t>(msg ^ static_cast<uint32_t>(wParam) ^
                                (static_cast<uint32_t>(lParam) << 1));
}

kx::ipc::MessageServer &server()
{
    static kx::ipc::MessageServer s(handler);
    static const bool bound = s.bind();
    if (!bound)
        std::abort();
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace kx::ipc;
    if (size > 4096) // replies must fit the socket buffer while the records are sent
        return 0;
    const WindowHandle hwnd = server().handle();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_un addr;
    const socklen_t len = socketAddressFor(hwnd, addr);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), len) != 0) {
        ::close(fd);
        return 0;
    }
    writeAll(fd, data, size);
    ::shutdown(fd, SHUT_WR);
    std::vector<int32_t> expected;
    for (std::size_t at = 0; at + MessageRecordSize <= size; at += MessageRecordSize) {
        const MessageRecord m = decodeMessage(
            std::span<const std::uint8_t, MessageRecordSize>(data + at, MessageRecordSize));
        if (m.wantsReply)
            expected.push_back(handler(m.msg, m.wParam, m.lParam));
        // Every record survives a round trip through the writer's form.
        const auto again = encodeMessage(m);
        if (decodeMessage(again).msg != m.msg || decodeMessage(again).wParam != m.wParam ||
            decodeMessage(again).lParam != m.lParam ||
            decodeMessage(again).wantsReply != m.wantsReply)
            std::abort();
    }
    std::vector<int32_t> replies;
    std::array<unsigned char, ReplySize> reply;
    while (readRecord(fd, reply.data(), reply.size(), std::chrono::microseconds(0)) ==
           ReadStatus::Complete)
        replies.push_back(decodeReply(reply));
    ::close(fd);
    if (replies != expected)
        std::abort();
    return 0;
}
