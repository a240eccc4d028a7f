#pragma once
// File names are bytes: a folder or file named on an older system or a share may hold bytes
// that are not UTF-8. The programs open such a name as it is, carry it through text types that
// would lose those bytes, and show it readably.

#include <string>
#include <string_view>

namespace kx::platform {

// The bytes as UTF-8 text that keeps them: well-formed UTF-8 as it stands, every other byte as
// the code point RawByteBase + byte (as the CP932 conversion keeps bytes).
std::string keepFileNameBytes(std::string_view bytes);
// The bytes that keepFileNameBytes turned into `text`.
std::string fileNameBytes(std::string_view text);

// A path for people, one-to-one with its bytes: each part between slashes as it stands when it
// is UTF-8, read as CP932 and marked "\(CP932)" when it is that throughout (names from older
// Japanese systems), else with "\xNN" for each byte that is not UTF-8; the bytes of control and
// format characters (a carriage return, a bidirectional override) as "\xNN" too, and a
// backslash doubled, so that no name reads as another.
std::string readablePath(std::string_view bytes);
// The bytes whose readable form is `text` (raw bytes kept as by keepFileNameBytes); what is no
// escape is taken as written.
std::string readablePathBytes(std::string_view text);
// `readable` without its CP932 marks: how a person types such a name.
std::string withoutCp932Marks(std::string_view readable);

} // namespace kx::platform
