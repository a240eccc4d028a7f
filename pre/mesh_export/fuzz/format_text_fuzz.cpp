// Hostile FORMAT texts of the mesh export: after a first byte below 0x80 (the kind byte the old
// file fuzzer's seeds share, model/fuzz/old_file_fuzz.cpp), a text and the pattern it is converted
// against, separated by the first zero byte. The output stays bounded by the text.

#include "pre/mesh_export/fortran_format.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1 || data[0] >= 0x80)
        return 0;
    ++data;
    --size;
    const std::string all(reinterpret_cast<const char *>(data), size);
    const std::size_t cut = all.find('\0');
    const std::string text = all.substr(0, cut);
    const std::string pattern = cut == std::string::npos ? "" : all.substr(cut + 1);
    std::string out;
    if (kx::pre::ConvertFortranFormat(text, pattern, out) && out.size() > 8 * size + 16)
        __builtin_trap(); // the output must stay bounded by the text
    return 0;
}
