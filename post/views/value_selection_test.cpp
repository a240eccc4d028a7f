// The values window's picks and their saved selection: the stream's bytes, damaged streams
// refused whatever their counts say, picking by click and rectangle with labels, the match
// tolerance, and matching a saved selection to a changed mesh and to coincident nodes.

#include "post/views/value_selection.h"

#include "platform/testing/case_names.h"
#include "post/core/testing/post_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace kx::post {
namespace {

using testing::MeshShape;
using testing_support::operator<<;

std::array<double, 4> zeroField(double, double)
{
    return {0, 0, 0, 0};
}

TEST(SavedSelection, BytesAreLittleEndianInTheirOrder)
{
    SavedSelection s;
    s.kind = kPickDisplacement;
    s.points = {{1, 1.0f, 2.0f}, {2, -0.5f, 0.0f}};
    s.coincident = {{2, 0.25f, 0.125f}};
    const modelfile::Bytes expected = {
        0x75, 0x0E, 0, 0, 2,    0,    0, 0, 0,    0,    0, 0,           // 3701, n 2, 0
        1,    0,    0, 0, 0x80, 0x3F, 0, 0, 0,    0x40,                 // 1 (1, 2)
        2,    0,    0, 0, 0,    0xBF, 0, 0, 0,    0,                    // 2 (-0.5, 0)
        1,    0,    0, 0, 2,    0,    0, 0, 0x80, 0x3E, 0, 0, 0, 0x3E}; // m 1: 2 (0.25, 0.125)
    EXPECT_EQ(writeSelection(s), expected);
    EXPECT_EQ(readSelection(expected), s);
}

TEST(SavedSelection, OtherKindsHaveNoCoincidentRecords)
{
    for (const int kind : {kPickWire, kPickBeam, kPickGauss}) {
        SavedSelection s;
        s.kind = kind;
        s.points = {{1, 1, 2}, {2, 3, 4}, {3, 5, 6}};
        const modelfile::Bytes b = writeSelection(s);
        EXPECT_EQ(b.size(), 12u + 3 * 10) << kind;
        EXPECT_EQ(readSelection(b), s) << kind;
    }
}

struct DamagedCase
{
    const char *name;
    std::function<void(modelfile::Bytes &)> damage;
};

void setI32(modelfile::Bytes &b, std::size_t at, std::int32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + std::size_t(i)] = std::uint8_t(std::uint32_t(v) >> (8 * i));
}

const DamagedCase kDamaged[] = {
    {"Empty", [](modelfile::Bytes &b) { b.clear(); }},
    {"HeaderCut", [](modelfile::Bytes &b) { b.resize(8); }},
    {"UnknownKind", [](modelfile::Bytes &b) { setI32(b, 0, 1234); }},
    {"OnePoint", [](modelfile::Bytes &b) { setI32(b, 4, 1); }},
    {"NegativeCount", [](modelfile::Bytes &b) { setI32(b, 4, -3); }},
    {"CountAboveCapacity", [](modelfile::Bytes &b) { setI32(b, 4, 100000); }},
    {"CountBeyondTheStream", [](modelfile::Bytes &b) { setI32(b, 4, 9); }},
    {"PointsCut", [](modelfile::Bytes &b) { b.resize(12 + 15); }},
    {"CoincidentCountMissing", [](modelfile::Bytes &b) { b.resize(12 + 30); }},
    {"CoincidentAboveCapacity", [](modelfile::Bytes &b) { setI32(b, 42, 5000); }},
    {"CoincidentNegative", [](modelfile::Bytes &b) { setI32(b, 42, -1); }},
    {"CoincidentBeyondTheStream", [](modelfile::Bytes &b) { setI32(b, 42, 2); }},
    {"BytesLeftOver", [](modelfile::Bytes &b) { b.push_back(0); }},
    {"NotANumber", [](modelfile::Bytes &b) { setI32(b, 14, 0x7FC00000); }},
    {"Infinite", [](modelfile::Bytes &b) { setI32(b, 18, 0x7F800000); }},
};

class DamagedSelection : public ::testing::TestWithParam<DamagedCase>
{
};

TEST_P(DamagedSelection, IsRefused)
{
    SavedSelection s;
    s.points = {{1, 1, 2}, {2, 3, 4}, {3, 5, 6}};
    s.coincident = {{3, 0.5f, 0.5f}};
    modelfile::Bytes b = writeSelection(s);
    ASSERT_TRUE(readSelection(b));
    GetParam().damage(b);
    EXPECT_FALSE(readSelection(b));
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedSelection, ::testing::ValuesIn(kDamaged),
                         testing_support::CaseName{});

TEST(PickTolerance, IsAFifthOfTheSmallestQuadrilateral)
{
    PostModel m = testing::gridModel(3, 2, MeshShape::Quads, 0, 1, zeroField);
    EXPECT_DOUBLE_EQ(PickTolerance(m), 0.2);
    // A collapsed element (its mid-side nodes on one point) does not make it 0.
    Element &e = m.elements[0];
    e.nodes[6] = e.nodes[4];
    e.nodes[7] = e.nodes[5];
    EXPECT_DOUBLE_EQ(PickTolerance(m), 0.2);
    const PostModel triangles = testing::gridModel(3, 2, MeshShape::Triangles, 0, 1, zeroField);
    EXPECT_DOUBLE_EQ(PickTolerance(triangles), 0.2 * 1e-4);
}

TEST(PickSet, AClickReplacesAndAnAddedClickTakesTheNextLabel)
{
    const PostModel m = testing::gridModel(2, 2, MeshShape::Quads, 0, 1, zeroField);
    PickSet p;
    p.reset(m, kPickDisplacement, {});
    ASSERT_EQ(int(p.candidates().size()), m.nodeCount);
    const int a = HitNearestCandidate(p.candidates(), {1.1, 0.9});
    ASSERT_GE(a, 0);
    EXPECT_DOUBLE_EQ(p.candidates()[std::size_t(a)]->x, 1);
    EXPECT_DOUBLE_EQ(p.candidates()[std::size_t(a)]->y, 1);
    EXPECT_TRUE(p.pickOne(a, false));
    const int b = HitNearestCandidate(p.candidates(), {2, 2});
    EXPECT_TRUE(p.pickOne(b, true));
    EXPECT_FALSE(p.pickOne(b, true)) << "already picked";
    ASSERT_EQ(p.picks().size(), 2u);
    EXPECT_EQ(p.picks()[0].label, 1);
    EXPECT_EQ(p.picks()[1].label, 2);
    EXPECT_TRUE(p.pickOne(b, false));
    ASSERT_EQ(p.picks().size(), 1u);
    EXPECT_EQ(p.picks()[0].label, 1);
    EXPECT_EQ(p.picks()[0].candidate, b);
}

TEST(PickSet, ARectangleOfGaussPointsIsLabelledInTheirOrder)
{
    const PostModel m = testing::gridModel(2, 1, MeshShape::Quads, 0, 1, zeroField);
    PickSet p;
    // Only the second element is chosen.
    p.reset(m, kPickGauss, {0, 1});
    EXPECT_EQ(p.pickInBox({-1, -1, 5, 5}, false), 4);
    ASSERT_EQ(p.picks().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(p.picks()[i].candidate, 4 + int(i));
        EXPECT_EQ(p.picks()[i].label, int(i) + 1);
    }
}

TEST(PickSet, ASavedSelectionFindsTheNearestPointsOfAChangedMesh)
{
    const PostModel before = testing::gridModel(4, 2, MeshShape::Quads, 0, 1, zeroField);
    PickSet p;
    p.reset(before, kPickDisplacement, {});
    p.pickOne(HitNearestCandidate(p.candidates(), {0, 0}), false);
    p.pickOne(HitNearestCandidate(p.candidates(), {4, 2}), true);
    p.pickOne(HitNearestCandidate(p.candidates(), {3.5, 1}), true); // a mid-side node
    const SavedSelection s = *readSelection(writeSelection(p.saved(before)));

    // The mesh is coarser now: the mid-side node at (3.5, 1) is gone.
    const PostModel after = testing::gridModel(2, 1, MeshShape::Quads, 0, 1, zeroField);
    PickSet q;
    q.reset(after, kPickDisplacement, {});
    for (const auto &c : q.candidates())
        ASSERT_FALSE(std::fabs(c->x - 1.75) < 1e-9 && std::fabs(c->y - 0.5) < 1e-9);
    PostModel scaled = after; // the same corners as before: x and y doubled
    for (float &x : scaled.x)
        x *= 2;
    for (float &y : scaled.y)
        y *= 2;
    q.reset(scaled, kPickDisplacement, {});
    EXPECT_EQ(q.restore(scaled, s, PickTolerance(scaled)), 2);
    ASSERT_EQ(q.picks().size(), 2u);
    EXPECT_EQ(q.picks()[0].label, 1);
    EXPECT_EQ(q.picks()[1].label, 2);
    EXPECT_FLOAT_EQ(q.picks()[1].x, 4);
    EXPECT_FLOAT_EQ(q.picks()[1].y, 2);
    // Labels go on after the highest restored one.
    EXPECT_TRUE(q.pickOne(HitNearestCandidate(q.candidates(), {2, 0}), true));
    EXPECT_EQ(q.picks().back().label, 3);
}

TEST(PickSet, CoincidentNodesKeepTheirLabels)
{
    // Two elements side by side, split along x = 1: the right element gets its own nodes there.
    PostModel m = testing::gridModel(2, 1, MeshShape::Quads, 0, 1, zeroField);
    Element &right = m.elements[1];
    for (const int r : {0, 3}) {
        const int old = right.nodes[std::size_t(r)];
        m.x.push_back(m.x[std::size_t(old - 1)]);
        m.y.push_back(m.y[std::size_t(old - 1)]);
        m.disp.push_back(0);
        m.disp.push_back(0);
        right.nodes[std::size_t(r)] = std::int16_t(m.x.size());
    }
    m.nodeCount = int(m.x.size());
    const int left = m.elements[0].nodes[1], rightNode = m.elements[1].nodes[0];
    ASSERT_EQ(m.x[std::size_t(left - 1)], m.x[std::size_t(rightNode - 1)]);

    PickSet p;
    p.reset(m, kPickDisplacement, {});
    // The right element's node first: label 1; then the left one's: label 2.
    ASSERT_TRUE(p.pickOne(rightNode - 1, false));
    ASSERT_TRUE(p.pickOne(left - 1, true));
    const SavedSelection s = *readSelection(writeSelection(p.saved(m)));
    ASSERT_EQ(s.coincident.size(), 1u);

    PickSet q;
    q.reset(m, kPickDisplacement, {});
    ASSERT_EQ(q.restore(m, s, PickTolerance(m)), 2);
    for (const Pick &pick : q.picks())
        EXPECT_EQ(pick.candidate + 1, pick.label == 1 ? rightNode : left) << pick.label;
}

} // namespace
} // namespace kx::post
