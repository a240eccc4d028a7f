/*
 * Converts between comma-separated text and integer vectors, refusing the whole text when one
 * field is bad.
 */
#include "post/views/setting_text.h"

#include "platform/text/number_text.h"

namespace kx::post {
namespace {

// Empty text gives one empty field, and "1," gives "1" and an empty one, so parseIntList refuses
// both.
std::vector<std::string_view> fields(std::string_view text)
{
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t comma = text.find(',');
        fields.push_back(text.substr(0, comma));
        if (comma == std::string_view::npos)
            return fields;
        text.remove_prefix(comma + 1);
    }
}

} // namespace

std::optional<std::vector<int>> parseIntList(std::string_view text)
{
    std::vector<int> out;
    for (std::string_view f : fields(text)) {
        int32_t v = 0;
        const std::size_t used = platform::parseInt(f, v);
        // Digits followed by other characters leave used short of the field's size, which fails
        // the whole list.
        if (used == 0 || used != f.size())
            return std::nullopt;
        out.push_back(v);
    }
    return out;
}

std::string joinIntList(const std::vector<int> &values)
{
    std::string s;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i)
            s += ',';
        s += std::to_string(values[i]);
    }
    return s;
}

} // namespace kx::post
