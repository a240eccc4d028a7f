#pragma once

// Element names: UTF-8 in the API, UTF-16 on disk, ordered and matched as the format orders
// directory entries (length first, then an upper-case compare of the code units).

#include <string>
#include <string_view>

namespace kx::cfb {

// False for malformed UTF-8 (the name is then rejected, never guessed).
bool utf8ToUtf16(std::string_view in, std::u16string &out);
// Unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(std::u16string_view in);

// The upper-case form used for ordering: ASCII, Latin-1, Greek, Cyrillic and full-width Latin
// letters; every other unit (kana, kanji, digits) is its own upper case.
char16_t upperUnit(char16_t c);
// < 0, 0, > 0 in directory order.
int compareNames(std::u16string_view a, std::u16string_view b);
bool sameNameIgnoringCase(std::u16string_view a, std::u16string_view b);
// 1 to 31 units, none of '/', '\\', ':', '!'.
bool isValidElementName(std::u16string_view name);

} // namespace kx::cfb
