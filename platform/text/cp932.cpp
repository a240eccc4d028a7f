#include "platform/text/cp932.h"

#include "platform/text/utf8.h"

#include <cerrno>
#include <iconv.h>

namespace kx::platform {

namespace {

// One conversion descriptor per thread and direction; iconv_open loads a module, so it is
// not done per call.
class Converter
{
public:
    Converter(const char *to, const char *from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t get()
    {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr); // back to the initial state
        return m_cd;
    }

private:
    iconv_t m_cd;
};

Converter &decoder()
{
    thread_local Converter c("UTF-8", "CP932");
    return c;
}

Converter &encoder()
{
    thread_local Converter c("CP932", "UTF-8");
    return c;
}

// Runs iconv over `in` into `out`; stops at the first byte it cannot convert and returns the
// count of input bytes used.
std::size_t convertRun(iconv_t cd, std::string_view in, std::string &out)
{
    char *src = const_cast<char *>(in.data());
    std::size_t srcLeft = in.size();
    char buf[1024];
    while (srcLeft > 0) {
        char *dst = buf;
        std::size_t dstLeft = sizeof buf;
        std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buf, static_cast<std::size_t>(dst - buf));
        if (r == static_cast<std::size_t>(-1) && errno != E2BIG)
            break;
    }
    return in.size() - srcLeft;
}

// The bytes of the character at `i` (a lead byte takes its trail byte along).
std::string_view characterAt(std::string_view bytes, std::size_t i)
{
    const auto b = static_cast<unsigned char>(bytes[i]);
    std::size_t len = ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) ? 2 : 1;
    if (i + len > bytes.size())
        len = 1;
    return bytes.substr(i, len);
}

// `one` (a character's bytes of 0x80 and above) decoded into `text`; false when CP932 has no
// such character (`text` then holds what was decoded of it).
bool decodeCharacter(std::string_view one, std::string &text)
{
    Converter &dec = decoder();
    return dec.ok() && convertRun(dec.get(), one, text) == one.size();
}

} // namespace

std::string cp932ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    Converter &enc = encoder();
    std::size_t i = 0;
    while (i < bytes.size()) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        const std::string_view one = characterAt(bytes, i);
        std::string text;
        bool kept = false;
        if (decodeCharacter(one, text) && enc.ok()) {
            // Only a character that encodes back to the same bytes is kept as a character:
            // the other form of a doubly defined one could join a neighbouring raw byte
            // into a different character on the way back.
            std::string again;
            kept = convertRun(enc.get(), text, again) == text.size() && again == one;
        }
        if (kept) {
            out += text;
            i += one.size();
        } else {
            // A valid pair that does not round trip keeps both bytes; an invalid lead byte
            // only itself, so that its follower is read on its own.
            std::size_t raw = text.empty() ? 1 : one.size();
            for (std::size_t k = 0; k < raw; ++k)
                appendUtf8(out, RawByteBase + static_cast<unsigned char>(bytes[i + k]));
            i += raw;
        }
    }
    return out;
}

bool isValidCp932(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::string_view one = characterAt(bytes, i);
        std::string text;
        if (!decodeCharacter(one, text))
            return false;
        i += one.size();
    }
    return true;
}

std::string utf8ToCp932(std::string_view text, std::size_t *unmappable)
{
    std::string out;
    out.reserve(text.size());
    std::size_t bad = 0;
    Converter &c = encoder();
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t cp = 0;
        std::size_t n = utf8Sequence(text, i, cp);
        if (n == 0) {
            out += '?';
            ++bad;
            ++i;
            continue;
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp >= RawByteBase && cp <= RawByteBase + 0xFF) {
            out += static_cast<char>(cp - RawByteBase);
        } else {
            std::size_t before = out.size();
            std::size_t used = c.ok() ? convertRun(c.get(), text.substr(i, n), out) : 0;
            if (used != n) {
                out.resize(before);
                out += '?';
                ++bad;
            }
        }
        i += n;
    }
    if (unmappable)
        *unmappable = bad;
    return out;
}

bool isValidUtf8(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        char32_t cp;
        std::size_t n = utf8Sequence(bytes, i, cp);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

} // namespace kx::platform
