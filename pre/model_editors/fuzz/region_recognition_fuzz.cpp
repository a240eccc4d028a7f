// Drawings from outside bytes: key points on a small grid and straight segments between them,
// then every closed area recognised, the area around a point, and a side start moved. Every
// region made must be a closed chain of four sides of at most 20 segments with consistent use
// counts, and recognising again must keep the records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/model_editors/region_recognition.h"

using namespace kx::pre;
using namespace kx::model;

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

void checkRegions(const kx::model::ModelData &s)
{
    std::vector<int> use(std::size_t(s.segmentCount), 0);
    for (int r = 0; r < s.regionCount; ++r) {
        const kx::model::fukur &reg = s.RegionTable[r];
        std::vector<int> chain;
        for (int l = 0; l < kx::model::kRegionLoops; ++l) {
            check(reg.loopLength[l] >= 1 && reg.loopLength[l] <= kx::kLoopCapacity);
            for (int i = 0; i < reg.loopLength[l]; ++i)
                chain.push_back(reg.loops[l][i]);
        }
        for (std::size_t i = 0; i < chain.size(); ++i) {
            const int a = std::abs(chain[i]) - 1, b = std::abs(chain[(i + 1) % chain.size()]) - 1;
            check(a >= 0 && a < s.segmentCount && b >= 0 && b < s.segmentCount);
            const kx::model::segment &x = s.SegmentTable[a], &y = s.SegmentTable[b];
            const int arrive = chain[i] > 0 ? x.endKeyPoint : x.startKeyPoint;
            const int leave = chain[(i + 1) % chain.size()] > 0 ? y.startKeyPoint : y.endKeyPoint;
            check(arrive == leave);
            ++use[std::size_t(a)];
        }
    }
    for (int i = 0; i < s.segmentCount; ++i)
        check(s.SegmentTable[i].regionUse == use[std::size_t(i)]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    auto s = std::make_unique<kx::model::ModelData>();
    s->materialCount = 1;
    // First byte: the number of key points (up to 24) on an 8 x 8 grid, one byte each; then
    // segments, two bytes each.
    const int points = std::min<int>(data[0] % 25, int(size) - 1);
    std::size_t at = 1;
    for (int i = 0; i < points; ++i, ++at)
        AddKeyPoint(*s, {float(data[at] % 8), float((data[at] / 8) % 8)});
    if (s->keyPointCount < 3)
        return 0;
    for (int n = 0; at + 1 < size && n < 60; at += 2, ++n) {
        const int a = data[at] % s->keyPointCount, b = data[at + 1] % s->keyPointCount;
        if (a != b && FindSegmentByEnds(*s, a + 1, b + 1) == 0)
            (void)addStraightSegment(*s, a, b);
    }
    recognizeAllRegions(*s);
    checkRegions(*s);
    std::vector<kx::model::fukur> first(s->RegionTable.begin(),
                                        s->RegionTable.begin() + s->regionCount);
    recognizeAllRegions(*s);
    checkRegions(*s);
    check(int(first.size()) == s->regionCount);
    for (std::size_t i = 0; i < first.size(); ++i)
        check(first[i].loops == s->RegionTable[i].loops);
    if (s->regionCount > 0) {
        const RegionVertices v = regionVertices(*s, 0);
        for (std::size_t i = 0; i < v.keyPoints.size(); ++i)
            if (!v.corners[i]) {
                for (std::size_t j = 0; j < v.keyPoints.size(); ++j)
                    if (v.corners[j]) {
                        moveRegionCorner(*s, 0, v.keyPoints[j], v.keyPoints[i]);
                        break;
                    }
                break;
            }
        checkRegions(*s);
    }
    // The area around a point of the grid's middle, in a copy without regions.
    auto t = std::make_unique<kx::model::ModelData>(*s);
    t->regionCount = 0;
    recountRegionUse(*t);
    RecognitionReport rep;
    recognizeRegionAt(*t, {float(data[size - 1] % 8) + 0.5f, float(data[size - 1] / 32) + 0.5f},
                      0.01, rep);
    checkRegions(*t);
    return 0;
}
