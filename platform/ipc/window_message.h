#pragma once
// Window messages between processes. A window that takes messages from other processes is a
// MessageServer bound to a handle (1..65535); senders reach it through an abstract local socket
// whose name holds the user id and the handle. Only peers of the same user are served.

#include <cstdint>

namespace kx::ipc {

using WindowHandle = uint32_t;

// One message on the wire: little-endian u32 message, i32 wParam, i32 lParam, u32 flags.
inline constexpr std::size_t MessageRecordSize = 16;
inline constexpr std::size_t ReplySize = 4;
inline constexpr uint32_t FlagWantsReply = 1;
inline constexpr WindowHandle MaxHandle = 0xFFFF;

// Sends and blocks for the handler's 32-bit reply. A handle of 0, one that nobody holds, or a
// connection that breaks gives 0, as an invalid window does.
int32_t SendMessage(WindowHandle hwnd, uint32_t msg, int32_t wParam, int32_t lParam);

// Queues the message without waiting; returns false when nobody holds the handle.
bool PostMessage(WindowHandle hwnd, uint32_t msg, int32_t wParam, int32_t lParam);

// True when some process of this user holds the handle.
bool IsWindow(WindowHandle hwnd);

// Drops this process's cached connections (after a controller has gone away, or in tests).
void resetConnections();

} // namespace kx::ipc
