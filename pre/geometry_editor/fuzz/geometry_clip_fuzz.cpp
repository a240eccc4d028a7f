// Decodes arbitrary bytes as a geometry clipboard block; a block that decodes is pasted into an
// empty model and into one that already holds geometry, and must leave both consistent.

#include "pre/core/store_invariants.h"
#include "pre/geometry_editor/geometry_clipboard.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace kx::pre;
    using namespace kx::model;
    const std::span<const std::byte> block(reinterpret_cast<const std::byte *>(data), size);
    draw::ClipGeometry g;
    if (!draw::decodeClip(block, g).ok())
        return 0;
    static kx::model::ModelData *store = new kx::model::ModelData();
    store->StoreReset();
    AddKeyPoint(*store, {0.0f, 0.0f});
    AddKeyPoint(*store, {5.0f, 5.0f});
    for (float at : {0.0f, 2.5f}) {
        (void)draw::pasteGeometry(*store, g, at, at, 0.1);
        if (const StoreCheck c = checkStore(*store); !c.ok()) {
            std::fprintf(stderr, "%s\n", c.text().c_str());
            std::abort();
        }
    }
    return 0;
}
