#pragma once
// Conversion between UTF-8 (inside the programs) and CP932 (the Japanese ANSI code page that
// model files, clipboard texts and stored fonts hold). glibc's "CP932" is used, never
// "SHIFT_JIS": only CP932 maps 0x5C to '\' and knows the NEC and IBM extension rows.
//
// Bytes kept whole: a byte that does not start a CP932 character (0x80, 0xA0, 0xFD..0xFF, a
// lead byte whose trail byte is not valid, a lone lead byte at the end) comes through decoding
// as the private-use code point U+10FF00 + byte, and encoding turns such a code point back
// into that one byte. The same holds for both bytes of a character that
// CP932 defines twice, in the form the encoder does not write (the NEC row-13 symbols such as
// 0x8790, also at 0x81E0 as U+2252, and the NEC-selected IBM kanji 0xED40..0xEEFC). So decoding
// then encoding gives back the original bytes for any input.

#include <cstddef>
#include <string>
#include <string_view>

namespace kx::platform {

// First code point of the 256 that stand for raw bytes.
inline constexpr char32_t RawByteBase = 0x10FF00;

std::string cp932ToUtf8(std::string_view bytes);

// Encodes UTF-8 text. A character that CP932 lacks becomes '?' and is counted in
// `unmappable`; so are bytes of the text that are not valid UTF-8 (each becomes '?').
std::string utf8ToCp932(std::string_view text, std::size_t *unmappable = nullptr);

// True when every byte belongs to a character CP932 defines (in either form of one it defines
// twice): a text written in CP932, not bytes of any other kind.
bool isValidCp932(std::string_view bytes);

// True when the bytes are well-formed UTF-8.
bool isValidUtf8(std::string_view bytes);

} // namespace kx::platform
