#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace kx::model {

// A table text with its arguments put in: "%1" to "%9" stand for the arguments in order, each
// replaced once, so an argument that holds "%2" itself is kept as it is. A mark without its
// argument stays in the text.
std::string withArgs(std::string_view text, std::initializer_list<std::string_view> args);

} // namespace kx::model
