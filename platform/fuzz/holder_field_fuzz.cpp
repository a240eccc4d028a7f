// Cleans arbitrary bytes as one field of a lock's holder, cut to any length the first byte
// names: whatever another user wrote must come out as valid UTF-8 within that length, without
// control, format or direction characters, without more than four marks on one letter, and
// without blanks at either end.

#include "platform/files/model_lock.h"
#include "platform/text/cp932.h"
#include "platform/text/invisible_characters.h"
#include "platform/text/utf8.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t maxBytes = data[0];
    const std::string_view raw(reinterpret_cast<const char *>(data) + 1, size - 1);
    const std::string field = kx::platform::cleanHolderField(raw, maxBytes);
    if (field.size() > maxBytes || !kx::platform::isValidUtf8(field))
        std::abort();
    int marks = 0;
    for (std::size_t i = 0; i < field.size();) {
        char32_t c = 0;
        const std::size_t n = kx::platform::utf8Sequence(field, i, c);
        if (n == 0 || c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 ||
            kx::platform::isInvisibleCharacter(c))
            std::abort();
        marks = kx::platform::isCombiningMark(c) ? marks + 1 : 0;
        if (marks > 4)
            std::abort();
        i += n;
    }
    if (!field.empty() && (field.front() == ' ' || field.back() == ' '))
        std::abort();
    return 0;
}
