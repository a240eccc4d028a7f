// Division and wires from outside bytes: a path of straight and curved segments, then the
// dialog's values. Whatever they are, a preview either refuses or lays out finite points, the
// division it makes keeps the store consistent, and a refused one, taken back by its refusable
// edit as the window's command does, changes nothing.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "model/model_store.h"
#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/core/store_invariants.h"
#include "pre/geometry_editor/division.h"

using namespace kx::pre;
using namespace kx::model;

namespace {

struct Reader
{
    const uint8_t *data;
    std::size_t size;
    std::size_t at = 0;
    template <class T> T take()
    {
        T v{};
        if (at + sizeof v <= size)
            std::memcpy(&v, data + at, sizeof v);
        at += sizeof v;
        return v;
    }
    bool more() const { return at < size; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Reader in{data, size};
    kx::model::ModelStore store;
    kx::model::ModelData &s = store.fileAccess();
    // Up to six legs: each a byte of kind (straight or arc) and a small step.
    const int legs = 1 + in.take<uint8_t>() % 6;
    int prev = AddKeyPoint(s, {0.0f, 0.0f}) - 1;
    kx::model::FPoint at{0.0f, 0.0f};
    std::vector<int16_t> path;
    for (int i = 0; i < legs; ++i) {
        const uint8_t kind = in.take<uint8_t>();
        const float dx = static_cast<float>(in.take<int8_t>());
        const float dy = static_cast<float>(in.take<int8_t>());
        const kx::model::FPoint next{at.x + dx, at.y + dy};
        if (next == at)
            continue;
        const int k = AddKeyPoint(s, next) - 1;
        const bool ok =
            (kind & 1) ? AddArcSegment(s, (at.x + next.x) / 2, (at.y + next.y) / 2, prev, k).ok()
                       : addStraightSegment(s, prev, k).ok();
        if (!ok)
            return 0;
        path.push_back(static_cast<int16_t>(s.segmentCount - 1));
        prev = k;
        at = next;
    }
    s.takePendingChanges();
    kx::pre::draw::Division d;
    if (!d.begin(s, path).ok())
        return 0;
    while (in.more()) {
        kx::pre::draw::DivisionValues v;
        v.method = kx::pre::draw::division::EqualSpacing + in.take<uint8_t>() % 3;
        v.value = in.take<float>();
        v.wireLength = in.take<float>();
        v.segmentsOnly = in.take<uint8_t>() & 1;
        if (!d.preview(s, v, 0.05).ok())
            continue;
        for (const auto &p : d.points())
            if (!std::isfinite(p.at.x) || !std::isfinite(p.at.y) ||
                (p.wireEnd && (!std::isfinite(p.wireEnd->x) || !std::isfinite(p.wireEnd->y))))
                __builtin_trap();
        if (in.take<uint8_t>() & 1) {
            const int keyPoints = s.keyPointCount;
            const int segments = s.segmentCount;
            bool refused = false;
            {
                kx::model::EditScope edit(store, kx::model::kRefusable);
                refused = !d.create(edit.data()).ok();
                if (refused)
                    edit.rollback();
            }
            if (refused) {
                if (s.keyPointCount != keyPoints || s.segmentCount != segments)
                    __builtin_trap();
            } else if (!checkStore(s, {}).ok()) {
                __builtin_trap();
            }
            return 0;
        }
    }
    return 0;
}
