// Line-group records from outside bytes: a damaged record is refused, never read past its bytes
// or into objects the store does not hold.
#include <cstddef>
#include <cstdint>

#include "model/geometry/obj_group.h"
#include "model/geometry/segment_geometry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A chain of five straight segments over six key points on the x axis.
    static kx::model::ModelData *store = [] {
        auto *s = new kx::model::ModelData;
        for (int i = 0; i < 6; ++i) {
            s->KeyPointTable[i].Init();
            s->KeyPointTable[i].x = static_cast<float>(i);
        }
        s->keyPointCount = 6;
        for (int i = 0; i < 5; ++i) {
            kx::model::segment &g = s->SegmentTable[i];
            g.Init();
            g.startKeyPoint = static_cast<int16_t>(i + 1);
            g.endKeyPoint = static_cast<int16_t>(i + 2);
            s->segmentCount = i + 1;
            kx::model::SetReferenceAt(*s, i, 0.5);
        }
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
