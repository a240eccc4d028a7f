// Any bytes decode to valid UTF-8 that encodes back to the same bytes;
// number texts and formats from outside are taken apart without fault.
#include "platform/text/cp932.h"
#include "platform/text/number_text.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace kx::platform;
    std::string_view bytes(reinterpret_cast<const char *>(data), size);
    std::string text = cp932ToUtf8(bytes);
    if (!isValidUtf8(text))
        std::abort();
    std::size_t bad = 0;
    std::string back = utf8ToCp932(text, &bad);
    if (bad != 0 || back != bytes)
        std::abort();
    utf8ToCp932(bytes, &bad);

    double d;
    parseDouble(bytes, d);
    int32_t i;
    parseInt(bytes, i);
    std::string out;
    formatValue(bytes, 1.5, out);
    formatValue(bytes, 7LL, out);
    stripFarPrefix(bytes);
    return 0;
}
