/*
 * Exercises the step that turns a read drawing into plane primitives: single bulge segments, angle
 * normalising, and the expansion of inserts by collectPrimitives. The drawings are built in memory
 * as Document values by two small entity helpers, so no drawing text is parsed. The table-driven
 * parts compare numbers with worked-out arcs and ellipses, while the remaining ones pin down
 * limits, a flattened circle and what is left out. A refused drawing is expected to report ok as
 * false.
 */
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
    // Compared with v[0] to v[4] of the arc in this order; the angles are in degrees.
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

// For a chord of length 2 the radius is 2(1 + b²) / (4|b|), and the centre lies 2(1 - b²) / (4b)
// to the left of the direction from p1 to p2. Bulge 2 gives radius 10/8 = 1.25 and offset -6/8 =
// -0.75, so the centre is (1, -0.75). A positive bulge starts at p1; a negative one runs clockwise
// from p1, so its start and end are swapped and the arc starts at p2.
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
    // Taking 360 from 1e300 leaves it unchanged, so a loop of subtractions would never end.
    // Doubles near 1e18 lie 128 apart, so the range is checked here and not an exact angle.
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

// Scale, rotation and grid keep the defaults of Entity; callers set the ones they need afterwards.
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
    // The product is 4e18 copies: far beyond 32 bits, though still below the 64-bit signed limit
    // of about 9.2e18. The count has to come from multiplying, since stepping through the cells
    // would not finish.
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
    // The limit itself is still accepted. The size check below holds because kMaxPrimitives
    // divides evenly by 200; with another limit the integer division would round down and the grid
    // would fall short.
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
        // Block Bi inserts B(i-1) one unit to the right, and B0 holds the line. With the insert in
        // model space that makes exactly `depth` nested inserts.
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
            // The depth - 1 inner inserts add 1 each to x while the outermost adds 0, so at depth
            // 16 the line starts at x = 15.
            EXPECT_EQ(r.primitives[0].v[0], depth - 1.0);
        }
    }
}

// An arc of radius 2 about (1, 1) from 30 to 120 degrees and a circle of radius 2 about (1, 1),
// in block "ROUND", inserted at (10, 20) with the outer scales and turn; with an inner turn the
// block is first inserted turned into block "TURNED" (a stretch after a turn shears the circle).
struct StretchCase
{
    const char *name;
    // The outer insert scales first and then turns by `rotation`, in degrees.
    double scaleX, scaleY, rotation;
    double innerRotation; // 0: "ROUND" is inserted directly
};

class DxfStretchedInsert : public ::testing::TestWithParam<StretchCase>
{
};

// The point of an elliptic primitive at the parametric angle t (degrees).
void ellipsePoint(const Primitive &p, double t, double &x, double &y)
{
    const double r = t * 3.14159265358979323846 / 180.0;
    // The minor semi-axis is the major one turned 90 degrees counter-clockwise and multiplied by
    // the ratio. With major axis (4, 0) and ratio 0.5, t = 90 gives the centre plus (0, 2).
    x = p.v[0] + std::cos(r) * p.v[2] - std::sin(r) * p.v[4] * p.v[3];
    y = p.v[1] + std::cos(r) * p.v[3] + std::sin(r) * p.v[4] * p.v[2];
}

TEST_P(DxfStretchedInsert, MakesTheArcAndCircleTheEllipsesTheyBecome)
{
    const StretchCase &c = GetParam();
    const double kPi = 3.14159265358979323846;
    // The block's point (x, y) as the inserts place it, worked out here on its own.
    const auto place = [&](double x, double y, double &px, double &py) {
        const double ti = c.innerRotation * kPi / 180.0, to = c.rotation * kPi / 180.0;
        // The order matters: inner turn, outer scale, outer turn, then the shift to the insert
        // point. Scaling before the inner turn would lose the shear.
        const double ix = std::cos(ti) * x - std::sin(ti) * y;
        const double iy = std::sin(ti) * x + std::cos(ti) * y;
        const double sx = c.scaleX * ix, sy = c.scaleY * iy;
        px = std::cos(to) * sx - std::sin(to) * sy + 10.0;
        py = std::sin(to) * sx + std::cos(to) * sy + 20.0;
    };
    Document doc;
    Entity arc;
    arc.kind = Entity::Kind::Arc;
    arc.layer = "0";
    arc.x = arc.y = 1.0;
    arc.radius = 2.0;
    arc.angle1 = 30.0;
    arc.angle2 = 120.0;
    // Sharing centre and radius with the arc lets both results be compared as one ellipse at the
    // end.
    Entity circle = arc;
    circle.kind = Entity::Kind::Circle;
    doc.blocks.push_back({"ROUND", 0.0, 0.0, {arc, circle}});
    Entity inner = insertEntity("ROUND", 0, 0);
    inner.angle1 = c.innerRotation;
    doc.blocks.push_back({"TURNED", 0.0, 0.0, {inner}});
    Entity outer = insertEntity(c.innerRotation != 0.0 ? "TURNED" : "ROUND", 10, 20);
    outer.scaleX = c.scaleX;
    outer.scaleY = c.scaleY;
    outer.angle1 = c.rotation;
    doc.entities.push_back(outer);
    const PrimitiveResult r = collectPrimitives(doc, {"0"});
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_EQ(r.primitives.size(), 2u);
    const Primitive &e = r.primitives[0];
    ASSERT_EQ(e.kind, Primitive::Kind::EllipticArc);
    ASSERT_EQ(r.primitives[1].kind, Primitive::Kind::Ellipse);
    // The ratio is minor over major, so it may not exceed 1 whichever scale is larger. Scales 2
    // and 1 on radius 2 give semi-axes 4 and 2, ratio 0.5.
    EXPECT_GT(e.v[4], 0.0);
    EXPECT_LE(e.v[4], 1.0);
    // Counter-clockwise from start to end: the ends and the middle of the placed arc, in the
    // order a mirror gives them.
    const bool mirrored = c.scaleX * c.scaleY < 0.0;
    // The end angle may be smaller than the start when the arc passes 0: from 350 to 80 the
    // difference is -270, which becomes a sweep of 90.
    double sweep = e.v[6] - e.v[5];
    if (sweep <= 0.0)
        sweep += 360.0;
    const double along[3] = {e.v[5], e.v[5] + sweep / 2.0, e.v[5] + sweep};
    // Equal steps along the block's arc stay equal steps in parametric angle, so half the sweep
    // falls on the image of 75 degrees, midway between 30 and 120. A mirror reverses the
    // direction, so the counter-clockwise arc then begins at the image of 120.
    const double angles[3] = {mirrored ? 120.0 : 30.0, 75.0, mirrored ? 30.0 : 120.0};
    for (int i = 0; i < 3; ++i) {
        double x, y, ex, ey;
        ellipsePoint(e, along[i], x, y);
        const double a = angles[i] * kPi / 180.0;
        place(1.0 + 2.0 * std::cos(a), 1.0 + 2.0 * std::sin(a), ex, ey);
        EXPECT_NEAR(x, ex, 1e-9) << "at " << angles[i] << " degrees";
        EXPECT_NEAR(y, ey, 1e-9) << "at " << angles[i] << " degrees";
    }
    // The whole circle: the same ellipse, its points all the block circle's images.
    const Primitive &w = r.primitives[1];
    // Centre, major semi-axis and ratio. An ellipse has two opposite major semi-axes, so this also
    // requires the same one to be picked for arc and circle.
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(w.v[k], e.v[k], 1e-12) << k;
}

INSTANTIATE_TEST_SUITE_P(Inserts, DxfStretchedInsert,
                         ::testing::Values(StretchCase{"TwiceAsWide", 2.0, 1.0, 0.0, 0.0},
                                           StretchCase{"TallAndTurned", 1.0, 3.0, 30.0, 0.0},
                                           StretchCase{"Mirrored", -2.0, 1.0, 0.0, 0.0},
                                           StretchCase{"Sheared", 1.0, 3.0, 0.0, 45.0},
                                           StretchCase{"MirroredAndSheared", -1.0, 3.0, 20.0,
                                                       45.0}),
                         kx::testing_support::CaseName{});

TEST(DxfPrimitives, AnInsertFlatteningACircleDrawsItsLinesOnly)
{
    Document doc;
    Entity a;
    a.kind = Entity::Kind::Circle;
    a.layer = "0";
    a.radius = 1.0;
    doc.blocks.push_back({"A", 0.0, 0.0, {a, lineEntity(0, 0, 0, 1)}});
    Entity flat = insertEntity("A", 0, 0);
    // The circle collapses to a segment and is dropped without refusing the drawing. The line
    // stays in the list although both its ends land on (0, 0).
    flat.scaleY = 0.0;
    doc.entities.push_back(flat);
    const PrimitiveResult r = collectPrimitives(doc, {"0"});
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_EQ(r.primitives.size(), 1u);
    EXPECT_EQ(r.primitives[0].kind, Primitive::Kind::Line);
}

TEST(DxfPrimitives, PaperSpaceAndUnchosenLayersGiveNothing)
{
    Document doc;
    Entity paper = lineEntity(0, 0, 1, 0, "A");
    paper.paperSpace = true;
    // The first line is on the chosen layer but in paper space, the second in model space but on
    // another layer, so each fails one condition. An empty result still counts as success.
    doc.entities = {paper, lineEntity(0, 0, 1, 0, "B")};
    const PrimitiveResult r = collectPrimitives(doc, {"A"});
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.primitives.empty());
}

} // namespace
} // namespace kx::pre::dxf
