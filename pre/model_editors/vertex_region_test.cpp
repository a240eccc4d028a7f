/*
 * Checks that a built region has the expected sides and turning, and that a refused build leaves
 * no trace. A table of cases supplies a starting model, the picks and the outcome to one
 * parameterized test, which compares snapshots and counts change notices. Two further tests look
 * at the direction of each side's segment and at a neighbouring region whose segment the build
 * splits.
 */
#include "pre/model_editors/vertex_region.h"

#include "platform/testing/case_names.h"
#include "pre/core/testing/store_snapshot.h"
#include "pre/model_editors/region_recognition.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kx::pre {
namespace {

using testing::Line;
using testing::point;

// Well below the spacing of distinct picks, which is 1 or more, yet above the 0.01 used for a pick
// repeated in place.
constexpr double kTol = 0.05;

// A 10 x 10 square of key points and segments, 0-based key points 0..3 counter-clockwise.
void square(model::ModelData &s, float x0 = 0)
{
    const int a = point(s, x0, 0), b = point(s, x0 + 10, 0), c = point(s, x0 + 10, 10),
              d = point(s, x0, 10);
    Line(s, a, b);
    Line(s, b, c);
    Line(s, c, d);
    Line(s, d, a);
}

// Marks every vertex a corner; a case with more than four picks clears the extra flag itself,
// since exactly four are accepted.
std::vector<PickedVertex> corners(std::initializer_list<model::FPoint> pts)
{
    std::vector<PickedVertex> v;
    for (model::FPoint p : pts)
        v.push_back({p, true, {}});
    return v;
}

struct VertexCase
{
    const char *name;
    std::function<void(model::ModelData &)> model;
    std::function<std::vector<PickedVertex>()> vertices;
    VertexRegionError error;
    std::vector<int> sides; // side lengths of the new region when made
    int turning = 1;        // its turning flag: -1 when picked clockwise
};
std::ostream &operator<<(std::ostream &o, const VertexCase &c)
{
    return o << c.name;
}

const VertexCase kCases[] = {
    {"free rectangle",
     [](model::ModelData &) {},
     [] {
         return corners({{0, 0}, {20, 0}, {20, 10}, {0, 10}});
     },
     VertexRegionError::None,
     {1, 1, 1, 1}},
    {"clockwise picking",
     [](model::ModelData &) {},
     [] {
         return corners({{0, 0}, {0, 10}, {20, 10}, {20, 0}});
     },
     VertexRegionError::None,
     {1, 1, 1, 1},
     -1},
    {"on an existing square with a vertex on its base",
     [](model::ModelData &s) { square(s); },
     [] {
         // (5, 0) lies inside the base from (0, 0) to (10, 0), so the base is split there. As it
         // is no corner, both halves stay on the first side.
         auto v = corners({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}});
         v[1].corner = false;
         return v;
     },
     VertexRegionError::None,
     {2, 1, 1, 1}},
    {"three corners",
     [](model::ModelData &) {},
     [] {
         auto v = corners({{0, 0}, {20, 0}, {20, 10}, {0, 10}});
         v[2].corner = false;
         return v;
     },
     VertexRegionError::NotFourCorners,
     {}},
    {"first vertex no corner",
     [](model::ModelData &) {},
     [] {
         // Five vertices, so that four corners remain once the first flag is cleared: the count
         // passes and the check on vertices[0] alone refuses.
         auto v = corners({{0, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 5}});
         v[0].corner = false;
         return v;
     },
     VertexRegionError::NotFourCorners,
     {}},
    {"twenty one segments on a side",
     [](model::ModelData &) {},
     [] {
         // The 21 plain vertices at x = 1 to 21 lie between corners at 0 and 22, so the first side
         // gets 22 segments, over the limit of 20.
         std::vector<PickedVertex> v{{{0, 0}, true, {}}};
         for (int i = 1; i <= 21; ++i)
             v.push_back({{float(i), 0}, false, {}});
         v.push_back({{22, 0}, true, {}});
         v.push_back({{22, 10}, true, {}});
         v.push_back({{0, 10}, true, {}});
         return v;
     },
     VertexRegionError::SideTooLong,
     {}},
    {"key point table full",
     [](model::ModelData &s) {
         // Four picks need four new key points, but the count starts 2 below kMaxKeyPoints, so the
         // build fails after it has begun changing the model and must roll back.
         s.keyPointCount = kMaxKeyPoints - 2;
         // From x = 1000 on, no filler point is within tolerance of a pick, which would otherwise
         // reuse it and need no new entry.
         for (int k = 0; k < s.keyPointCount; ++k)
             s.KeyPointTable[k].x = 1000.0f + float(k);
     },
     [] {
         return corners({{0, 0}, {20, 0}, {20, 10}, {0, 10}});
     },
     VertexRegionError::TableFull,
     {}},
    {"the same vertex twice in a row",
     [](model::ModelData &) {},
     [] {
         // 0.01 is inside kTol, so the second pick finds the first one's key point again and is
         // refused as a repeat.
         return corners({{0, 0}, {0.01f, 0}, {20, 10}, {0, 10}});
     },
     VertexRegionError::NotClosed,
     {}},
};

class VertexRegion : public ::testing::TestWithParam<VertexCase>
{
};

TEST_P(VertexRegion, IsBuiltWholeOrNotAtAll)
{
    const VertexCase &c = GetParam();
    auto owned = std::make_unique<model::ModelStore>();
    model::ModelStore &store = *owned;
    store.fileAccess().materialCount = 1;
    c.model(store.fileAccess());
    // Drops the changes pending from the setup, so that the notices counted below come from the
    // build alone.
    store.fileAccess().takePendingChanges();
    std::vector<model::ChangeSet> notices;
    store.addChangeListener([&](model::ChangeSet changes) { notices.push_back(changes); });
    const auto before = testing::Snapshot(store.data());
    VertexRegionError error;
    const int r = buildRegionFromVertices(store, c.vertices(), kTol, error);
    EXPECT_EQ(error, c.error);
    if (c.error != VertexRegionError::None) {
        EXPECT_EQ(r, -1);
        EXPECT_EQ(testing::Snapshot(store.data()), before) << "a refused build left a change";
        EXPECT_TRUE(notices.empty()) << "a refused build was told as a change";
        EXPECT_EQ(store.doc().modified, 0);
        return;
    }
    const model::ModelData &s = store.data();
    ASSERT_EQ(r, s.regionCount - 1);
    const model::fukur &reg = s.RegionTable[r];
    std::vector<int> sides(reg.loopLength.begin(), reg.loopLength.end());
    EXPECT_EQ(sides, c.sides);
    EXPECT_EQ(reg.turningSense, c.turning);
    EXPECT_EQ(reg.materialNumber, 1);
    ASSERT_EQ(notices.size(), 1u) << "one build, one change notice";
    EXPECT_TRUE(notices[0].contains(model::ChangeKind::Regions));
    EXPECT_TRUE(notices[0].contains(model::ChangeKind::Geometry));
}

INSTANTIATE_TEST_SUITE_P(Cases, VertexRegion, ::testing::ValuesIn(kCases),
                         kx::testing_support::CaseName{});

// Sides run in the order the corners were picked, each segment as it was drawn from one pick to
// the next, whichever way round the picks went.
TEST(VertexRegionOrder, SidesFollowThePicking)
{
    for (const bool clockwise : {true, false}) {
        auto owned = std::make_unique<model::ModelStore>();
        model::ModelStore &store = *owned;
        store.fileAccess().materialCount = 1;
        const auto picked = clockwise ? corners({{0, 0}, {0, 10}, {20, 10}, {20, 0}})
                                      : corners({{0, 0}, {20, 0}, {20, 10}, {0, 10}});
        VertexRegionError error;
        // The store starts empty, so the region gets index 0 and each segment is made by this
        // build.
        ASSERT_EQ(buildRegionFromVertices(store, picked, kTol, error), 0) << int(error);
        const model::ModelData &s = store.data();
        const model::fukur &reg = s.RegionTable[0];
        for (int side = 0; side < 4; ++side) {
            ASSERT_EQ(reg.loopLength[side], 1) << side;
            // Entries are 1-based and signed: a positive one follows its segment from start to
            // end, which also makes e - 1 a valid index below.
            const int e = reg.loops[side][0];
            ASSERT_GT(e, 0) << "side " << side << " runs against its segment";
            const model::FPoint from =
                s.KeyPointTable[s.SegmentTable[e - 1].startKeyPoint - 1].point();
            // Exact equality holds because there was nothing to snap to: the picks became key
            // points as given.
            EXPECT_EQ(from.x, picked[std::size_t(side)].p.x) << side;
            EXPECT_EQ(from.y, picked[std::size_t(side)].p.y) << side;
        }
        EXPECT_EQ(reg.turningSense, clockwise ? -1 : 1);
    }
}

TEST(VertexRegionNeighbours, ASplitSideStaysWholeInTheNeighbouringRegion)
{
    auto owned = std::make_unique<model::ModelStore>();
    model::ModelStore &store = *owned;
    model::ModelData &s = store.fileAccess();
    s.materialCount = 1;
    square(s);
    recognizeAllRegions(s);
    ASSERT_EQ(s.regionCount, 1);
    // A region to the right whose left side has a vertex in the middle of the square's right side.
    auto v = corners({{10, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 5}});
    // (10, 5) falls on the square's right segment and splits it. Being no corner, it stays on the
    // last side, from (10, 10) down to (10, 0).
    v[4].corner = false;
    VertexRegionError error;
    ASSERT_EQ(buildRegionFromVertices(store, v, kTol, error), 1) << int(error);
    int entries = 0;
    for (int l = 0; l < model::kRegionLoops; ++l)
        entries += s.RegionTable[0].loopLength[l];
    EXPECT_EQ(entries, 5); // the square's right side now runs over two segments
    recountRegionUse(s);
    int shared = 0;
    for (int i = 0; i < s.segmentCount; ++i)
        shared += s.SegmentTable[i].regionUse == 2;
    // These are the two halves of the split side, each bordering both regions; the other six
    // segments border one.
    EXPECT_EQ(shared, 2);
}

} // namespace
} // namespace kx::pre
