#pragma once
// The model file's streams are read and written through the shared bounds-checked cursor; a
// FormatError fails the open as a whole and the store is reset.

#include "platform/formats/byte_cursor.h"

#include <cstdint>
#include <span>

namespace kx::modelfile {

using kx::ByteReader;
using kx::Bytes;
using kx::ByteWriter;
using kx::FormatError;
// Bytes read elsewhere (a stream inside a file held in memory), looked at without a copy.
using ByteView = std::span<const std::uint8_t>;

} // namespace kx::modelfile
