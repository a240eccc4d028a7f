/*
 * Decides whether partly typed text can still become a number, and turns full-width input into
 * ASCII. The two integer filters share one scan and the real filter is a small state machine; they
 * refuse text only at a character that cannot follow, so empty text passes. The filters do not
 * normalise: a caller runs normalizeNumberInput first if full-width digits are to be accepted.
 */
#include "library/controls/number_filters.h"

#include "platform/text/utf8.h"

namespace kx {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

bool IsIntegerText(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (isDigit(c))
            continue;
        if (i == 0 && (c == '-' || c == '+'))
            continue;
        return false;
    }
    return true;
}

bool isUnsignedText(std::string_view text)
{
    // A plus sign still passes, so "+5" is accepted and "-5" is not.
    return IsIntegerText(text) && text.find('-') == std::string_view::npos;
}

bool IsRealText(std::string_view text)
{
    // The state names what may come next. A leading sign already leads to Integer, so "-." goes on
    // to Fraction while "--" is refused.
    enum State { Start, Integer, Fraction, ExponentSign, ExponentDigits } state = Start;
    for (char c : text) {
        switch (state) {
        case Start:
            if (c == '-' || c == '+' || isDigit(c))
                state = Integer;
            else if (c == '.')
                state = Fraction;
            else
                return false;
            break;
        case Integer:
            if (c == '.')
                state = Fraction;
            else if (c == 'e' || c == 'E')
                state = ExponentSign;
            else if (!isDigit(c))
                return false;
            break;
        case Fraction:
            if (c == 'e' || c == 'E')
                state = ExponentSign;
            else if (!isDigit(c))
                return false;
            break;
        case ExponentSign:
            if (c == '-' || c == '+' || isDigit(c))
                state = ExponentDigits;
            else
                return false;
            break;
        case ExponentDigits:
            if (!isDigit(c))
                return false;
            break;
        }
    }
    // The state reached does not matter, which is what lets "1e-" pass.
    return true;
}

std::string normalizeNumberInput(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t cp = 0;
        std::size_t n = platform::utf8Sequence(text, i, cp);
        // Bytes without a decoded sequence are copied singly; i must still advance or the loop
        // would not end.
        if (n == 0) {
            out += text[i++];
            continue;
        }
        // The full-width digits are consecutive code points, so '５' lies 5 above '０' and gives
        // '5'.
        if (cp >= U'０' && cp <= U'９')
            out += static_cast<char>('0' + (cp - U'０'));
        else if (cp == U'－' || cp == U'−')
            out += '-';
        else if (cp == U'＋')
            out += '+';
        else if (cp == U'．')
            out += '.';
        else if (cp == U'ｅ')
            out += 'e';
        else if (cp == U'Ｅ')
            out += 'E';
        else
            out.append(text.substr(i, n));
        i += n;
    }
    return out;
}

} // namespace kx
