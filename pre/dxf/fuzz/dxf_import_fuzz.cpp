// Imports arbitrary bytes as a drawing with every layer chosen: whatever the reader and the
// expansion of blocks accept must leave a sound store with finite key points, and no input may
// crash, hang or exhaust the memory. The reader streams: handed the bytes a few at a time it
// must read the same drawing as from one piece. Seeds: drawings written by ezdxf, and small
// drawings in the shape of huge ones (long tables of layers and blocks, long polylines, a line
// beyond the longest kept, a byte-order mark).

#include "pre/core/store_invariants.h"
#include "pre/dxf/dxf_import.h"
#include "pre/dxf/dxf_reader.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static kx::model::ModelData *store = new kx::model::ModelData();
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
    // Lines cut across every boundary: chunks of 1 to 13 bytes.
    std::size_t at = 0, step = 0;
    const kx::pre::dxf::ReadResult whole = kx::pre::dxf::readDxf(text);
    const kx::pre::dxf::ReadResult pieces =
        kx::pre::dxf::readDxf([&](char *buffer, std::size_t room) -> std::size_t {
            const std::size_t n = std::min({room, text.size() - at, step++ % 13 + 1});
            std::memcpy(buffer, text.data() + at, n);
            at += n;
            return n;
        });
    if (whole.ok != pieces.ok || whole.message != pieces.message ||
        whole.document.layers != pieces.document.layers ||
        whole.document.entities.size() != pieces.document.entities.size() ||
        whole.document.blocks.size() != pieces.document.blocks.size())
        std::abort();
    for (int i = 0; i < store->keyPointCount; ++i)
        if (!std::isfinite(store->KeyPointTable[i].x) || !std::isfinite(store->KeyPointTable[i].y))
            std::abort();
    if (!kx::pre::checkStore(*store).ok())
        std::abort();
    return 0;
}
