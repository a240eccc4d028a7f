#include "platform/text/file_name_text.h"

#include "platform/text/cp932.h"
#include "platform/text/invisible_characters.h"
#include "platform/text/utf8.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <utility>

namespace kx::platform {

namespace {

// What follows a part read as CP932: the same name may stand on disk in UTF-8 too.
constexpr std::string_view kCp932Mark = "\\(CP932)";

// A character that would hide or rearrange what a person reads: controls (Cc), format
// characters (Cf, the bidirectional overrides among them), line and paragraph separators, the
// characters that show nothing of their own (a variation selector but where it changes the
// character before it, `previous`), and the code points that stand for raw bytes in kept text.
bool isHidden(char32_t c, char32_t previous)
{
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029)
        return true;
    if (c >= RawByteBase && c <= RawByteBase + 0xFF)
        return true;
    if (c >= 0x13439 && c <= 0x1343F) // the later Egyptian format controls
        return true;
    return isInvisibleCharacter(c) && !modifiesAsVariant(c, previous);
}

void appendHex(unsigned char byte, std::string &out)
{
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", byte);
    out += hex;
}

// `part` read as CP932, or nothing when some byte is no CP932 character or the reading holds a
// character that appendEscaped would escape.
bool readAsCp932(std::string_view part, std::string &out)
{
    const std::string text = cp932ToUtf8(part);
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t n = utf8Sequence(text, i, c);
        if (n == 0 || isHidden(c, 0) || c == '\\')
            return false;
        i += n;
    }
    out += text;
    out += kCp932Mark;
    return true;
}

// Each byte that is not UTF-8 or belongs to a hidden character as "\xNN", a backslash doubled:
// no two names read alike.
void appendEscaped(std::string_view part, std::string &out)
{
    char32_t previous = 0;
    for (std::size_t i = 0; i < part.size();) {
        char32_t c = 0;
        const std::size_t n = utf8Sequence(part, i, c);
        if (n == 0) {
            appendHex(static_cast<unsigned char>(part[i]), out);
            ++i;
            previous = 0;
            continue;
        }
        if (c == '\\')
            out += "\\\\";
        else if (isHidden(c, previous))
            for (std::size_t k = 0; k < n; ++k)
                appendHex(static_cast<unsigned char>(part[i + k]), out);
        else
            out.append(part.substr(i, n));
        i += n;
        previous = c;
    }
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The bytes of one part in the readable form; what is no escape stays as written.
std::string partBytes(std::string_view part)
{
    if (part.size() > kCp932Mark.size() && part.ends_with(kCp932Mark)) {
        std::size_t unmappable = 0;
        const std::string_view text = part.substr(0, part.size() - kCp932Mark.size());
        std::string bytes = utf8ToCp932(text, &unmappable);
        // The mark may also end a UTF-8 name whose backslash before it is doubled.
        if (unmappable == 0 && readablePath(bytes) == part)
            return bytes;
    }
    std::string out;
    for (std::size_t i = 0; i < part.size(); ++i) {
        if (part[i] == '\\' && i + 1 < part.size() && part[i + 1] == '\\') {
            out += '\\';
            ++i;
        } else if (part[i] == '\\' && i + 3 < part.size() && part[i + 1] == 'x' &&
                   hexDigit(part[i + 2]) >= 0 && hexDigit(part[i + 3]) >= 0) {
            out += static_cast<char>(hexDigit(part[i + 2]) * 16 + hexDigit(part[i + 3]));
            i += 3;
        } else {
            out += part[i];
        }
    }
    return out;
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

std::string readablePathBytes(std::string_view text)
{
    const std::string kept = fileNameBytes(text);
    std::string out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t slash = kept.find('/', from);
        out += partBytes(std::string_view(kept).substr(
            from, slash == std::string::npos ? std::string::npos : slash - from));
        if (slash == std::string::npos)
            return out;
        out += '/';
        from = slash + 1;
    }
}

std::string withoutCp932Marks(std::string_view readable)
{
    std::string out(readable);
    for (std::size_t at; (at = out.find(kCp932Mark)) != std::string::npos;)
        out.erase(at, kCp932Mark.size());
    return out;
}

} // namespace kx::platform
