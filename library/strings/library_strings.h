#pragma once
// Ids of the library's own texts (the resource module's string table). The table and its names
// are library/resources/library_strings.txt, compiled into the library.

#include "library/resources/library_string_ids.h"
#include "library/strings/string_table.h"

namespace kx::libstr {
// The first text of a numbered range.
constexpr Id FpeFirst = FpeInvalidOperation; // 16 to 26: sub-codes 0x81..0x88, 0x8A, 0x8B, 0x8C
constexpr Id ErrnoFirst = ErrnoArgumentListTooLong; // 27 to 40: E2BIG .. EXDEV
} // namespace kx::libstr
