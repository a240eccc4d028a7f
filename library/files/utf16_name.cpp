#include "library/files/utf16_name.h"

#include "platform/text/utf8.h"

namespace kx::files {

std::u16string utf8ToUtf16(std::string_view s)
{
    std::u16string out;
    for (std::size_t i = 0; i < s.size();) {
        char32_t cp = 0;
        const std::size_t n = platform::utf8Sequence(s, i, cp);
        // A byte that starts no well-formed sequence stands for itself as U+FFFD.
        platform::appendUtf16(out, n == 0 ? char32_t(0xFFFD) : cp);
        i += n == 0 ? 1 : n;
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view s)
{
    return platform::utf16ToUtf8(s);
}

} // namespace kx::files
