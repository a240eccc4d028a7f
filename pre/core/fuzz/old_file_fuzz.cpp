// Hostile old files and FORMAT texts: the first byte picks the input kind. FORMAT texts are
// converted against a pattern; old compound layouts (4 to 6) are converted in memory and the
// result is opened again.

#include "platform/compound_file/compound_file.h"
#include "pre/core/mesh_export/fortran_format.h"
#include "pre/core/model_file/model_file.h"
#include "pre/core/model_file/old_file_conversion.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t kind = data[0];
    ++data;
    --size;
    if (kind < 0x80) {
        // Text and pattern separated by the first zero byte.
        const std::string all(reinterpret_cast<const char *>(data), size);
        const std::size_t cut = all.find('\0');
        const std::string text = all.substr(0, cut);
        const std::string pattern = cut == std::string::npos ? "" : all.substr(cut + 1);
        std::string out;
        if (kx::pre::ConvertFortranFormat(text, pattern, out) && out.size() > 8 * size + 16)
            __builtin_trap(); // the output must stay bounded by the text
        return 0;
    }
    static kx::pre::ModelData *store = new kx::pre::ModelData();
    std::shared_ptr<kx::Storage> root;
    if (kx::Failed(kx::StgOpenStorageOnMemory(
            std::span<const std::byte>(reinterpret_cast<const std::byte *>(data), size),
            kx::STGM_READWRITE | kx::STGM_SHARE_EXCLUSIVE, root)))
        return 0;
    try {
        store->StoreReset();
        store->Doc.fileVersion = std::uint16_t(4 + kind % 3);
        if (!kx::modelfile::ConvertStorageInPlace(*store, *root))
            return 0;
        std::vector<std::byte> out;
        root->SaveToBytes(out);
        kx::modelfile::Bytes bytes(reinterpret_cast<const std::uint8_t *>(out.data()),
                                   reinterpret_cast<const std::uint8_t *>(out.data()) + out.size());
        kx::modelfile::OpenModelBytes(*store, bytes);
    } catch (const std::exception &) {
        // Damaged files are refused, not crashes.
    }
    return 0;
}
