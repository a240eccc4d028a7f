#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/testing/case_names.h"
#include "pre/dxf/dxf_primitives.h"

namespace kx::pre::dxf {
namespace {

using kx::testing_support::operator<<;

struct BulgeCase
{
    const char *name;
    double bulge;
    double cx, cy, r, start, end;
};

class DxfBulgeArc : public ::testing::TestWithParam<BulgeCase>
{
};

// Between (0,0) and (2,0); the arc always runs counter-clockwise from start to end.
TEST_P(DxfBulgeArc, CentreRadiusAndAngles)
{
    const BulgeCase &c = GetParam();
    const Primitive p = bulgeArc(0, 0, 2, 0, c.bulge);
    EXPECT_EQ(p.kind, Primitive::Kind::Arc);
    EXPECT_NEAR(p.v[0], c.cx, 1e-12);
    EXPECT_NEAR(p.v[1], c.cy, 1e-12);
    EXPECT_NEAR(p.v[2], c.r, 1e-12);
    EXPECT_NEAR(p.v[3], c.start, 1e-9);
    EXPECT_NEAR(p.v[4], c.end, 1e-9);
}

const BulgeCase kBulges[] = {
    {"HalfCircleBelow", 1.0, 1.0, 0.0, 1.0, 180.0, 0.0},
    {"HalfCircleAbove", -1.0, 1.0, 0.0, 1.0, 0.0, 180.0},
    {"MoreThanAHalf", 2.0, 1.0, -0.75, 1.25, 143.13010235415598, 36.86989764584402},
    {"MoreThanAHalfClockwise", -2.0, 1.0, 0.75, 1.25, 323.13010235415598, 216.86989764584402},
    {"Shallow", 0.5, 1.0, 0.75, 1.25, 216.86989764584402, 323.13010235415598},
};
INSTANTIATE_TEST_SUITE_P(Values, DxfBulgeArc, ::testing::ValuesIn(kBulges),
                         kx::testing_support::CaseName{});

TEST(DxfPrimitives, NormalisedDegreesStayInOneTurnEvenForHugeAngles)
{
    EXPECT_EQ(normalizedDegrees(370.0), 10.0);
    EXPECT_EQ(normalizedDegrees(-10.0), 350.0);
    EXPECT_EQ(normalizedDegrees(720.0), 0.0);
    EXPECT_EQ(normalizedDegrees(-1e-300), 0.0); // -1e-300 + 360 rounds to 360
    for (double a : {1e300, -1e300, 1e18, -7e15}) {
        const double n = normalizedDegrees(a);
        EXPECT_GE(n, 0.0) << a;
        EXPECT_LT(n, 360.0) << a;
    }
}

Entity lineEntity(double x1, double y1, double x2, double y2, const char *layer = "0")
{
    Entity e;
    e.kind = Entity::Kind::Line;
    e.layer = layer;
    e.x = x1;
    e.y = y1;
    e.x2 = x2;
    e.y2 = y2;
    return e;
}

Entity insertEntity(const char *block, double x, double y)
{
    Entity e;
    e.kind = Entity::Kind::Insert;
    e.layer = "0";
    e.block = block;
    e.x = x;
    e.y = y;
    return e;
}

TEST(DxfPrimitives, GridOfAnInsertIsCountedBeforeAnyCopyIsMade)
{
    Document doc;
    doc.blocks.push_back({"M", 0.0, 0.0, {lineEntity(0, 0, 1, 0)}});
    Entity grid = insertEntity("M", 0, 0);
    grid.columns = 2000000000;
    grid.rows = 2000000000;
    doc.entities.push_back(grid);
    const PrimitiveResult r = collectPrimitives(doc, {"0"});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.primitives.empty());
}

TEST(DxfPrimitives, GridAtTheLimitIsExpanded)
{
    Document doc;
    doc.blocks.push_back({"M", 0.0, 0.0, {lineEntity(0, 0, 1, 0)}});
    Entity grid = insertEntity("M", 0, 0);
    grid.columns = 200;
    grid.rows = static_cast<int>(kMaxPrimitives / 200);
    doc.entities.push_back(grid);
    const PrimitiveResult r = collectPrimitives(doc, {"0"});
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(static_cast<long>(r.primitives.size()), kMaxPrimitives);
}

TEST(DxfPrimitives, DeepButFiniteNestingIsRefusedBeyondTheDepthLimit)
{
    for (int depth : {kMaxInsertDepth, kMaxInsertDepth + 1}) {
        Document doc;
        doc.blocks.push_back({"B0", 0.0, 0.0, {lineEntity(0, 0, 1, 0)}});
        for (int i = 1; i < depth; ++i) {
            const std::string inner = "B" + std::to_string(i - 1);
            doc.blocks.push_back(
                {"B" + std::to_string(i), 0.0, 0.0, {insertEntity(inner.c_str(), 1, 0)}});
        }
        const std::string top = "B" + std::to_string(depth - 1);
        doc.entities.push_back(insertEntity(top.c_str(), 0, 0));
        const PrimitiveResult r = collectPrimitives(doc, {"0"});
        EXPECT_EQ(r.ok, depth <= kMaxInsertDepth) << depth << ": " << r.message;
        if (r.ok) {
            ASSERT_EQ(r.primitives.size(), 1u);
            EXPECT_EQ(r.primitives[0].v[0], depth - 1.0);
        }
    }
}

TEST(DxfPrimitives, NonUniformlyScaledArcIsRefusedRatherThanDrawnAsACircle)
{
    Document doc;
    Entity a;
    a.kind = Entity::Kind::Arc;
    a.layer = "0";
    a.radius = 1.0;
    a.angle2 = 90.0;
    doc.blocks.push_back({"A", 0.0, 0.0, {a}});
    Entity stretched = insertEntity("A", 0, 0);
    stretched.scaleY = 2.0;
    doc.entities.push_back(stretched);
    EXPECT_FALSE(collectPrimitives(doc, {"0"}).ok);
    // Its lines stretch as they should.
    doc.blocks[0].entities = {lineEntity(0, 0, 0, 1)};
    const PrimitiveResult r = collectPrimitives(doc, {"0"});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.primitives[0].v[3], 2.0);
}

TEST(DxfPrimitives, PaperSpaceAndUnchosenLayersGiveNothing)
{
    Document doc;
    Entity paper = lineEntity(0, 0, 1, 0, "A");
    paper.paperSpace = true;
    doc.entities = {paper, lineEntity(0, 0, 1, 0, "B")};
    const PrimitiveResult r = collectPrimitives(doc, {"A"});
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.primitives.empty());
}

} // namespace
} // namespace kx::pre::dxf
