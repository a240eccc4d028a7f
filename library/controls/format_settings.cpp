/*
 * Splits a number format into fields that can be edited and puts it together again. SetFormat()
 * must come first, because GetFormat() relies on the pageMask and typeLetter it leaves.
 */
#include "library/controls/format_settings.h"

#include "library/text/number_format.h"

#include <cctype>

namespace kx {

void NumFormatSettings::SetFormat(std::string_view format)
{
    pageMask = fmtpage::WidthPrecision | fmtpage::Alignment;
    const int t = ParseNumberFormat(format, &width, &precision, nullptr);
    // Skips the leading '%'; the test for empty keeps substr() within its range.
    const std::string_view rest = format.empty() ? format : format.substr(1);
    alignment = rest.find('-') != std::string_view::npos ? 1 : 0;
    // A blank is looked for first, so it wins over a plus when both are present.
    if (rest.find(' ') != std::string_view::npos)
        signOption = signopt::Blank;
    else if (rest.find('+') != std::string_view::npos)
        signOption = signopt::Plus;
    else
        signOption = signopt::Nothing;
    // The parser's result is used as the index of the type letter; at the end of the text there is
    // none and 0 is stored.
    typeLetter = t < static_cast<int>(format.size()) ? format[t] : 0;
    switch (std::tolower(static_cast<unsigned char>(typeLetter))) {
    case 'f':
        realKind = 0;
        break;
    case 'e':
        realKind = 1;
        break;
    case 'g':
        realKind = 2;
        break;
    default:
        realKind = -1;
        break;
    }
    if (realKind >= 0)
        pageMask |= fmtpage::RealForm | fmtpage::Sign;
    else if (typeLetter == 'd' || typeLetter == 'u' || typeLetter == 'n')
        pageMask |= fmtpage::Sign;
}

std::string NumFormatSettings::GetFormat() const
{
    std::string out = "%";
    if (alignment == 1)
        out += '-';
    if (signOption == signopt::Blank)
        out += ' ';
    else if (signOption == signopt::Plus)
        out += '+';
    out += std::to_string(width);
    // Only real formats get a precision, so "%5.2d" comes back as "%5d". Their letter follows
    // realKind, not typeLetter, so an edited kind takes effect.
    if (pageMask & fmtpage::RealForm) {
        out += '.';
        out += std::to_string(precision);
        out += realKind == 1 ? 'e' : (realKind == 2 ? 'g' : 'f');
    } else if (typeLetter) {
        out += typeLetter;
    }
    return out;
}

} // namespace kx
