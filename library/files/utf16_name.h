#pragma once
// Element names of compound files: UTF-8 inside, UTF-16 in the storage interface.

#include <string>
#include <string_view>

namespace kx::files {

// Invalid UTF-8 bytes become U+FFFD.
std::u16string utf8ToUtf16(std::string_view s);
// Unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(std::u16string_view s);

} // namespace kx::files
