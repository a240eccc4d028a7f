/*
 * Converts text between UTF-8 and CP932 with iconv. Both public functions return pure ASCII
 * unchanged without opening a converter, and fall back to the input when convert fails.
 */
#include "pre/core/model_file/cp932_text.h"

#include <cerrno>
#include <iconv.h>

namespace kx::modelfile {
namespace {

bool convert(const char *to, const char *from, const std::string &in, std::string &out)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    // Four output bytes per input byte leave room for growth: a one-byte CP932 katakana becomes
    // three bytes in UTF-8. The unused tail is cut off by the resize below.
    out.assign(in.size() * 4 + 8, '\0');
    char *src = const_cast<char *>(in.data());
    std::size_t srcLeft = in.size();
    char *dst = out.data();
    std::size_t dstLeft = out.size();
    std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    bool ok = r != static_cast<std::size_t>(-1) && srcLeft == 0;
    // A call without input flushes any pending shift state, so it must come before the final
    // length is taken.
    if (ok)
        ok = iconv(cd, nullptr, nullptr, &dst, &dstLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    if (!ok)
        return false;
    out.resize(out.size() - dstLeft);
    return true;
}

bool isAscii(const std::string &s)
{
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}

} // namespace

std::string utf8ToCp932(const std::string &utf8)
{
    if (isAscii(utf8))
        return utf8;
    std::string out;
    return convert("CP932", "UTF-8", utf8, out) ? out : utf8;
}

std::string cp932ToUtf8(const std::string &cp932)
{
    if (isAscii(cp932))
        return cp932;
    std::string out;
    return convert("UTF-8", "CP932", cp932, out) ? out : cp932;
}

} // namespace kx::modelfile
