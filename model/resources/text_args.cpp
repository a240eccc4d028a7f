/*
 * Copies the text into a new string in one left-to-right pass, so inserted arguments are never
 * scanned for marks.
 */
#include "model/resources/text_args.h"

namespace kx::model {

std::string withArgs(std::string_view text, std::initializer_list<std::string_view> args)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const std::size_t n = std::size_t(text[i + 1] - '1');
            // Without a matching argument the percent sign is copied alone, and its digit follows
            // on the next turn.
            if (n < args.size()) {
                out += *(args.begin() + n);
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

} // namespace kx::model
