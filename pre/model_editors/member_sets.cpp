/*
 * Parses a pasted set number and raises the caller's row count to it, leaving the count untouched
 * on every refusal.
 */
#include "pre/model_editors/member_sets.h"

#include <charconv>

namespace kx::pre {

bool extendSetsForPaste(const std::string &token, int &rows, int maxRows)
{
    std::size_t b = token.find_first_not_of(' ');
    if (b == std::string::npos)
        return false;
    int n = 0;
    const auto [end, ec] = std::from_chars(token.data() + b, token.data() + token.size(), n);
    // Trailing characters refuse the whole token, so "5x" is not read as 5.
    if (ec != std::errc() || end != token.data() + token.size())
        return false;
    if (n < 1 || n > maxRows || n <= rows)
        return false;
    rows = n;
    return true;
}

} // namespace kx::pre
