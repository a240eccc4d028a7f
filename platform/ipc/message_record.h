#pragma once
// The bytes of one window message on the wire and of its reply, written by the sender and read
// by the server. Every record of 16 bytes is a message: no bit pattern is refused, and flag bits
// other than FlagWantsReply are ignored, FlagOffersChannel too unless a descriptor comes with it.

#include "platform/formats/little_endian.h"
#include "platform/ipc/window_message.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace kx::ipc {

inline constexpr std::size_t kOffMessage = 0; // u32 message number
inline constexpr std::size_t kOffWParam = 4;  // i32
inline constexpr std::size_t kOffLParam = 8;  // i32
inline constexpr std::size_t kOffFlags = 12;  // u32, FlagWantsReply
inline constexpr std::size_t kOffReply = 0;   // i32, the whole reply record

struct MessageRecord
{
    uint32_t msg = 0;
    int32_t wParam = 0;
    int32_t lParam = 0;
    bool wantsReply = false;
    bool offersChannel = false; // FlagOffersChannel
};

inline std::array<std::uint8_t, MessageRecordSize> encodeMessage(const MessageRecord &m)
{
    std::array<std::uint8_t, MessageRecordSize> b{};
    writeLe32(b, kOffMessage, m.msg);
    writeLe32(b, kOffWParam, static_cast<uint32_t>(m.wParam));
    writeLe32(b, kOffLParam, static_cast<uint32_t>(m.lParam));
    writeLe32(b, kOffFlags,
              (m.wantsReply ? FlagWantsReply : 0) | (m.offersChannel ? FlagOffersChannel : 0));
    return b;
}

inline MessageRecord decodeMessage(std::span<const std::uint8_t, MessageRecordSize> b)
{
    MessageRecord m;
    m.msg = readLe32(b, kOffMessage);
    m.wParam = static_cast<int32_t>(readLe32(b, kOffWParam));
    m.lParam = static_cast<int32_t>(readLe32(b, kOffLParam));
    const uint32_t flags = readLe32(b, kOffFlags);
    m.wantsReply = (flags & FlagWantsReply) != 0;
    m.offersChannel = (flags & FlagOffersChannel) != 0;
    return m;
}

inline std::array<std::uint8_t, ReplySize> encodeReply(int32_t reply)
{
    std::array<std::uint8_t, ReplySize> b{};
    writeLe32(b, kOffReply, static_cast<uint32_t>(reply));
    return b;
}

inline int32_t decodeReply(std::span<const std::uint8_t, ReplySize> b)
{
    return static_cast<int32_t>(readLe32(b, kOffReply));
}

} // namespace kx::ipc
