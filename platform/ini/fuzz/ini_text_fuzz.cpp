// Any bytes parse as an ini file that answers lookups and takes edits without fault.
#include "platform/ini/ini_profile.h"

#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using kx::platform::IniDocument;
    IniDocument doc =
        IniDocument::parse(std::string_view(reinterpret_cast<const char *>(data), size));
    std::string value;
    doc.find("Solver", "ForcedWriteVer", value);
    doc.keys("PreProcessor");
    doc.set("Solver", "ForcedWriteVer", "1");
    doc.removeKey("PreProcessor", "ForcedReadVer");
    doc.removeSection("MESHOUTFORMAT0");
    IniDocument again = IniDocument::parse(doc.serialize());
    again.find("Solver", "ForcedWriteVer", value);
    return 0;
}
