// Reads arbitrary bytes as a lock file's text, as the lock question does with whatever another
// program (or anybody who may write the file) left there. Every field must come out short,
// valid UTF-8, and free of control, format and direction characters; numbers in range.

#include "platform/files/model_lock.h"
#include "platform/text/cp932.h"
#include "platform/text/utf8.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void checkField(const std::string &field)
{
    if (field.size() > kx::platform::kMaxHolderField || !kx::platform::isValidUtf8(field))
        std::abort();
    for (std::size_t i = 0; i < field.size();) {
        char32_t c = 0;
        const std::size_t n = kx::platform::utf8Sequence(field, i, c);
        if (n == 0 || c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x200B && c <= 0x200F) ||
            (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x061C)
            std::abort();
        i += n;
    }
    if (!field.empty() && (field.front() == ' ' || field.back() == ' '))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const kx::platform::LockHolder h = kx::platform::parseLockHolder(text);
    checkField(h.program);
    checkField(h.host);
    checkField(h.user);
    if (h.pid < 0 || h.since < 0 || h.since > 253402300799LL)
        std::abort();
    return 0;
}
