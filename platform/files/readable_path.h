#pragma once
// A path a person chose or typed in the form the programs show it (platform::readablePath):
// a folder or file named in bytes that are not UTF-8 reads as text, and that text has to find
// its bytes on disk again.

#include <string>
#include <string_view>

namespace kx::platform {

// The bytes on disk of the path `text` (UTF-8, raw bytes kept as by keepFileNameBytes): each
// part that names nothing as it stands is the one entry of its folder that reads as it; a part
// that no entry or more than one reads as stays as written. `proposal` is the path the program
// proposed: when `text` is its readable form, it is the answer, existing or not.
std::string diskPathOf(std::string_view text, std::string_view proposal = {});

} // namespace kx::platform
