// Guards: any sequence of edits keeps the store consistent and every condition, load and region
// entry on the object it was laid on.
#include <gtest/gtest.h>

#include "platform/testing/case_names.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <sstream>

#include "model/geometry/segment_geometry.h"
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
    // The seed fixes the whole sequence of edits, so a failing seed can be run again to reach the
    // same operation.
    explicit RandomEditor(uint32_t seed) : m_rng(seed) {}

    // Each round makes one edit, tags what it created, checks the store as a whole and then checks
    // that records still lie on their objects. Tagging has to come before checkTags, because it
    // also brings the expected region tags up to date after a split. The method returns void
    // because the ASSERT macros leave it with a plain return.
    void Run(int operations)
    {
        for (int n = 0; n < operations; ++n) {
            const int op = pick(0, 99);
            m_last = Step(op);
            tagNewObjects();
            const StoreCheck check = checkStore(m_s, m_sel);
            ASSERT_TRUE(check.ok()) << "after operation " << n << " (" << m_last << "):\n"
                                    << check.text();
            ASSERT_NO_FATAL_FAILURE(checkTags(n));
        }
    }

    // Counts successes only: a name that was refused or skipped every time answers 0.
    int executed(const std::string &name) const
    {
        const auto it = m_done.find(name);
        return it == m_done.end() ? 0 : it->second;
    }

private:
    // Both ends are included.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    float coord() { return std::uniform_real_distribution<float>(-100.0f, 100.0f)(m_rng); }
    // Answers a table index, or -1 for an empty table, where pick would be called with an upper
    // end below the lower one.
    int anyKeyPoint() { return m_s.keyPointCount ? pick(0, m_s.keyPointCount - 1) : -1; }
    int anySegment() { return m_s.segmentCount ? pick(0, m_s.segmentCount - 1) : -1; }

    // The name is returned whether or not the edit succeeded, so a failure message can also name a
    // refused edit; only a success is counted.
    std::string Done(const char *name, bool ok)
    {
        if (ok)
            ++m_done[name];
        return name;
    }

    // AddKeyPoint answers a number starting at 1, or a negative value when refused; this turns it
    // into a table index, so 7 becomes 6.
    int newPoint()
    {
        const int n = AddKeyPoint(m_s, {coord(), coord()});
        return n < 0 ? -1 : n - 1;
    }

    // Draws one to four segments, but a repeated draw or a skipped one is not replaced, so the
    // selection may be smaller or empty. With freeOnly, segments that belong to a region are left
    // out.
    void selectRandom(bool freeOnly)
    {
        m_sel.clear();
        const int n = pick(1, 4);
        for (int i = 0; i < n && m_s.segmentCount; ++i) {
            const int j = anySegment();
            if (freeOnly && m_s.SegmentTable[j].regionUse != 0)
                continue;
            // Without this test a segment drawn twice would itself make checkSelection report a
            // fault.
            if (!IsSegmentSelected(m_sel, j))
                m_sel.segments.push_back(static_cast<int16_t>(j));
        }
        // Only key points that no segment uses are added. The lookup takes the key point number,
        // hence k + 1, and 0 means that no segment was found.
        for (int i = 0; i < 3 && m_s.keyPointCount; ++i) {
            const int k = anyKeyPoint();
            if (FindSegmentWithKeyPoint(m_s, k + 1) == 0 &&
                IndexInShorts(static_cast<int16_t>(k), m_sel.keyPoints) == kNone)
                m_sel.keyPoints.push_back(static_cast<int16_t>(k));
        }
    }

    // The operation is a number from 0 to 99 and the limits are cumulative, so the width of a
    // range is its share in percent: 12 for key points, 6 for arcs (24 to 29). Moving one limit
    // also changes the share of the next operation.
    std::string Step(int op)
    {
        if (op < 12) {
            return Done("key point", newPoint() >= 0);
        }
        if (op < 24) {
            // The existing point is drawn before the new one is added. On an empty store a is -1
            // and the line is skipped, but the new key point stays.
            int a = anyKeyPoint(), b = newPoint();
            if (a < 0 || b < 0 || a == b)
                return "line skipped";
            return Done("line", addStraightSegment(m_s, a, b).ok());
        }
        if (op < 30) {
            const int a = newPoint(), b = newPoint();
            if (a < 0 || b < 0)
                return "arc skipped";
            const model::FPoint pa = m_s.KeyPointTable[a].point(),
                                pb = m_s.KeyPointTable[b].point();
            // The centre lies off the middle of the chord by 0.3 of its length, at a right angle.
            // For (0, 0) and (10, 0) it is (5, -3), which gives a radius of about 5.83. The middle
            // is on neither side of the circle's centre line, so the arc is not a half circle.
            const float cx = (pa.x + pb.x) / 2 + (pb.y - pa.y) * 0.3f;
            const float cy = (pa.y + pb.y) / 2 - (pb.x - pa.x) * 0.3f;
            // The circle passes through the start; the end key point is moved onto it.
            const double r = std::hypot(pa.x - cx, pa.y - cy);
            const double e = std::atan2(pb.y - cy, pb.x - cx);
            m_s.KeyPointTable[b].x = static_cast<float>(cx + r * std::cos(e));
            m_s.KeyPointTable[b].y = static_cast<float>(cy + r * std::sin(e));
            return Done("arc", AddArcSegment(m_s, cx, cy, a, b).ok());
        }
        if (op < 35) {
            model::CEllipse rec{};
            rec.cx = coord();
            rec.cy = coord();
            const float a = static_cast<float>(pick(5, 30));
            const double phi = pick(0, 359) * M_PI / 180.0;
            rec.axisX = rec.cx + static_cast<float>(a * std::cos(phi));
            rec.axisY = rec.cy + static_cast<float>(a * std::sin(phi));
            rec.ratio = 0.5f;
            // Point of the ellipse at parameter t: first along its own axes, with the second half
            // the length of the first to match rec.ratio, then turned by phi and moved to the
            // centre.
            auto on = [&](double t) {
                const double u = a * std::cos(t), v = 0.5 * a * std::sin(t);
                return model::FPoint{
                    static_cast<float>(rec.cx + u * std::cos(phi) - v * std::sin(phi)),
                    static_cast<float>(rec.cy + u * std::sin(phi) + v * std::cos(phi))};
            };
            // The two ranges do not meet, so the ends stay at least 10 degrees of parameter apart,
            // the closest pair being 350 and 0.
            const int ka = AddKeyPoint(m_s, on(pick(0, 170) * M_PI / 180.0));
            const int kb = AddKeyPoint(m_s, on(pick(190, 350) * M_PI / 180.0));
            if (ka < 0 || kb < 0)
                return "ellipse skipped";
            return Done("ellipse", CreateEllipticArc(m_s, rec, ka - 1, kb - 1).ok());
        }
        if (op < 38)
            return Done("circle",
                        CreateCircleSegments(m_s, coord(), coord(), 5.0f + pick(0, 20)).ok());
        // Room for the key point is checked before the point is added. The position is kept
        // between 0.2 and 0.8 of the segment, away from its ends.
        if (op < 50) {
            const int j = anySegment();
            if (j < 0 || !CheckKeyPointCapacity(m_s, 1).ok())
                return "split skipped";
            const model::FPoint p = model::SegmentGeom(m_s, j).PointAt(pick(20, 80) / 100.0);
            const int k = AddKeyPoint(m_s, p);
            const bool ok = SplitSegmentAtKeyPoint(m_s, j + 1, k).ok();
            if (ok) {
                // The new part is the last segment of the table and the old one keeps its index.
                // tagNewObjects needs both to tell the parts apart and to update the expected
                // region loops.
                m_splitNew = m_s.segmentCount - 1;
                m_splitOld = j;
            }
            return Done("split", ok);
        }
        if (op < 56) {
            selectRandom(false);
            // The selection is left in place after a copy or a move, so later edits meet it and
            // must keep its indices live, which checkStore verifies. Offsets lie within 10 units
            // either way.
            return Done(
                "copy",
                MoveOrCopySelection(m_s, m_sel, kCopySelection, coord() / 10, coord() / 10).ok());
        }
        if (op < 62) {
            selectRandom(false);
            return Done(
                "move",
                MoveOrCopySelection(m_s, m_sel, kMoveSelection, coord() / 10, coord() / 10).ok());
        }
        if (op < 66) {
            // Restricted to segments outside regions. The collapse runs only if the selection is
            // unlocked, and it counts as done only when result was set to 0; the starting value -1
            // would not pass.
            selectRandom(true);
            int result = -1;
            const bool ok = SelectionUnlocked(m_s, m_sel).ok() &&
                            CollapseSelectionToPoint(m_s, m_sel, coord(), coord(), &result).ok();
            m_sel.clear();
            return Done("gather", ok && result == 0);
        }
        if (op < 72) {
            selectRandom(false);
            DeleteSelection(m_s, m_sel);
            // Indices from before the deletion must not reach the next checkStore.
            m_sel.clear();
            return Done("delete selection", true);
        }
        if (op < 78) {
            const int j = anySegment();
            return Done("delete segment", j >= 0 && DeleteSegment(m_s, m_sel, j).ok());
        }
        if (op < 80) {
            const int k = anyKeyPoint();
            return Done("delete key point", k >= 0 && deleteFreeKeyPoint(m_s, m_sel, k).ok());
        }
        if (op < 81) {
            DeleteAllFreeData(m_s, m_sel);
            return Done("delete free data", true);
        }
        if (op < 85) {
            if (m_s.segmentCount < 3 || m_s.regionCount >= kMaxRegions)
                return "region skipped";
            // The region is put straight into the table. Its loop is a random list of segments and
            // need not close, because only the bookkeeping of entries is under test.
            model::fukur &r = m_s.RegionTable[m_s.regionCount];
            const int n = pick(1, 4);
            r.loopLength = {static_cast<int16_t>(n), 0, 0, 0};
            for (int i = 0; i < n; ++i) {
                const int j = anySegment();
                // The random sign gives both directions, so that splits meet forward and reversed
                // entries.
                r.loops[0][i] = static_cast<int16_t>(pick(0, 1) ? j + 1 : -(j + 1));
                // Marks the segment as used, which keeps selectRandom(true) from choosing it.
                m_s.SegmentTable[j].regionUse = 1;
            }
            r.labelX = static_cast<float>(m_s.regionCount); // region tag
            ++m_s.regionCount;
            // Taken once the region is complete. Its segments already have tags, since each round
            // ends with tagging.
            m_regionTags.push_back(regionTags(m_s.regionCount - 1));
            return Done("region", true);
        }
        return addCondition(op);
    }

    // The limits are upper bounds only, so an operation that finds its table full or no object
    // falls through to the next kind: 86 with a full point restraint table lays a point load. The
    // last branch has no limit and catches whatever is left.
    std::string addCondition(int op)
    {
        const int j = anySegment();
        const int k = anyKeyPoint();
        if (op < 89 && k >= 0 && m_s.pointRestraintCount < m_s.M_0()) {
            // The tag of the key point goes into value2, where checkTags looks for it.
            m_s.PointRestraintTable[m_s.pointRestraintCount++] = {static_cast<int16_t>(k + 1), 0,
                                                                  keyTag(k)};
            return Done("point restraint", true);
        }
        if (op < 92 && k >= 0 && m_s.pointLoadCount < m_s.M_0()) {
            // Stored with a negative number on purpose of coverage: renumbering has to keep
            // working on the magnitude.
            m_s.PointLoadTable[m_s.pointLoadCount++] = {static_cast<int16_t>(-(k + 1)), keyTag(k),
                                                        0};
            return Done("point load", true);
        }
        if (op < 95 && j >= 0 && m_s.surfaceRestraintCount < m_s.M_1()) {
            model::SurfaceRestraintRecord r{static_cast<int16_t>(pick(0, 1) ? j + 1 : -(j + 1)), 0,
                                            0, 0, segTag(j)};
            m_s.SurfaceRestraintTable[m_s.surfaceRestraintCount++] = r;
            return Done("surface restraint", true);
        }
        if (op < 97 && j >= 0 && m_s.segmentLoadCount < m_s.M_1()) {
            model::SegmentLoadRecord r{static_cast<int16_t>(j + 1), 0, 0, 0, segTag(j), 0, 0};
            m_s.SegmentLoadTable[m_s.segmentLoadCount++] = r;
            return Done("segment load", true);
        }
        if (op < 98 && j >= 0 && m_s.arbitraryLoadCount < m_s.M_x()) {
            model::ArbitraryLoadRecord r;
            r.segment = static_cast<int16_t>(j + 1);
            r.pointCount = 1;
            // Only one point is in use, so the tag sits in a slot beyond the used ones.
            r.value2[9] = segTag(j);
            m_s.ArbitraryLoadTable[m_s.arbitraryLoadCount++] = r;
            return Done("arbitrary load", true);
        }
        if (j >= 0 && k >= 0 && m_s.LoadList.loads.size() < 50) {
            model::C2DQLoad load;
            // List loads take table indices, not numbers, so j and k go in without the + 1.
            load.objects = {{model::kObjSegment, j}, {model::kObjKeyPoint, k}};
            load.setting1 = m_nextLoadId;
            // The load is found again through the id in setting1, whatever its place in the list.
            // Key point tags are stored negated to keep them apart from segment tags.
            m_loadTags[m_nextLoadId++] = {segTag(j), -keyTag(k)};
            m_s.LoadList.loads.push_back(load);
            return Done("list load", true);
        }
        return "condition skipped";
    }

    // Tags are 16-bit values, which a float holds exactly, so comparing them with == is sound.
    float keyTag(int k) const { return m_s.KeyPointTable[k].nodeNumber; }
    float segTag(int j) const { return m_s.SegmentTable[j].nodeChain[model::kNodeChainLength - 1]; }

    // Reads loop 0 only, the one loop the region step fills. The sign of an entry is carried over
    // to the tag, so a flipped direction shows up as a difference.
    std::vector<float> regionTags(int r) const
    {
        std::vector<float> tags;
        const model::fukur &reg = m_s.RegionTable[r];
        for (int i = 0; i < reg.loopLength[0]; ++i)
            tags.push_back(segTag(std::abs(reg.loops[0][i]) - 1) *
                           (reg.loops[0][i] < 0 ? -1.0f : 1.0f));
        return tags;
    }

    // A tag of 0 means untagged, so new objects are recognised by their zero field. The steps
    // depend on each other: the split part is cleared, then everything untagged gets a tag, then
    // the region tags take in the fresh one.
    void tagNewObjects()
    {
        for (int k = 0; k < m_s.keyPointCount; ++k)
            if (m_s.KeyPointTable[k].nodeNumber == 0)
                m_s.KeyPointTable[k].nodeNumber = static_cast<uint16_t>(m_nextTag++);
        // Forces a fresh tag for the new part even if it came with the tag of the segment it was
        // cut from; otherwise the two could not be told apart.
        if (m_splitNew >= 0 && m_splitNew < m_s.segmentCount)
            m_s.SegmentTable[m_splitNew].nodeChain[model::kNodeChainLength - 1] = 0;
        for (int j = 0; j < m_s.segmentCount; ++j)
            if (m_s.SegmentTable[j].nodeChain[model::kNodeChainLength - 1] == 0)
                m_s.SegmentTable[j].nodeChain[model::kNodeChainLength - 1] =
                    static_cast<uint16_t>(m_nextTag++);
        if (m_splitNew >= 0) {
            // The new part enters every loop next to the old one: before a reversed entry.
            const float old = segTag(m_splitOld);
            const float fresh = segTag(m_splitNew);
            for (auto &tags : m_regionTags) {
                const auto it = std::find_if(tags.begin(), tags.end(),
                                             [&](float t) { return std::fabs(t) == old; });
                // With old tag 7 and fresh tag 12, an entry 7 becomes 7, 12 and an entry -7
                // becomes -12, -7, because a reversed entry is walked from its far end.
                if (it != tags.end())
                    tags.insert(*it < 0 ? it : it + 1, *it < 0 ? -fresh : fresh);
            }
        }
        // Without the reset the next round would clear and insert the same part again.
        m_splitNew = -1;
        // Tags are stored in 16 bits; past that range they would wrap, and 0 already means
        // untagged.
        ASSERT_LT(m_nextTag, 65535) << "tag space exhausted";
    }

    // Follows the number a record holds now to its object and compares that object's tag with the
    // one stored when the record was laid. If a deletion moves key point 5 to place 4, its record
    // has to name 4, or the tags differ. Records that went away with their object are not missed;
    // only surviving ones are compared.
    void checkTags(int n)
    {
        for (int r = 0; r < m_s.pointRestraintCount; ++r) {
            const auto &rec = m_s.PointRestraintTable[r];
            ASSERT_EQ(keyTag(std::abs(rec.keyPoint) - 1), rec.value2)
                << "op " << n << " " << m_last;
        }
        for (int r = 0; r < m_s.pointLoadCount; ++r) {
            const auto &rec = m_s.PointLoadTable[r];
            ASSERT_EQ(keyTag(std::abs(rec.keyPoint) - 1), rec.fx) << "op " << n << " " << m_last;
        }
        for (int r = 0; r < m_s.surfaceRestraintCount; ++r) {
            const auto &rec = m_s.SurfaceRestraintTable[r];
            ASSERT_EQ(segTag(std::abs(rec.segment) - 1), rec.v2End) << "op " << n << " " << m_last;
        }
        for (int r = 0; r < m_s.segmentLoadCount; ++r) {
            const auto &rec = m_s.SegmentLoadTable[r];
            ASSERT_EQ(segTag(std::abs(rec.segment) - 1), rec.v2End) << "op " << n << " " << m_last;
        }
        for (int r = 0; r < m_s.arbitraryLoadCount; ++r) {
            const auto &rec = m_s.ArbitraryLoadTable[r];
            ASSERT_EQ(segTag(std::abs(rec.segment) - 1), rec.value2[9])
                << "op " << n << " " << m_last;
        }
        for (const model::C2DQLoad &load : m_s.LoadList.loads) {
            const std::vector<float> &orig = m_loadTags.at(load.setting1);
            std::vector<float> now;
            for (const model::ObjRef &o : load.objects)
                now.push_back(o.kind == model::kObjSegment ? segTag(o.index) : -keyTag(o.index));
            // What is left of the chain is what was laid, in order.
            auto from = orig.begin();
            for (float t : now) {
                // Each search starts behind the previous hit, so objects may be missing but not
                // reordered or added. For a load laid as {7, -3}, {-3} passes and {-3, 7} fails.
                from = std::find(from, orig.end(), t);
                ASSERT_NE(from, orig.end()) << "op " << n << " " << m_last;
                ++from;
            }
        }
        for (int r = 0; r < m_s.regionCount; ++r) {
            const model::fukur &reg = m_s.RegionTable[r];
            const std::vector<float> &tags = m_regionTags[r];
            // Regions must match in full, length included, so a lost entry is a failure here,
            // unlike in list loads. Testing the length first also keeps the loop from reading past
            // the end of tags.
            bool same = reg.loopLength[0] == static_cast<int>(tags.size());
            for (int i = 0; same && i < reg.loopLength[0]; ++i) {
                const int e = reg.loops[0][i];
                same = segTag(std::abs(e) - 1) * (e < 0 ? -1.0f : 1.0f) == tags[i];
            }
            ASSERT_TRUE(same) << "region " << r << " op " << n << " " << m_last;
        }
    }

    model::ModelData m_s;
    Selection m_sel;
    std::mt19937 m_rng;
    std::string m_last;
    std::map<std::string, int> m_done;
    // Keyed by the id kept in setting1; entries stay after their load is gone.
    std::map<int, std::vector<float>> m_loadTags;
    // Parallel to RegionTable: entry r belongs to region r, which holds as long as regions are
    // only appended.
    std::vector<std::vector<float>> m_regionTags;
    int m_nextLoadId = 1;
    // Key points and segments draw from this one counter. It starts at 1 because 0 marks an
    // untagged object.
    int m_nextTag = 1;
    // -1 while no split waits for tagging; m_splitOld has a meaning only when this is not
    // negative.
    int m_splitNew = -1;
    int m_splitOld = -1;
};

class RandomEdits : public ::testing::TestWithParam<uint32_t>
{
};

TEST_P(RandomEdits, StoreStaysConsistent)
{
    // Each seed gets its own editor, so no state passes from one case to the next.
    RandomEditor e(GetParam());
    // A fatal failure inside Run ends the test here, before the counts of an interrupted sequence
    // are judged.
    ASSERT_NO_FATAL_FAILURE(e.Run(3500));
    // Every kind of operation really ran, not only its refusal.
    for (const char *name :
         {"key point", "line", "arc", "ellipse", "circle", "split", "copy", "move", "gather",
          "delete selection", "delete segment", "region", "surface restraint", "list load"})
        EXPECT_GT(e.executed(name), 0) << name;
}

// Each value is a separate test case with its own sequence of edits.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomEdits, ::testing::Values(1u, 20261214u, 77u),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx::pre
