#pragma once
// The model file's streams are read and written through the shared bounds-checked cursor; a
// FormatError fails the open as a whole and the store is reset.

#include "platform/formats/byte_cursor.h"

namespace kx::modelfile {

using kx::ByteReader;
using kx::Bytes;
using kx::ByteWriter;
using kx::FormatError;

} // namespace kx::modelfile
