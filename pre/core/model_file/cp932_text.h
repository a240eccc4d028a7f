#pragma once
// Conversion of texts at the model file's boundary: inside UTF-8, in the file CP932.
// A text that does not convert is kept byte for byte, so a round trip never loses it.

#include <string>

namespace kx::modelfile {

std::string utf8ToCp932(const std::string &utf8);
std::string cp932ToUtf8(const std::string &cp932);

} // namespace kx::modelfile
