#include "library/utilities/debug_trace.h"

#include "platform/text/number_text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kx {

bool debugTraceOn()
{
    const char *v = std::getenv(DebugTraceVariable);
    return v && *v && std::strcmp(v, "0") != 0;
}

std::string formatTraceText(const char *format, va_list args)
{
    std::string text = platform::vformatC(format, args);
    if (text.size() > DebugTraceMaxChars) {
        std::size_t cut = DebugTraceMaxChars;
        // Not inside a UTF-8 sequence.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text.resize(cut);
    }
    return text;
}

void DebugTrace(const char *format, ...)
{
    if (!debugTraceOn())
        return;
    va_list args;
    va_start(args, format);
    std::string text = formatTraceText(format, args);
    va_end(args);
    // Texts written for a viewer end in "\r\n"; a terminal wants one plain line end.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    text += '\n';
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

} // namespace kx
