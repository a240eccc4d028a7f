#include "pre/model_editors/vertex_pick.h"

#include "model/geometry/angles.h"
#include "platform/formats/store_capacities.h"
#include "platform/testing/case_names.h"
#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/core/testing/store_snapshot.h"
#include "pre/model_editors/region_recognition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace kx::pre {
namespace {

using kx::testing_support::operator<<;
using Outcome = VertexPick::Outcome;
using State = VertexPick::State;

constexpr double kTol = 0.05;
constexpr double kOverlap = 0.02;

struct Click
{
    model::FPoint at;
    bool free; // Shift or Ctrl held: no snapping
    Outcome outcome;
};

// The four corners of a 20 x 10 rectangle picked freely, each new vertex clicked again to make
// it a corner.
std::vector<Click> freeRectangle()
{
    return {{{0, 0}, true, Outcome::Started},         {{20, 0}, true, Outcome::Added},
            {{20, 0}, true, Outcome::CornerToggled},  {{20, 10}, true, Outcome::Added},
            {{20, 10}, true, Outcome::CornerToggled}, {{0, 10}, true, Outcome::Added},
            {{0, 10}, true, Outcome::CornerToggled}};
}

std::vector<Click> operator+(std::vector<Click> a, const std::vector<Click> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A bottom side that fills up: its corner and twenty more vertices; one more is refused, and so
// is turning the last one into a corner.
std::vector<Click> longSide()
{
    std::vector<Click> c{{{0, 0}, true, Outcome::Started}};
    for (int i = 1; i <= 20; ++i)
        c.push_back({{float(i), 0}, true, Outcome::Added});
    c.push_back({{21, 0}, true, Outcome::SideFull});
    c.push_back({{20, 0}, true, Outcome::SideFull});
    return c;
}

// Key points far away that leave room for three more: a fourth free corner fills the table.
void nearlyFullKeyPoints(model::ModelData &s)
{
    for (int i = 0; i < kMaxKeyPoints - 3; ++i)
        testing::point(s, 1000.0f + float(i), 1000.0f);
}

// A 10 x 10 square of key points and segments, recognised as one region when `region`.
void square(model::ModelData &s, bool region)
{
    const int a = testing::point(s, 0, 0), b = testing::point(s, 10, 0),
              c = testing::point(s, 10, 10), d = testing::point(s, 0, 10);
    testing::Line(s, a, b);
    testing::Line(s, b, c);
    testing::Line(s, c, d);
    testing::Line(s, d, a);
    if (region)
        recognizeAllRegions(s);
}

// Four 10 x 10 squares in a 2 x 2 grid, recognised as four regions: the inner segments and the
// centre key point lie between two regions.
void grid(model::ModelData &s)
{
    int k[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            k[i][j] = testing::point(s, 10.0f * float(i), 10.0f * float(j));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) {
            testing::Line(s, k[i][j], k[i][j + 1]);
            testing::Line(s, k[j][i], k[j + 1][i]);
        }
    recognizeAllRegions(s);
}

// A segment from (0, 0) to (10, 0), a second one lying on it from (2, 0) to (8, 0) when
// `overlapping`, and a segment from (5, 0) up to (5, 5) whose foot lies on them.
void crossingAtFoot(model::ModelData &s, bool overlapping)
{
    testing::Line(s, testing::point(s, 0, 0), testing::point(s, 10, 0));
    if (overlapping)
        testing::Line(s, testing::point(s, 2, 0), testing::point(s, 8, 0));
    testing::Line(s, testing::point(s, 5, 0), testing::point(s, 5, 5));
}

struct PickCase
{
    const char *name;
    std::function<void(model::ModelData &)> model;
    std::vector<Click> clicks;
    State state;  // after the last click
    int vertices; // picked after the last click
    int regions;  // in the model after the last click
};

const PickCase kCases[] = {
    {"snapping without key points",
     [](model::ModelData &) {},
     {{{3, 4}, false, Outcome::NoKeyPoint}},
     State::Empty,
     0,
     0},
    {"a click snaps to the nearest key point",
     [](model::ModelData &s) { square(s, false); },
     {{{9, 1}, false, Outcome::Started}, {{9.5f, 9}, false, Outcome::Added}},
     State::Picking,
     2,
     0},
    {"four corners and a click on the first close", [](model::ModelData &) {},
     freeRectangle() + std::vector<Click>{{{0, 0}, true, Outcome::Built}}, State::Empty, 0, 1},
    {"four corners are closable", [](model::ModelData &) {}, freeRectangle(), State::Closable, 4,
     0},
    {"the first vertex before four corners",
     [](model::ModelData &) {},
     {{{0, 0}, true, Outcome::Started},
      {{20, 0}, true, Outcome::Added},
      {{20, 0}, true, Outcome::CornerToggled},
      {{0, 0}, true, Outcome::PointInUse}},
     State::Picking,
     2,
     0},
    {"no fifth corner", [](model::ModelData &) {},
     freeRectangle() +
         std::vector<Click>{{{0, 5}, true, Outcome::Added}, {{0, 5}, true, Outcome::PointInUse}},
     State::Closable, 5, 0},
    {"the last corner turns back", [](model::ModelData &) {},
     freeRectangle() + std::vector<Click>{{{0, 10}, true, Outcome::CornerToggled}}, State::Picking,
     4, 0},
    {"a middle vertex clicked again",
     [](model::ModelData &) {},
     {{{0, 0}, true, Outcome::Started},
      {{20, 0}, true, Outcome::Added},
      {{20, 10}, true, Outcome::Added},
      {{20, 0}, true, Outcome::PointInUse}},
     State::Picking,
     3,
     0},
    {"the first vertex alone does not toggle",
     [](model::ModelData &) {},
     {{{0, 0}, true, Outcome::Started}, {{0, 0}, true, Outcome::PointInUse}},
     State::Picking,
     1,
     0},
    {"a free point inside a region",
     [](model::ModelData &s) { square(s, true); },
     {{{5, 5}, true, Outcome::InsideRegion}},
     State::Empty,
     0,
     1},
    {"a snapping click inside a region",
     [](model::ModelData &s) { square(s, true); },
     {{{4, 4}, false, Outcome::Started}},
     State::Picking,
     1,
     1},
    {"a refused closing starts again", nearlyFullKeyPoints,
     freeRectangle() + std::vector<Click>{{{0, 0}, true, Outcome::BuildRefused}}, State::Empty, 0,
     0},
    {"a side takes its corner and twenty vertices", [](model::ModelData &) {}, longSide(),
     State::Picking, 21, 0},
    {"a click on the boundary picked so far",
     [](model::ModelData &) {},
     {{{0, 0}, true, Outcome::Started},
      {{20, 0}, true, Outcome::Added},
      {{10, 0.01f}, true, Outcome::OnBoundary}},
     State::Picking,
     2,
     0},
    {"a vertex on a division-locked segment",
     [](model::ModelData &s) {
         square(s, false);
         s.SegmentTable[0].divisionLock = 1;
     },
     {{{5, 0.01f}, true, Outcome::LockedSegment}},
     State::Empty,
     0,
     0},
    {"a vertex on a segment between two regions",
     grid,
     {{{10, 5}, true, Outcome::Taken}},
     State::Empty,
     0,
     4},
    {"a key point between two regions",
     grid,
     {{{10.01f, 10}, true, Outcome::Taken}, {{11, 9}, false, Outcome::Taken}},
     State::Empty,
     0,
     4},
    {"a key point on the outside of two regions",
     grid,
     {{{10, 0.01f}, true, Outcome::Started}},
     State::Picking,
     1,
     4},
    {"a key point without segments",
     [](model::ModelData &s) { testing::point(s, 0, 0); },
     {{{0, 0}, true, Outcome::Taken}, {{3, 3}, false, Outcome::Taken}},
     State::Empty,
     0,
     0},
    {"overlapping segments under a vertex",
     [](model::ModelData &s) { crossingAtFoot(s, true); },
     {{{4, 0.01f}, true, Outcome::Overlap}},
     State::Empty,
     0,
     0},
    {"overlapping segments under a key point",
     [](model::ModelData &s) { crossingAtFoot(s, true); },
     {{{5, 1}, false, Outcome::Overlap}},
     State::Empty,
     0,
     0},
    {"one segment under a key point",
     [](model::ModelData &s) { crossingAtFoot(s, false); },
     {{{5, 1}, false, Outcome::Started}},
     State::Picking,
     1,
     0},
    {"a segment crossing a vertex on another",
     [](model::ModelData &s) {
         testing::Line(s, testing::point(s, 0, 0), testing::point(s, 10, 0));
         testing::Line(s, testing::point(s, 5, -5), testing::point(s, 5, 5));
     },
     {{{5, 0.01f}, true, Outcome::Overlap}},
     State::Empty,
     0,
     0},
    {"a snapping click takes a picked vertex",
     [](model::ModelData &) {},
     {{{0, 0}, true, Outcome::Started},
      {{20, 0}, true, Outcome::Added},
      {{19, 1}, false, Outcome::CornerToggled}},
     State::Picking,
     2,
     0},
};

class VertexPicking : public ::testing::TestWithParam<PickCase>
{
};

TEST_P(VertexPicking, FollowsTheClicks)
{
    const PickCase &c = GetParam();
    auto store = std::make_unique<model::ModelStore>();
    store->fileAccess().materialCount = 1;
    c.model(store->fileAccess());
    VertexPick pick;
    for (std::size_t i = 0; i < c.clicks.size(); ++i) {
        const Click &k = c.clicks[i];
        EXPECT_EQ(pick.click(*store, k.at, k.free, kTol, kOverlap).outcome, k.outcome)
            << "click " << i;
    }
    EXPECT_EQ(pick.state(), c.state);
    EXPECT_EQ(int(pick.vertices().size()), c.vertices);
    EXPECT_EQ(store->data().regionCount, c.regions);
    if (!pick.vertices().empty()) {
        EXPECT_TRUE(pick.vertices().front().corner) << "the first vertex is a corner";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, VertexPicking, ::testing::ValuesIn(kCases),
                         kx::testing_support::CaseName{});

TEST(VertexPickResult, TellsTheBuiltRegionAndTheRefusal)
{
    auto store = std::make_unique<model::ModelStore>();
    store->fileAccess().materialCount = 1;
    VertexPick pick;
    for (const Click &k : freeRectangle())
        pick.click(*store, k.at, k.free, kTol, kOverlap);
    const VertexPick::Result built = pick.click(*store, {0, 0}, true, kTol, kOverlap);
    EXPECT_EQ(built.region, 0);
    EXPECT_EQ(built.error, VertexRegionError::None);

    auto full = std::make_unique<model::ModelStore>();
    nearlyFullKeyPoints(full->fileAccess());
    VertexPick refused;
    for (const Click &k : freeRectangle())
        refused.click(*full, k.at, k.free, kTol, kOverlap);
    const VertexPick::Result last = refused.click(*full, {0, 0}, true, kTol, kOverlap);
    EXPECT_EQ(last.outcome, Outcome::BuildRefused);
    EXPECT_EQ(last.error, VertexRegionError::TableFull);
    EXPECT_EQ(last.region, -1);
    EXPECT_EQ(full->data().keyPointCount, kMaxKeyPoints - 3);
}

// The boundary pieces the window draws: the straight line between vertices on no common
// segment, the common segment's own points otherwise.
TEST(VertexPickPieces, FollowTheCommonSegment)
{
    auto store = std::make_unique<model::ModelStore>();
    model::ModelData &s = store->fileAccess();
    // A quarter circle of radius 10 about the origin from (10, 0) to (0, 10).
    const int a = testing::point(s, 10, 0), b = testing::point(s, 0, 10);
    ASSERT_TRUE(AddArcSegment(s, 0, 0, a, b).ok());
    const auto onArc = [](const std::vector<model::FPoint> &piece) {
        for (const model::FPoint &q : piece)
            if (std::abs(model::distance(q, {0, 0}) - 10) > 1e-3)
                return false;
        return piece.size() > 2;
    };
    VertexPick pick;
    // A Shift click near a key point takes the key point itself.
    ASSERT_EQ(pick.click(*store, {10.01f, 0.01f}, true, kTol, kOverlap).outcome, Outcome::Started);
    EXPECT_EQ(pick.vertices()[0].p, (model::FPoint{10, 0}));
    EXPECT_TRUE(pick.vertices()[0].piece.empty());
    // A vertex in the middle of the arc: the piece runs along it.
    const model::FPoint middle{7.0710678f, 7.0710678f};
    ASSERT_EQ(pick.click(*store, middle, true, kTol, kOverlap).outcome, Outcome::Added);
    const std::vector<model::FPoint> first = pick.vertices()[1].piece;
    EXPECT_TRUE(onArc(first));
    EXPECT_EQ(first.front(), (model::FPoint{10, 0}));
    EXPECT_LT(model::distance(first.back(), middle), 1e-4);
    // On to the arc's end key point by a plain click near it.
    ASSERT_EQ(pick.click(*store, {1, 9}, false, kTol, kOverlap).outcome, Outcome::Added);
    const std::vector<model::FPoint> second = pick.vertices()[2].piece;
    EXPECT_TRUE(onArc(second));
    EXPECT_EQ(second.back(), (model::FPoint{0, 10}));
    // A point on no segment: the straight line back to the vertex before.
    ASSERT_EQ(pick.click(*store, {-5, 5}, true, kTol, kOverlap).outcome, Outcome::Added);
    EXPECT_EQ(pick.vertices()[3].piece, (std::vector<model::FPoint>{{-5, 5}, {0, 10}}));
    // A point on the arc piece already picked is refused.
    EXPECT_EQ(pick.click(*store, first[1], true, kTol, kOverlap).outcome, Outcome::OnBoundary);
}

TEST(VertexPickSteps, StepBackAndAbortForgetVertices)
{
    auto store = std::make_unique<model::ModelStore>();
    VertexPick pick;
    for (const Click &k : freeRectangle())
        pick.click(*store, k.at, k.free, kTol, kOverlap);
    pick.stepBack();
    EXPECT_EQ(pick.state(), State::Picking);
    EXPECT_EQ(pick.vertices().size(), 3u);
    pick.abort();
    EXPECT_EQ(pick.state(), State::Empty);
    pick.stepBack(); // nothing left: no effect
    EXPECT_TRUE(pick.vertices().empty());
}

} // namespace
} // namespace kx::pre
