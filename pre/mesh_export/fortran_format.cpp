/*
 * Converts a format text in one pass with two cursors, one in the text and one in the pattern of
 * value letters. Each item reads an optional repeat count and a descriptor, uses up one pattern
 * letter per value and appends the printf form; the rest up to the comma is then skipped. The
 * first item that does not fit stops the pass and can leave the output partly written.
 */
#include "pre/mesh_export/fortran_format.h"

namespace kx::pre {
namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Serves one conversion; it holds views and a reference, so the texts and the output must outlive
// it.
class Converter
{
public:
    Converter(std::string_view text, std::string_view pattern, std::string &out)
        : m_text(text), m_pattern(pattern), m_out(out)
    {}

    bool run()
    {
        m_out.clear();
        while (m_p < m_text.size()) {
            if (!item())
                return false;
            skipToNextItem();
        }
        return m_q == m_pattern.size();
    }

private:
    // The end of the text reads as '\0', which is no digit and no descriptor, so callers need no
    // bounds check of their own.
    char at() const { return m_p < m_text.size() ? m_text[m_p] : '\0'; }

    // A run of digits as a number; false when it exceeds `limit` (no overflow).
    bool number(int limit, int &value)
    {
        value = 0;
        while (isDigit(at())) {
            value = value * 10 + (at() - '0');
            // Testing after each digit keeps the value at or below the limit before the next
            // multiplication: with 999 the largest intermediate value is 9999.
            if (value > limit)
                return false;
            ++m_p;
        }
        return true;
    }

    bool item()
    {
        int repeat = 1;
        // A leading zero is not taken as a repeat count; it reaches the switch as the descriptor
        // and is rejected there, as in "02I5".
        if (isDigit(at()) && at() != '0' && !number(kMaxFormatRepeat, repeat))
            return false;
        const char c = at();
        ++m_p;
        switch (c) {
        // The repeat count has no effect on a break: "3//" gives one.
        case '/':
            if (at() != '/')
                return false;
            ++m_p;
            m_out += "\\n";
            return true;
        case 'I':
            return values(repeat, 'I', "Fd", false);
        case 'F':
            return values(repeat, 'F', "Ff", true);
        case 'E':
            return values(repeat, 'E', "Fe", true);
        default:
            return false;
        }
    }

    // `repeat` values of one descriptor; every repetition reads the same width (and decimals).
    bool values(int repeat, char letter, const char *ending, bool decimals)
    {
        if (!isDigit(at()))
            return false;
        const std::size_t widthStart = m_p;
        for (int i = 0; i < repeat; ++i) {
            if (m_q >= m_pattern.size() || m_pattern[m_q] != letter)
                return false;
            ++m_q;
            // Each repetition goes back to the width: "2F10.3" reads "10.3" twice and uses up two
            // pattern letters.
            m_p = widthStart;
            if (at() == '0')
                return false;
            int width = 0;
            if (!number(kMaxFormatWidth, width))
                return false;
            m_out += '%';
            m_out += std::to_string(width);
            if (decimals && at() == '.') {
                ++m_p;
                if (!isDigit(at()) || at() == '0')
                    return false;
                int places = 0;
                if (!number(kMaxFormatDecimals, places))
                    return false;
                m_out += '.';
                m_out += std::to_string(places);
            }
            m_out += ending;
        }
        // An integer followed by a point, such as "I5.2", is rejected here instead of being
        // skipped as trailing text.
        return decimals || at() != '.';
    }

    // Whatever stands between a descriptor and the next comma is ignored ("I5X").
    void skipToNextItem()
    {
        while (m_p < m_text.size() && m_text[m_p] != ',')
            ++m_p;
        if (m_p < m_text.size())
            ++m_p;
    }

    std::string_view m_text;
    std::string_view m_pattern;
    std::string &m_out;
    std::size_t m_p = 0;
    std::size_t m_q = 0;
};

} // namespace

bool ConvertFortranFormat(std::string_view text, std::string_view pattern, std::string &out)
{
    return Converter(text, pattern, out).run();
}

} // namespace kx::pre
