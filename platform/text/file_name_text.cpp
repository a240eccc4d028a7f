#include "platform/text/file_name_text.h"

#include "platform/text/cp932.h"
#include "platform/text/utf8.h"

#include <cstdio>

namespace kx::platform {

namespace {

// `part` read as CP932, or nothing when some byte is no CP932 character.
bool readAsCp932(std::string_view part, std::string &out)
{
    const std::string text = cp932ToUtf8(part);
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t n = utf8Sequence(text, i, c);
        if (n == 0 || (c >= RawByteBase && c <= RawByteBase + 0xFF) || c < 0x20)
            return false;
        i += n;
    }
    out += text;
    return true;
}

void appendEscaped(std::string_view part, std::string &out)
{
    for (std::size_t i = 0; i < part.size();) {
        char32_t c = 0;
        const std::size_t n = utf8Sequence(part, i, c);
        if (n == 0) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(part[i]));
            out += hex;
            ++i;
        } else {
            out.append(part.substr(i, n));
            i += n;
        }
    }
}

} // namespace

std::string keepFileNameBytes(std::string_view bytes)
{
    std::string out;
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t c = 0;
        const std::size_t n = utf8Sequence(bytes, i, c);
        if (n == 0) {
            appendUtf8(out, RawByteBase + static_cast<unsigned char>(bytes[i]));
            ++i;
        } else {
            out.append(bytes.substr(i, n));
            i += n;
        }
    }
    return out;
}

std::string fileNameBytes(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t n = utf8Sequence(text, i, c);
        if (n == 0) {
            out += text[i++];
            continue;
        }
        if (c >= RawByteBase && c <= RawByteBase + 0xFF)
            out += static_cast<char>(c - RawByteBase);
        else
            out.append(text.substr(i, n));
        i += n;
    }
    return out;
}

std::string readablePath(std::string_view bytes)
{
    std::string out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t slash = bytes.find('/', from);
        const std::string_view part = bytes.substr(
            from, slash == std::string_view::npos ? std::string_view::npos : slash - from);
        if (isValidUtf8(part) || !readAsCp932(part, out))
            appendEscaped(part, out);
        if (slash == std::string_view::npos)
            return out;
        out += '/';
        from = slash + 1;
    }
}

} // namespace kx::platform
