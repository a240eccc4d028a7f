// Line-group records from outside bytes: a damaged record is refused, never read past its bytes
// or into objects the store does not hold.
#include <cstddef>
#include <cstdint>

#include "model/geometry/obj_group.h"
#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/core/geometry_ops/lookups.h"

using namespace kx::pre;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static ModelData *store = [] {
        auto *s = new ModelData;
        for (int i = 0; i < 6; ++i)
            AddKeyPoint(*s, {static_cast<float>(i), 0.0f});
        for (int i = 0; i < 5; ++i)
            addStraightSegment(*s, i, i + 1);
        return s;
    }();
    std::size_t at = 0;
    while (at < size) {
        C2DQLoad group;
        std::size_t used = 0;
        if (!readLineGroupRecord(*store, data + at, size - at, group, used) || used == 0)
            break;
        for (const ObjRef &o : group.objects)
            if ((o.kind == kObjKeyPoint && o.index >= store->keyPointCount) ||
                (o.kind == kObjSegment && o.index >= store->segmentCount))
                __builtin_trap();
        at += used;
    }
    return 0;
}
