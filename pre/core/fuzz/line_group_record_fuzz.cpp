// Line-group records from outside bytes: a damaged record is refused, never read past its bytes
// or into objects the store does not hold.
#include <cstddef>
#include <cstdint>

#include "model/geometry/obj_group.h"
#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/core/geometry_ops/lookups.h"

using namespace kx::pre;
using namespace kx::model;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static kx::model::ModelData *store = [] {
        auto *s = new kx::model::ModelData;
        for (int i = 0; i < 6; ++i)
            AddKeyPoint(*s, {static_cast<float>(i), 0.0f});
        for (int i = 0; i < 5; ++i)
            addStraightSegment(*s, i, i + 1);
        return s;
    }();
    std::size_t at = 0;
    while (at < size) {
        kx::model::C2DQLoad group;
        std::size_t used = 0;
        if (!kx::model::readLineGroupRecord(*store, data + at, size - at, group, used) || used == 0)
            break;
        for (const kx::model::ObjRef &o : group.objects)
            if ((o.kind == kx::model::kObjKeyPoint && o.index >= store->keyPointCount) ||
                (o.kind == kx::model::kObjSegment && o.index >= store->segmentCount))
                __builtin_trap();
        at += used;
    }
    return 0;
}
