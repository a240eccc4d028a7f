#pragma once
// Trace texts for the outside debug viewer, a window of the class "DBGWIN2@Calbrendo" looked
// up once per process. Until the message layer can find a window by class name, no viewer is
// ever found and tracing sends nothing (as when no viewer runs).

#include <cstdarg>
#include <string>

namespace kx {

inline constexpr const char *DebugViewerClass = "DBGWIN2@Calbrendo";
inline constexpr std::size_t DebugTraceMaxChars = 1023;

// printf-style; the text is cut at 1023 bytes (at a character boundary) and sent to the viewer.
void DebugTrace(const char *format, ...);

// A diagnostic message box: the text formatted and bounded as a trace, the caption "DEBUG-BOX",
// an OK button.
void DebugBox(const char *format, ...);

// True when a viewer was found at the first trace.
bool debugViewerPresent();

// The text DebugTrace sends for the format and arguments.
std::string formatTraceText(const char *format, va_list args);

} // namespace kx
