// Invariant, over random sequences of drawing and range operations on small models: after every
// step the store is consistent, the sides of every region still run end to end around it
// through live segments whose region counts match, no two lines join the same key points and no
// segment starts where it ends; every refused operation leaves the store byte for byte as it
// was, apart from the operations documented to keep what they made before a refusal.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/core/geometry_ops/edit_ops.h"
#include "pre/core/store_invariants.h"
#include "pre/core/testing/print_refusal.h"
#include "pre/core/testing/store_snapshot.h"
#include "pre/geometry_editor/auto_intersections.h"
#include "pre/geometry_editor/crossing_tools.h"
#include "pre/geometry_editor/geometry_clipboard.h"
#include "pre/geometry_editor/intersections.h"
#include "pre/geometry_editor/range_ops.h"
#include "pre/geometry_editor/testing/draw_scripts.h"
#include "pre/geometry_editor/testing/geometry_faults.h"

namespace kx::pre::draw {
namespace {

constexpr double kTol = 0.05;

class RandomEditing
{
public:
    explicit RandomEditing(unsigned seed) : m_rng(seed) {}

    void step(int n)
    {
        const int op = pick(0, 14);
        std::ostringstream what;
        // The image is taken only when it is needed: after a refusal.
        const model::ModelData modelBefore = s;
        const Selection selBefore = sel;
        bool mayKeepPart = false;
        Outcome o;
        switch (op) {
        case 0:
        case 1: { // a line between two grid points, reusing key points there
            const int a = keyPoint(gridPoint()), b = keyPoint(gridPoint());
            what << "line";
            if (a != b && FindSegmentByEnds0(s, a, b) == kNone)
                o = addStraightSegment(s, a, b);
            break;
        }
        case 2: { // a quarter arc
            const model::FPoint c = gridPoint();
            const float r = 5.0f * pick(1, 3);
            const int a = keyPoint({c.x + r, c.y}), b = keyPoint({c.x, c.y + r});
            what << "arc";
            if (FindSegmentByEnds0(s, a, b) == kNone)
                o = AddArcSegment(s, c.x, c.y, a, b);
            break;
        }
        case 3: // a square region of its own
            what << "region";
            addSquareRegion();
            break;
        case 4:
            what << "delete";
            o = deleteRange(s, sel);
            break;
        case 5: {
            what << "cut and paste";
            ClipGeometry clip;
            bool kept = false;
            o = cutRange(s, sel, clip, kept);
            if (o.ok() && !clip.empty()) {
                sel.clear();
                const model::FPoint at = gridPoint();
                o = pasteGeometry(s, clip, at.x, at.y, kTol);
            }
            mayKeepPart = true; // the cut stays when the paste finds no room
            break;
        }
        case 6: {
            what << "copy and paste";
            const model::FPoint at = gridPoint();
            o = pasteGeometry(s, copySelection(s, sel), at.x, at.y, kTol);
            break;
        }
        case 7: {
            const bool vertical = pick(0, 1) == 1;
            const float c = 5.0f * pick(-2, 14);
            what << "mirror " << vertical << " " << c;
            if (canMirrorAbout(s, sel, vertical, c) != 0) {
                o = mirrorCopy(s, sel, vertical, c, DrawEnv{testing::fineView()}); // at kTol
                mayKeepPart = true;
            }
            break;
        }
        case 8: {
            const model::FPoint c = gridPoint();
            what << "gather";
            o = gatherRange(s, sel, c.x, c.y);
            break;
        }
        case 9: {
            const model::FPoint c = gridPoint();
            what << "rotate";
            o = rotateSelection(s, sel, c.x, c.y, float(pick(1, 3) * 1.5707963267948966));
            break;
        }
        case 10:
            what << "intersections";
            if (!autoIntersectionsRefusal(s, sel, kTol)) {
                o = generateIntersections(s, sel, kTol).outcome;
                mayKeepPart = true;
            }
            break;
        case 12: {
            what << "crossing box";
            const model::FPoint a = gridPoint(), b = gridPoint();
            if (a.x != b.x && a.y != b.y && SelectionUnlocked(s, sel).ok()) {
                o = testing::crossingBox(s, sel, a, b); // at kTol
                mayKeepPart = true;
            }
            break;
        }
        case 13:
        case 14: {
            const model::FPoint a = gridPoint(), b = gridPoint(), g = gridPoint();
            what << (op == 13 ? "crossing circle" : "crossing arc");
            if (SelectionUnlocked(s, sel).ok()) {
                o = op == 13 ? crossingCircle(s, sel, a, b, kTol)
                             : crossingArc(s, sel, DrawEnv{testing::fineView()}, a, b, g);
                mayKeepPart = true;
            }
            break;
        }
        case 11:
            what << "copy";
            o = MoveOrCopySelection(s, sel, kCopySelection, 5.0f * pick(-3, 3), 5.0f * pick(-3, 3));
            break;
        }
        s.takePendingChanges();
        if (!o.ok() && !mayKeepPart) {
            ASSERT_EQ(pre::testing::Snapshot(s, sel),
                      pre::testing::Snapshot(modelBefore, selBefore))
                << "step " << n << " " << what.str() << " refused with "
                << ::testing::PrintToString(o.refusal) << " yet changed the store";
        }
        const StoreCheck c = checkStore(s, sel);
        ASSERT_TRUE(c.ok()) << "step " << n << " " << what.str() << "\n" << c.text();
        const std::string g = testing::geometryFaults(s);
        ASSERT_TRUE(g.empty()) << "step " << n << " " << what.str() << "\n" << g;
        reselect();
    }

    model::ModelData s;
    Selection sel;

private:
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    model::FPoint gridPoint() { return {5.0f * pick(0, 10), 5.0f * pick(0, 10)}; }
    int keyPoint(model::FPoint p)
    {
        const int k = HitKeyPointWorld(s, p.x, p.y, kTol);
        return k != kNone ? k : AddKeyPoint(s, p) - 1;
    }
    void addSquareRegion()
    {
        const model::FPoint o{5.0f * pick(0, 8), 5.0f * pick(0, 8)};
        const model::FPoint corners[4] = {
            o, {o.x + 10, o.y}, {o.x + 10, o.y + 10}, {o.x, o.y + 10}};
        int k[4];
        for (int i = 0; i < 4; ++i)
            k[i] = keyPoint(corners[i]);
        std::vector<int16_t> loop;
        for (int i = 0; i < 4; ++i) {
            const int a = k[i], b = k[(i + 1) % 4];
            int f = FindSegmentByEnds0(s, a, b);
            if (f == kNone) {
                if (!addStraightSegment(s, a, b).ok())
                    return;
                f = s.segmentCount - 1;
                loop.push_back(static_cast<int16_t>(f + 1));
            } else if (f >= 0 && !s.SegmentTable[f].isCurve()) {
                loop.push_back(static_cast<int16_t>(f + 1));
            } else if (f < 0 && !s.SegmentTable[-f - 2].isCurve()) {
                loop.push_back(static_cast<int16_t>(-(-f - 2 + 1)));
            } else {
                return; // an arc on a side: no region here
            }
        }
        pre::testing::Region(s, loop);
    }
    // A new range: a few segments and free key points, or none; every other time only segments
    // outside regions, so that the operations refused on region boundaries also get to run.
    void reselect()
    {
        sel.clear();
        const bool freeOnly = pick(0, 1) == 0;
        for (int j = 0; j < s.segmentCount; ++j)
            if (pick(0, 5) == 0 && (!freeOnly || s.SegmentTable[j].regionUse == 0))
                sel.segments.push_back(static_cast<int16_t>(j));
        for (int k = 0; k < s.keyPointCount; ++k)
            if (pick(0, 7) == 0 && FindSegmentWithKeyPoint(s, k + 1) == 0)
                sel.keyPoints.push_back(static_cast<int16_t>(k));
    }

    std::mt19937 m_rng;
};

TEST(RangeOperationsProperty, RandomSequencesKeepTheStoreConsistent)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        RandomEditing e(seed);
        for (int n = 0; n < 60; ++n) {
            e.step(n);
            if (::testing::Test::HasFatalFailure()) {
                ADD_FAILURE() << "seed " << seed;
                return;
            }
        }
    }
}

} // namespace
} // namespace kx::pre::draw
