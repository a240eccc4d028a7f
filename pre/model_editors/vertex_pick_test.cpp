#include "pre/model_editors/vertex_pick.h"

#include "platform/testing/case_names.h"
#include "pre/core/testing/store_snapshot.h"
#include "pre/model_editors/region_recognition.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kx::pre {
namespace {

using kx::testing_support::operator<<;
using Outcome = VertexPick::Outcome;
using State = VertexPick::State;

constexpr double kTol = 0.05;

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

// A bottom side of 21 segments: too long for a region.
std::vector<Click> longSide()
{
    std::vector<Click> c{{{0, 0}, true, Outcome::Started}};
    for (int i = 1; i <= 21; ++i)
        c.push_back({{float(i), 0}, true, Outcome::Added});
    c.push_back({{22, 0}, true, Outcome::Added});
    c.push_back({{22, 0}, true, Outcome::CornerToggled});
    c.push_back({{22, 10}, true, Outcome::Added});
    c.push_back({{22, 10}, true, Outcome::CornerToggled});
    c.push_back({{0, 10}, true, Outcome::Added});
    c.push_back({{0, 10}, true, Outcome::CornerToggled});
    c.push_back({{0, 0}, true, Outcome::BuildRefused});
    return c;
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
    {"a refused closing starts again", [](model::ModelData &) {}, longSide(), State::Empty, 0, 0},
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
        EXPECT_EQ(pick.click(*store, k.at, k.free, kTol).outcome, k.outcome) << "click " << i;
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
        pick.click(*store, k.at, k.free, kTol);
    const VertexPick::Result built = pick.click(*store, {0, 0}, true, kTol);
    EXPECT_EQ(built.region, 0);
    EXPECT_EQ(built.error, VertexRegionError::None);

    VertexPick tooLong;
    const std::vector<Click> clicks = longSide();
    VertexPick::Result last{Outcome::Added};
    for (const Click &k : clicks)
        last = tooLong.click(*store, {k.at.x + 100, k.at.y}, k.free, kTol);
    EXPECT_EQ(last.outcome, Outcome::BuildRefused);
    EXPECT_EQ(last.error, VertexRegionError::SideTooLong);
    EXPECT_EQ(last.region, -1);
}

TEST(VertexPickSteps, StepBackAndAbortForgetVertices)
{
    auto store = std::make_unique<model::ModelStore>();
    VertexPick pick;
    for (const Click &k : freeRectangle())
        pick.click(*store, k.at, k.free, kTol);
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
