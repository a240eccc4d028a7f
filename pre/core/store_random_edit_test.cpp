// Guards: any sequence of edits keeps the store consistent and every condition, load and region
// entry on the object it was laid on.
#include <gtest/gtest.h>

#include "platform/testing/case_names.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <sstream>

#include "pre/core/geometry/segment_geometry.h"
#include "pre/core/geometry_ops/edit_ops.h"
#include "pre/core/store_invariants.h"

namespace kx::pre {
namespace {
using kx::testing_support::operator<<;

// Objects carry a test tag that survives renumbering: key points in their node number,
// segments in the last node-chain entry. Condition records remember the tag of their object.
class RandomEditor
{
public:
    explicit RandomEditor(uint32_t seed) : rng_(seed) {}

    void Run(int operations)
    {
        for (int n = 0; n < operations; ++n) {
            const int op = Pick(0, 99);
            last_ = Step(op);
            TagNewObjects();
            const StoreCheck check = CheckStore(s_, sel_);
            ASSERT_TRUE(check.ok()) << "after operation " << n << " (" << last_ << "):\n"
                                    << check.text();
            ASSERT_NO_FATAL_FAILURE(CheckTags(n));
        }
    }

    int executed(const std::string &name) const
    {
        const auto it = done_.find(name);
        return it == done_.end() ? 0 : it->second;
    }

private:
    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    float Coord() { return std::uniform_real_distribution<float>(-100.0f, 100.0f)(rng_); }
    int AnyKeyPoint() { return s_.keyPointCount ? Pick(0, s_.keyPointCount - 1) : -1; }
    int AnySegment() { return s_.segmentCount ? Pick(0, s_.segmentCount - 1) : -1; }

    std::string Done(const char *name, bool ok)
    {
        if (ok)
            ++done_[name];
        return name;
    }

    int NewPoint()
    {
        const int n = AddKeyPoint(s_, {Coord(), Coord()});
        return n < 0 ? -1 : n - 1;
    }

    void SelectRandom(bool freeOnly)
    {
        sel_.clear();
        const int n = Pick(1, 4);
        for (int i = 0; i < n && s_.segmentCount; ++i) {
            const int j = AnySegment();
            if (freeOnly && s_.SegmentTable[j].regionUse != 0)
                continue;
            if (!IsSegmentSelected(sel_, j))
                sel_.segments.push_back(static_cast<int16_t>(j));
        }
        for (int i = 0; i < 3 && s_.keyPointCount; ++i) {
            const int k = AnyKeyPoint();
            if (FindSegmentWithKeyPoint(s_, k + 1) == 0 &&
                IndexInShorts(static_cast<int16_t>(k), sel_.keyPoints) == kNone)
                sel_.keyPoints.push_back(static_cast<int16_t>(k));
        }
    }

    std::string Step(int op)
    {
        if (op < 12) {
            return Done("key point", NewPoint() >= 0);
        }
        if (op < 24) {
            int a = AnyKeyPoint(), b = NewPoint();
            if (a < 0 || b < 0 || a == b)
                return "line skipped";
            return Done("line", AddStraightSegment(s_, a, b).ok());
        }
        if (op < 30) {
            const int a = NewPoint(), b = NewPoint();
            if (a < 0 || b < 0)
                return "arc skipped";
            const FPoint pa = s_.KeyPointTable[a].point(), pb = s_.KeyPointTable[b].point();
            const float cx = (pa.x + pb.x) / 2 + (pb.y - pa.y) * 0.3f;
            const float cy = (pa.y + pb.y) / 2 - (pb.x - pa.x) * 0.3f;
            // The circle passes through the start; the end key point is moved onto it.
            const double r = std::hypot(pa.x - cx, pa.y - cy);
            const double e = std::atan2(pb.y - cy, pb.x - cx);
            s_.KeyPointTable[b].x = static_cast<float>(cx + r * std::cos(e));
            s_.KeyPointTable[b].y = static_cast<float>(cy + r * std::sin(e));
            return Done("arc", AddArcSegment(s_, cx, cy, a, b).ok());
        }
        if (op < 35) {
            CEllipse rec{};
            rec.cx = Coord();
            rec.cy = Coord();
            const float a = static_cast<float>(Pick(5, 30));
            const double phi = Pick(0, 359) * M_PI / 180.0;
            rec.axisX = rec.cx + static_cast<float>(a * std::cos(phi));
            rec.axisY = rec.cy + static_cast<float>(a * std::sin(phi));
            rec.ratio = 0.5f;
            auto on = [&](double t) {
                const double u = a * std::cos(t), v = 0.5 * a * std::sin(t);
                return FPoint{static_cast<float>(rec.cx + u * std::cos(phi) - v * std::sin(phi)),
                              static_cast<float>(rec.cy + u * std::sin(phi) + v * std::cos(phi))};
            };
            const int ka = AddKeyPoint(s_, on(Pick(0, 170) * M_PI / 180.0));
            const int kb = AddKeyPoint(s_, on(Pick(190, 350) * M_PI / 180.0));
            if (ka < 0 || kb < 0)
                return "ellipse skipped";
            return Done("ellipse", CreateEllipticArc(s_, rec, ka - 1, kb - 1).ok());
        }
        if (op < 38)
            return Done("circle",
                        CreateCircleSegments(s_, Coord(), Coord(), 5.0f + Pick(0, 20)).ok());
        if (op < 50) {
            const int j = AnySegment();
            if (j < 0 || !CheckKeyPointCapacity(s_, 1).ok())
                return "split skipped";
            const FPoint p = SegmentGeom(s_, j).PointAt(Pick(20, 80) / 100.0);
            const int k = AddKeyPoint(s_, p);
            const bool ok = SplitSegmentAtKeyPoint(s_, j + 1, k).ok();
            if (ok) {
                splitNew_ = s_.segmentCount - 1;
                splitOld_ = j;
            }
            return Done("split", ok);
        }
        if (op < 56) {
            SelectRandom(false);
            return Done("copy",
                        MoveOrCopySelection(s_, sel_, kCopySelection, Coord() / 10, Coord() / 10).ok());
        }
        if (op < 62) {
            SelectRandom(false);
            return Done("move",
                        MoveOrCopySelection(s_, sel_, kMoveSelection, Coord() / 10, Coord() / 10).ok());
        }
        if (op < 66) {
            SelectRandom(true);
            int result = -1;
            const bool ok = SelectionUnlocked(s_, sel_).ok() &&
                            CollapseSelectionToPoint(s_, sel_, Coord(), Coord(), &result).ok();
            sel_.clear();
            return Done("gather", ok && result == 0);
        }
        if (op < 72) {
            SelectRandom(false);
            DeleteSelection(s_, sel_);
            sel_.clear();
            return Done("delete selection", true);
        }
        if (op < 78) {
            const int j = AnySegment();
            return Done("delete segment", j >= 0 && DeleteSegment(s_, sel_, j).ok());
        }
        if (op < 80) {
            const int k = AnyKeyPoint();
            return Done("delete key point", k >= 0 && DeleteFreeKeyPoint(s_, sel_, k).ok());
        }
        if (op < 81) {
            DeleteAllFreeData(s_, sel_);
            return Done("delete free data", true);
        }
        if (op < 85) {
            if (s_.segmentCount < 3 || s_.regionCount >= kMaxRegions)
                return "region skipped";
            fukur &r = s_.RegionTable[s_.regionCount];
            const int n = Pick(1, 4);
            r.loopLength = {static_cast<int16_t>(n), 0, 0, 0};
            for (int i = 0; i < n; ++i) {
                const int j = AnySegment();
                r.loops[0][i] = static_cast<int16_t>(Pick(0, 1) ? j + 1 : -(j + 1));
                s_.SegmentTable[j].regionUse = 1;
            }
            r.labelX = static_cast<float>(s_.regionCount); // region tag
            ++s_.regionCount;
            regionTags_.push_back(RegionTags(s_.regionCount - 1));
            return Done("region", true);
        }
        return AddCondition(op);
    }

    std::string AddCondition(int op)
    {
        const int j = AnySegment();
        const int k = AnyKeyPoint();
        if (op < 89 && k >= 0 && s_.pointRestraintCount < s_.M_0()) {
            s_.PointRestraintTable[s_.pointRestraintCount++] = {static_cast<int16_t>(k + 1), 0,
                                                                KeyTag(k)};
            return Done("point restraint", true);
        }
        if (op < 92 && k >= 0 && s_.pointLoadCount < s_.M_0()) {
            s_.PointLoadTable[s_.pointLoadCount++] = {static_cast<int16_t>(-(k + 1)), KeyTag(k), 0};
            return Done("point load", true);
        }
        if (op < 95 && j >= 0 && s_.surfaceRestraintCount < s_.M_1()) {
            SurfaceRestraintRecord r{static_cast<int16_t>(Pick(0, 1) ? j + 1 : -(j + 1)), 0, 0, 0,
                                     SegTag(j)};
            s_.SurfaceRestraintTable[s_.surfaceRestraintCount++] = r;
            return Done("surface restraint", true);
        }
        if (op < 97 && j >= 0 && s_.segmentLoadCount < s_.M_1()) {
            SegmentLoadRecord r{static_cast<int16_t>(j + 1), 0, 0, 0, SegTag(j), 0, 0};
            s_.SegmentLoadTable[s_.segmentLoadCount++] = r;
            return Done("segment load", true);
        }
        if (op < 98 && j >= 0 && s_.arbitraryLoadCount < s_.M_x()) {
            ArbitraryLoadRecord r;
            r.segment = static_cast<int16_t>(j + 1);
            r.pointCount = 1;
            r.value2[9] = SegTag(j);
            s_.ArbitraryLoadTable[s_.arbitraryLoadCount++] = r;
            return Done("arbitrary load", true);
        }
        if (j >= 0 && k >= 0 && s_.LoadList.loads.size() < 50) {
            C2DQLoad load;
            load.objects = {{kObjSegment, j}, {kObjKeyPoint, k}};
            load.setting1 = nextLoadId_;
            loadTags_[nextLoadId_++] = {SegTag(j), -KeyTag(k)};
            s_.LoadList.loads.push_back(load);
            return Done("list load", true);
        }
        return "condition skipped";
    }

    float KeyTag(int k) const { return s_.KeyPointTable[k].nodeNumber; }
    float SegTag(int j) const { return s_.SegmentTable[j].nodeChain[kNodeChainLength - 1]; }

    std::vector<float> RegionTags(int r) const
    {
        std::vector<float> tags;
        const fukur &reg = s_.RegionTable[r];
        for (int i = 0; i < reg.loopLength[0]; ++i)
            tags.push_back(SegTag(std::abs(reg.loops[0][i]) - 1) *
                           (reg.loops[0][i] < 0 ? -1.0f : 1.0f));
        return tags;
    }

    void TagNewObjects()
    {
        for (int k = 0; k < s_.keyPointCount; ++k)
            if (s_.KeyPointTable[k].nodeNumber == 0)
                s_.KeyPointTable[k].nodeNumber = static_cast<uint16_t>(nextTag_++);
        if (splitNew_ >= 0 && splitNew_ < s_.segmentCount)
            s_.SegmentTable[splitNew_].nodeChain[kNodeChainLength - 1] = 0;
        for (int j = 0; j < s_.segmentCount; ++j)
            if (s_.SegmentTable[j].nodeChain[kNodeChainLength - 1] == 0)
                s_.SegmentTable[j].nodeChain[kNodeChainLength - 1] =
                    static_cast<uint16_t>(nextTag_++);
        if (splitNew_ >= 0) {
            // The new part enters every loop next to the old one: before a reversed entry.
            const float old = SegTag(splitOld_);
            const float fresh = SegTag(splitNew_);
            for (auto &tags : regionTags_) {
                const auto it = std::find_if(tags.begin(), tags.end(),
                                             [&](float t) { return std::fabs(t) == old; });
                if (it != tags.end())
                    tags.insert(*it < 0 ? it : it + 1, *it < 0 ? -fresh : fresh);
            }
        }
        splitNew_ = -1;
        ASSERT_LT(nextTag_, 65535) << "tag space exhausted";
    }

    void CheckTags(int n)
    {
        for (int r = 0; r < s_.pointRestraintCount; ++r) {
            const auto &rec = s_.PointRestraintTable[r];
            ASSERT_EQ(KeyTag(std::abs(rec.keyPoint) - 1), rec.value2) << "op " << n << " " << last_;
        }
        for (int r = 0; r < s_.pointLoadCount; ++r) {
            const auto &rec = s_.PointLoadTable[r];
            ASSERT_EQ(KeyTag(std::abs(rec.keyPoint) - 1), rec.fx) << "op " << n << " " << last_;
        }
        for (int r = 0; r < s_.surfaceRestraintCount; ++r) {
            const auto &rec = s_.SurfaceRestraintTable[r];
            ASSERT_EQ(SegTag(std::abs(rec.segment) - 1), rec.v2End) << "op " << n << " " << last_;
        }
        for (int r = 0; r < s_.segmentLoadCount; ++r) {
            const auto &rec = s_.SegmentLoadTable[r];
            ASSERT_EQ(SegTag(std::abs(rec.segment) - 1), rec.v2End) << "op " << n << " " << last_;
        }
        for (int r = 0; r < s_.arbitraryLoadCount; ++r) {
            const auto &rec = s_.ArbitraryLoadTable[r];
            ASSERT_EQ(SegTag(std::abs(rec.segment) - 1), rec.value2[9])
                << "op " << n << " " << last_;
        }
        for (const C2DQLoad &load : s_.LoadList.loads) {
            const std::vector<float> &orig = loadTags_.at(load.setting1);
            std::vector<float> now;
            for (const ObjRef &o : load.objects)
                now.push_back(o.kind == kObjSegment ? SegTag(o.index) : -KeyTag(o.index));
            // What is left of the chain is what was laid, in order.
            auto from = orig.begin();
            for (float t : now) {
                from = std::find(from, orig.end(), t);
                ASSERT_NE(from, orig.end()) << "op " << n << " " << last_;
                ++from;
            }
        }
        for (int r = 0; r < s_.regionCount; ++r) {
            const fukur &reg = s_.RegionTable[r];
            const std::vector<float> &tags = regionTags_[r];
            bool same = reg.loopLength[0] == static_cast<int>(tags.size());
            for (int i = 0; same && i < reg.loopLength[0]; ++i) {
                const int e = reg.loops[0][i];
                same = SegTag(std::abs(e) - 1) * (e < 0 ? -1.0f : 1.0f) == tags[i];
            }
            ASSERT_TRUE(same) << "region " << r << " op " << n << " " << last_;
        }
    }

    ModelData s_;
    Selection sel_;
    std::mt19937 rng_;
    std::string last_;
    std::map<std::string, int> done_;
    std::map<int, std::vector<float>> loadTags_;
    std::vector<std::vector<float>> regionTags_;
    int nextLoadId_ = 1;
    int nextTag_ = 1;
    int splitNew_ = -1;
    int splitOld_ = -1;
};

class RandomEdits : public ::testing::TestWithParam<uint32_t>
{
};

TEST_P(RandomEdits, StoreStaysConsistent)
{
    RandomEditor e(GetParam());
    ASSERT_NO_FATAL_FAILURE(e.Run(3500));
    // Every kind of operation really ran, not only its refusal.
    for (const char *name :
         {"key point", "line", "arc", "ellipse", "circle", "split", "copy", "move", "gather",
          "delete selection", "delete segment", "region", "surface restraint", "list load"})
        EXPECT_GT(e.executed(name), 0) << name;
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomEdits, ::testing::Values(1u, 20261214u, 77u),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx::pre
