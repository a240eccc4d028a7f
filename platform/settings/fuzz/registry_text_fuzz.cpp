// Any bytes parse into a document whose text parses back to the same document.
#include "platform/settings/registry_store.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using kx::platform::RegDocument;
    RegDocument doc =
        RegDocument::parse(std::string_view(reinterpret_cast<const char *>(data), size));
    std::string text = doc.serialize();
    RegDocument again = RegDocument::parse(text);
    if (again.serialize() != text)
        std::abort();
    return 0;
}
