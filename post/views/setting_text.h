#pragma once
// Comma-separated numbers of the post-processor's text settings ("1,1,0,0,0", "0,0,64").

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx::post {

// The fields of `text` split at commas, each a whole number; none when a field is not one.
std::optional<std::vector<int>> ParseIntList(std::string_view text);
// The fields of `text` split at commas, each a finite number; none when a field is not one.
std::optional<std::vector<double>> ParseNumberList(std::string_view text);
std::string JoinIntList(const std::vector<int> &values);

} // namespace kx::post
