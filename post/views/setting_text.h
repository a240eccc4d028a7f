#pragma once
// Comma-separated numbers of the post-processor's text settings ("1,1,0,0,0", "0,0,64").

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx::post {

// The fields of `text` split at commas, each a whole number; none when a field is not one.
std::optional<std::vector<int>> parseIntList(std::string_view text);
std::string joinIntList(const std::vector<int> &values);

} // namespace kx::post
