// Cfile's formatted input: the tokens of the stored text files and their conversions.
#include "library/errors/error.h"
#include "library/files/c_locale.h"
#include "library/files/file.h"
#include "library/files/io_report.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace kx {

namespace {

using files::cLocale;

// A fixed set keeps token boundaries independent of the locale; EOF is not in it, so the skipping
// loop in scanToken ends at the end of the file.
bool isSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(int c)
{
    return c >= '0' && c <= '9';
}

} // namespace

// Collects a number's characters into out and returns 1 when they include a digit, 0 when not, and
// -1 when the bytes ran out before a token. Signed and Unsigned scan alike; only Real adds a
// fraction and an exponent.
int Cfile::scanToken(ScanKind kind, std::string &out)
{
    out.clear();
    int c = getTextByte();
    while (isSpace(c))
        c = getTextByte();
    if (c == EOF)
        return -1;
    // The sign is consumed even when no digit follows: "-x" returns 0 and leaves x as the next
    // byte, the minus sign being gone.
    if (c == '+' || c == '-') {
        out += static_cast<char>(c);
        c = getTextByte();
    }
    bool digits = false;
    while (isDigit(c)) {
        out += static_cast<char>(c);
        digits = true;
        c = getTextByte();
    }
    if (kind == ScanKind::Real) {
        // Digits on either side of the point suffice, so "5." and ".5" are numbers, while a lone
        // "." leaves digits false.
        if (c == '.') {
            out += '.';
            c = getTextByte();
            while (isDigit(c)) {
                out += static_cast<char>(c);
                digits = true;
                c = getTextByte();
            }
        }
        if (digits && (c == 'e' || c == 'E')) {
            // The exponent is gathered apart because only the last byte read is given back: "1e+x"
            // yields the token "1", and reading goes on at x.
            std::string exponent(1, static_cast<char>(c));
            c = getTextByte();
            if (c == '+' || c == '-') {
                exponent += static_cast<char>(c);
                c = getTextByte();
            }
            bool expDigits = false;
            while (isDigit(c)) {
                exponent += static_cast<char>(c);
                expDigits = true;
                c = getTextByte();
            }
            // An exponent without digits is consumed but not part of the value.
            if (expDigits)
                out += exponent;
        }
    }
    // The byte that ended the token goes back for the next read: "12,7" read as an integer gives
    // 12 and leaves the comma.
    ungetTextByte(c);
    return digits ? 1 : 0;
}

namespace {

// Parses an integer token; false when it does not fit 64 bits.
bool parseInteger(const std::string &token, bool &negative, unsigned long long &magnitude)
{
    std::size_t i = 0;
    negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-'))
        negative = token[i++] == '-';
    magnitude = 0;
    for (; i < token.size(); ++i) {
        unsigned d = static_cast<unsigned>(token[i] - '0');
        // Tested before multiplying, since the unsigned product would wrap unnoticed:
        // 1844674407370955161 may take a final 5 but not a 6.
        if (magnitude > (std::numeric_limits<unsigned long long>::max() - d) / 10)
            return false;
        magnitude = magnitude * 10 + d;
    }
    return true;
}

} // namespace

// Scans with the reports of the read conversions: a stream error is code 12, nothing converted
// code 13 sub-code 1, the end of the file before a value code 13 sub-code 0. `convert` stores
// the value and returns false when it does not fit, which counts as nothing converted.
#define KX_SCAN(kind, convert)                                                                     \
    withRecoveryPoint([&] {                                                                        \
        if (!m_stream) {                                                                           \
            errno = EBADF;                                                                         \
            files::reportIoError(errinfo::IoOther);                                                \
            return;                                                                                \
        }                                                                                          \
        std::clearerr(m_stream);                                                                   \
        std::string token;                                                                         \
        int r = scanToken(kind, token);                                                            \
        if (std::ferror(m_stream))                                                                 \
            files::reportIoError(errinfo::IoOther);                                                \
        else if (r < 0)                                                                            \
            RaiseError(err::Read, errinfo::ReadEof);                                               \
        else if (r == 0 || !(convert))                                                             \
            RaiseError(err::Read, errinfo::ReadNothing);                                           \
    })

// When the read fails, v keeps its old value, as it is assigned only after the checks have passed.
template <class T> void Cfile::readSigned(T &v)
{
    // Read as a 32-bit value, then stored in the variable's width (a short keeps 16 bits).
    auto convert = [&](const std::string &token) {
        bool negative;
        unsigned long long m;
        if (!parseInteger(token, negative, m))
            return false;
        // The negative side reaches one further: -2147483648 is accepted, 2147483648 refused.
        if (negative ? m > 0x80000000ull : m > 0x7FFFFFFFull)
            return false;
        // Negating in 64 bits keeps the magnitude 0x80000000 from overflowing.
        long long x = negative ? -static_cast<long long>(m) : static_cast<long long>(m);
        // Only the 32-bit range is checked, so 70000 read into a short is stored as 4464.
        v = static_cast<T>(static_cast<std::int32_t>(x));
        return true;
    };
    KX_SCAN(ScanKind::Signed, convert(token));
}

template <class T> void Cfile::readUnsigned(T &v)
{
    // As the C library's %u: a minus sign negates modulo 2^32.
    auto convert = [&](const std::string &token) {
        bool negative;
        unsigned long long m;
        // The limit applies to the magnitude before the sign: "-1" passes and becomes 4294967295,
        // or 65535 in an unsigned short.
        if (!parseInteger(token, negative, m) || m > 0xFFFFFFFFull)
            return false;
        std::uint32_t x = static_cast<std::uint32_t>(m);
        if (negative)
            x = static_cast<std::uint32_t>(0u - x);
        v = static_cast<T>(x);
        return true;
    };
    KX_SCAN(ScanKind::Unsigned, convert(token));
}

template <class T> void Cfile::readReal(T &v)
{
    // A value out of range is not refused here: 1e999 is stored as infinity.
    auto convert = [&](const std::string &token) {
        // A float is parsed directly, as going through double could round twice; the explicit
        // locale makes the result independent of the process locale.
        if constexpr (sizeof(T) == sizeof(float))
            v = ::strtof_l(token.c_str(), nullptr, cLocale());
        else
            v = ::strtod_l(token.c_str(), nullptr, cLocale());
        return true;
    };
    KX_SCAN(ScanKind::Real, convert(token));
}

#undef KX_SCAN

// Takes one byte as it comes, white space included, whereas the number reads skip leading white
// space.
void Cfile::readCharacter(char &v)
{
    withRecoveryPoint([&] {
        if (!m_stream) {
            errno = EBADF;
            files::reportIoError(errinfo::IoOther);
            return;
        }
        // Old flags are dropped so that ferror below speaks of this read alone.
        std::clearerr(m_stream);
        int c = getTextByte();
        if (c != EOF)
            v = static_cast<char>(c);
        else if (std::ferror(m_stream))
            files::reportIoError(errinfo::IoOther);
        else
            RaiseError(err::Read, errinfo::ReadEof);
    });
}

Cfile &Cfile::operator>>(double &v)
{
    readReal(v);
    return *this;
}

Cfile &Cfile::operator>>(int &v)
{
    readSigned(v);
    return *this;
}

Cfile &Cfile::operator>>(char &v)
{
    readCharacter(v);
    return *this;
}

Cfile &Cfile::operator>>(unsigned short &v)
{
    readUnsigned(v);
    return *this;
}

Cfile &Cfile::operator>>(short &v)
{
    readSigned(v);
    return *this;
}

// Reads a character, not a number: the text "65" gives 54, the code of '6'. Starting from v leaves
// it unchanged when the read fails.
Cfile &Cfile::operator>>(unsigned char &v)
{
    char c = static_cast<char>(v);
    readCharacter(c);
    v = static_cast<unsigned char>(c);
    return *this;
}

Cfile &Cfile::operator>>(unsigned long &v)
{
    readUnsigned(v);
    return *this;
}

// A long also gets the 32-bit range: 3000000000 is refused even where long is wider.
Cfile &Cfile::operator>>(long &v)
{
    readSigned(v);
    return *this;
}

Cfile &Cfile::operator>>(float &v)
{
    readReal(v);
    return *this;
}

Cfile &Cfile::operator>>(unsigned int &v)
{
    unsigned long x = v;
    *this >> x;
    v = static_cast<unsigned int>(x);
    return *this;
}

} // namespace kx
