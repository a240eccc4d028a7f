/*
 * Cuts tokens off a text, trims it, removes accelerator marks and fills in numbered arguments.
 * Each function makes one forward pass and returns a new string; SplitToken alone also changes its
 * input, which is how repeated calls walk through a list.
 */
#include "library/text/string_helpers.h"

namespace kx {

namespace {

// Plain range tests do not depend on the locale, and the bytes of a multi-byte UTF-8 character
// fail all three.
bool isAsciiAlnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

std::string SplitToken(std::string &text, char separator)
{
    std::size_t start = text.find_first_not_of(separator);
    if (start == std::string::npos) {
        text.clear();
        return {};
    }
    std::size_t end = text.find(separator, start);
    if (end == std::string::npos)
        end = text.size();
    std::string token = text.substr(start, end - start);
    // The separator left in front is dropped by the next call. A token is therefore empty only
    // when nothing but separators was left, and empty fields are skipped.
    text.erase(0, end);
    return token;
}

std::string TrimLeadingBlanks(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    return std::string(text.substr(i));
}

std::string StripAccelerators(std::string_view label)
{
    std::string out;
    out.reserve(label.size());
    std::size_t i = 0;
    while (i < label.size()) {
        // A near miss such as "(&PP)" falls through: the '(' is copied, then the '&' alone is
        // dropped.
        if (i + 3 < label.size() && label[i] == '(' && label[i + 1] == '&' &&
            isAsciiAlnum(label[i + 2]) && label[i + 3] == ')') {
            i += 4;
            continue;
        }
        if (label[i] == '&' && i + 1 < label.size() && isAsciiAlnum(label[i + 1])) {
            ++i;
            continue;
        }
        // "&&" is a literal ampersand, kept as the pair: its second '&' is no mark.
        if (label[i] == '&' && i + 1 < label.size() && label[i + 1] == '&') {
            out += "&&";
            i += 2;
            continue;
        }
        out += label[i++];
    }
    return out;
}

std::string withArgs(std::string_view text, std::span<const std::string_view> args)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const std::size_t n = std::size_t(text[i + 1] - '1');
            // Without an argument the '%' is copied below and the digit follows as an ordinary
            // character in the next round.
            if (n < args.size()) {
                out += args[n];
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

} // namespace kx
