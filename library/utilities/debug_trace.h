#pragma once
// Trace lines for a developer watching a running program. A line goes to standard error when the
// environment variable KX_TRACE is set (to anything but "0"); otherwise it is dropped, so users
// never see it. Looked up on every call: a developer may switch it on in a debugger.

#include <cstdarg>
#include <string>

namespace kx {

inline constexpr const char *DebugTraceVariable = "KX_TRACE";
inline constexpr std::size_t DebugTraceMaxChars = 1023;

// printf-style; the text is cut at 1023 bytes (never inside a character) and ended by a line
// break when it has none.
void DebugTrace(const char *format, ...);

// True when traces are written.
bool debugTraceOn();

// The text DebugTrace writes for the format and arguments, before its line break.
std::string formatTraceText(const char *format, va_list args);

} // namespace kx
