/*
 * Formats in two passes, first measuring the result and then writing it into a buffer with room
 * for the terminator.
 */
#include "library/strings/text_format.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace kx::text_format {

std::string printfText(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    // The measuring pass uses up `args`, so the writing pass needs its own copy.
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out;
    if (length > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, again);
        out.assign(buffer.data(), static_cast<std::size_t>(length));
    }
    va_end(again);
    return out;
}

} // namespace kx::text_format
