// Imports arbitrary bytes as a drawing with every layer chosen: whatever the reader and the
// expansion of blocks accept must leave a sound store with finite key points, and no input may
// crash, hang or exhaust the memory. Seeds: drawings written by ezdxf.

#include "pre/core/store_invariants.h"
#include "pre/dxf/dxf_import.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static kx::pre::ModelData *store = new kx::pre::ModelData();
    store->StoreReset();
    kx::pre::dxf::Scales scales;
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    // The window's path: prepared (layers chosen) and then added.
    const kx::pre::dxf::PreparedImport prepared =
        kx::pre::dxf::prepareDxfText(text, scales,
                                     [](const std::vector<std::string> &layers,
                                        std::vector<std::string> &chosen, kx::pre::dxf::Scales &) {
                                         chosen = layers;
                                         return true;
                                     });
    (void)kx::pre::dxf::addPrepared(*store, prepared, scales);
    for (int i = 0; i < store->keyPointCount; ++i)
        if (!std::isfinite(store->KeyPointTable[i].x) || !std::isfinite(store->KeyPointTable[i].y))
            std::abort();
    if (!kx::pre::checkStore(*store).ok())
        std::abort();
    return 0;
}
