// Points along a load's chain follow the chain's own order and direction whatever order the
// segments were given in; list edits find, replace and remove exactly the load meant; the stored
// list is read back through the line group (chains re-ordered, ends set again, empty chains kept).

#include "pre/core/loads/load_chain.h"

#include "model/file/example_models.h"
#include "model/geometry/obj_group.h"
#include "model/loads/load_ops.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace kx::loads {
namespace {

using kx::ByteReader;
using kx::Bytes;
using kx::ByteWriter;

// The square's key points: 0 (0,0), 1 (10,0), 2 (10,10), 3 (0,10); segments 0 bottom, 1 right,
// 2 top, 3 left.
class SquareChain : public ::testing::Test
{
protected:
    void SetUp() override { model::file::buildSquareModel(*st, false); }

    C2DQLoad chainOf(std::initializer_list<int> segments)
    {
        C2DQLoad l;
        for (int s : segments) {
            const model::ObjRef o{model::kObjSegment, s};
            EXPECT_TRUE(model::lineGroupAdd(*st, l, &o));
        }
        return l;
    }
    std::pair<double, double> keyPoint(int k) const
    {
        return {st->KeyPointTable[k].x, st->KeyPointTable[k].y};
    }

    std::unique_ptr<model::ModelData> st = std::make_unique<model::ModelData>();
};

TEST_F(SquareChain, PointAtWalksTheChainInItsOwnDirection)
{
    for (const C2DQLoad &l : {chainOf({0, 1, 2}), chainOf({2, 0, 1})}) {
        ASSERT_EQ(l.objects.size(), 3u);
        EXPECT_EQ(PointAt(*st, l, 0.0), keyPoint(l.firstKeyPoint));
        EXPECT_EQ(PointAt(*st, l, -1.0), keyPoint(l.firstKeyPoint));
        EXPECT_EQ(PointAt(*st, l, 1.0), keyPoint(l.lastKeyPoint));
        const auto mid = PointAt(*st, l, 0.5);
        EXPECT_NEAR(mid.first, 10.0, 1e-6);
        EXPECT_NEAR(mid.second, 5.0, 1e-6);
        // A sixth of the way: halfway along the first segment, from the chain's start.
        const auto near = PointAt(*st, l, 1.0 / 6.0);
        const double y = keyPoint(l.firstKeyPoint).second;
        EXPECT_NEAR(near.first, 5.0, 1e-5);
        EXPECT_NEAR(near.second, y, 1e-5);
    }
}

TEST_F(SquareChain, PointAtCoordinatePrefersExactCoordinateMatches)
{
    const C2DQLoad l = chainOf({0, 1, 2}); // bottom, right, top: 30 long
    const double fromBottom = l.firstKeyPoint == 0 ? 1.0 : -1.0;
    double position = -1.0;
    // x = 4: the bottom and the top reach it exactly; the top is nearer to (4, 12).
    model::FPoint p = PointAtCoordinate(*st, l, 4.0f, 12.0f, 0, &position);
    EXPECT_EQ(p, (model::FPoint{4.0f, 10.0f}));
    EXPECT_NEAR(position, fromBottom > 0 ? 26.0 / 30.0 : 4.0 / 30.0, 1e-6);
    // A point on the chain is returned as it is, with its position.
    p = PointAtCoordinate(*st, l, 10.0f, 5.0f, 1, &position);
    EXPECT_EQ(p, (model::FPoint{10.0f, 5.0f}));
    EXPECT_NEAR(position, 0.5, 1e-6);
    // y = 2 with x far right: only the right side reaches y = 2 exactly.
    p = PointAtCoordinate(*st, l, 30.0f, 2.0f, 1, &position);
    EXPECT_EQ(p, (model::FPoint{10.0f, 2.0f}));
    EXPECT_NEAR(position, fromBottom > 0 ? 12.0 / 30.0 : 18.0 / 30.0, 1e-6);
}

TEST_F(SquareChain, ChainWithoutSegmentsIsAnInvalidArgument)
{
    C2DQLoad empty;
    EXPECT_THROW(PointAt(*st, empty, 0.5), std::invalid_argument);
    EXPECT_THROW(PointAtCoordinate(*st, empty, 1.0f, 1.0f, 0), std::invalid_argument);
    EXPECT_THROW(PointAt(*st, model::loads::makeKeyPointLoad(1), 0.5), std::invalid_argument);
}

TEST_F(SquareChain, AssignCopiesValuesAndSettingsButNotTheChain)
{
    C2DQLoad to = chainOf({0});
    C2DQLoad from = chainOf({1, 2});
    from.values = {{0.0, 1.0, 2.0, 3.0}, {0.5, 4.0, 5.0, 6.0}, {1.0, 7.0, 8.0, 9.0}};
    from.setting1 = 1;
    from.setting2 = 0;
    from.setting3 = 30.0;
    const auto chain = to.objects;
    Assign(to, from);
    EXPECT_EQ(to.objects, chain);
    ASSERT_EQ(to.values.size(), 3u);
    EXPECT_EQ(to.values[1].value2, 5.0);
    EXPECT_EQ(to.setting1, 1);
    EXPECT_EQ(to.setting2, 0);
    EXPECT_EQ(to.setting3, 30.0);
    Assign(to, to);
    EXPECT_EQ(to.values.size(), 3u);
}

TEST_F(SquareChain, FindAndRemoveActOnTheFirstLoadHoldingTheObject)
{
    C2DQLoadList list;
    list.loads = {model::loads::makeKeyPointLoad(2), chainOf({0, 1}), chainOf({1})};
    C2DQLoad *found = FindLoadOn(list, {model::kObjSegment, 1});
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, &list.loads[1]);
    EXPECT_EQ(FindLoadOn(list, {model::kObjSegment, 3}), nullptr);
    EXPECT_EQ(FindLoadOn(list, {model::kObjKeyPoint, 2}), &list.loads[0]);

    const C2DQLoad outside = chainOf({1});
    EXPECT_EQ(RemoveLoad(list, &outside), 0);
    EXPECT_EQ(RemoveLoad(list, nullptr), 0);
    EXPECT_EQ(list.loads.size(), 3u);
    EXPECT_EQ(RemoveLoad(list, found), 1);
    ASSERT_EQ(list.loads.size(), 2u);
    EXPECT_EQ(FindLoadOn(list, {model::kObjSegment, 1}), &list.loads[1]);
}

TEST_F(SquareChain, StoredListIsReadThroughTheLineGroup)
{
    C2DQLoadList list;
    C2DQLoad shuffled = chainOf({0, 1, 2});
    std::swap(shuffled.objects[0], shuffled.objects[2]); // stored out of chain order
    shuffled.firstKeyPoint = shuffled.lastKeyPoint = 1;  // and with stale ends
    list.loads.push_back(shuffled);
    C2DQLoad empty = model::loads::makeKeyPointLoad(0);
    empty.objects.clear();
    list.loads.push_back(empty);
    ByteWriter w;
    model::loads::WriteLoadList(w, list);
    const Bytes b = w.take();
    ByteReader in(b, "list");
    C2DQLoadList back;
    model::loads::ReadLoadList(in, back, *st);
    ASSERT_EQ(back.loads.size(), 2u);
    const C2DQLoad expected = chainOf({0, 1, 2});
    EXPECT_EQ(back.loads[0].objects, expected.objects);
    EXPECT_EQ(back.loads[0].firstKeyPoint, expected.firstKeyPoint);
    EXPECT_EQ(back.loads[0].lastKeyPoint, expected.lastKeyPoint);
    EXPECT_TRUE(back.loads[1].objects.empty());
    EXPECT_EQ(back.loads[1].values.size(), 1u);
    // A kept empty chain acts nowhere: the solver input is still written.
    st->LoadList = back;
    EXPECT_EQ(model::loads::checkLoadsForSolverInput(*st), "");
}

} // namespace
} // namespace kx::loads
