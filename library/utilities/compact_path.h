#pragma once
// A path shortened to fit a width: one folder level after the other is replaced by ".../"
// until the text fits or no folder is left, the file name always kept whole.

#include <functional>
#include <string>
#include <string_view>

namespace kx {

// `measure` gives the width of a text in the units of `width`.
std::string CompactPathToFit(std::string_view path, int width,
                             const std::function<int(std::string_view)> &measure);

} // namespace kx
