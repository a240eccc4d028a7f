#include "library/utilities/debug_trace.h"

#include "library/host/host.h"
#include "platform/text/number_text.h"

namespace kx {

bool debugViewerPresent()
{
    // The lookup by class name needs the message layer's name registry, which has none yet.
    static const bool present = false;
    return present;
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
    if (!debugViewerPresent())
        return;
    va_list args;
    va_start(args, format);
    std::string text = formatTraceText(format, args);
    va_end(args);
    (void)text; // sent by the message layer once it can reach a viewer
}

void DebugBox(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = formatTraceText(format, args);
    va_end(args);
    (void)host().messageBox(text, "DEBUG-BOX", mb::Ok);
}

} // namespace kx
