/*
 * Converts element names between UTF-8 and UTF-16 and gives them the order of the directory tree.
 * compareNames rests on upperUnit, and sameNameIgnoringCase on compareNames, so a change to the
 * case mapping alters both lookup and order.
 */
#include "platform/compound_file/cfb_names.h"

#include "platform/compound_file/cfb_layout.h"
#include "platform/text/utf8.h"

namespace kx::cfb {

bool utf8ToUtf16(std::string_view in, std::u16string &out)
{
    // On failure `out` holds whatever was converted before the bad sequence.
    out.clear();
    for (std::size_t i = 0; i < in.size();) {
        char32_t cp = 0;
        const std::size_t n = platform::utf8Sequence(in, i, cp);
        if (n == 0)
            return false;
        platform::appendUtf16(out, cp);
        i += n;
    }
    return true;
}

std::string utf16ToUtf8(std::u16string_view in)
{
    return platform::utf16ToUtf8(in);
}

char16_t upperUnit(char16_t c)
{
    if (c >= u'a' && c <= u'z')
        return static_cast<char16_t>(c - 0x20);
    if (c < 0x80)
        return c;
    // Latin-1 small letters except the division sign and y with diaeresis (no upper in range).
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<char16_t>(c - 0x20);
    // Skips final sigma: 0x3C2 - 0x20 is 0x3A2, which is no letter. Alpha goes from 0x3B1 to
    // 0x391.
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2)
        return static_cast<char16_t>(c - 0x20);
    if (c >= 0x430 && c <= 0x44F)
        return static_cast<char16_t>(c - 0x20);
    // This block lies 0x50 above its capitals: 0x450 becomes 0x400.
    if (c >= 0x450 && c <= 0x45F)
        return static_cast<char16_t>(c - 0x50);
    if (c >= 0xFF41 && c <= 0xFF5A)
        return static_cast<char16_t>(c - 0x20);
    return c;
}

int compareNames(std::u16string_view a, std::u16string_view b)
{
    // Length outranks spelling, so "b" comes before "aa".
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char16_t ua = upperUnit(a[i]);
        const char16_t ub = upperUnit(b[i]);
        if (ua != ub)
            return ua < ub ? -1 : 1;
    }
    return 0;
}

bool sameNameIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    return compareNames(a, b) == 0;
}

bool isValidElementName(std::u16string_view name)
{
    if (name.empty() || name.size() > kMaxNameUnits)
        return false;
    for (char16_t c : name) {
        // The size check above counts UTF-16 units, so a surrogate pair uses two of the 31.
        if (c == u'/' || c == u'\\' || c == u':' || c == u'!' || c == 0)
            return false;
    }
    return true;
}

} // namespace kx::cfb
