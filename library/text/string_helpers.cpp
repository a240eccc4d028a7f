#include "library/text/string_helpers.h"

namespace kx {

namespace {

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

std::string fillArgument(std::string_view text, std::string_view value)
{
    std::string out(text);
    if (const auto at = out.find("%1"); at != std::string::npos)
        out.replace(at, 2, value);
    return out;
}

} // namespace kx
