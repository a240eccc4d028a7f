// Whole imports of drawings written by an independent writer (the build makes them with
// python3-ezdxf, testing/make_dxf_fixtures.py): the counts the import reports, the geometry it
// leaves in the store, and the refusals of hostile files, after which the store is unchanged.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "model/file/example_models.h"
#include "platform/testing/case_names.h"
#include "pre/core/store_invariants.h"
#include "pre/core/testing/store_snapshot.h"
#include "pre/dxf/dxf_import.h"
#include "pre/dxf/testing/dxf_drawings.h"

namespace kx::pre::dxf {
namespace {

using kx::testing_support::operator<<;

using dxf::testing::drawing;

std::string number(double v)
{
    char b[32];
    std::snprintf(b, sizeof b, "%.4f", v);
    std::string s = b;
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.')
        s.pop_back();
    return s == "-0" ? "0" : s;
}

std::string point(const model::ModelData &s, int oneBased)
{
    const model::CKeyPoint &k = s.KeyPointTable[oneBased - 1];
    return "(" + number(k.x) + "," + number(k.y) + ")";
}

// Every segment as text: "line (x,y)-(x,y)", "arc (x,y)-(x,y) about (cx,cy)" or
// "ellipse (x,y)-(x,y) about (cx,cy) axis (x,y) ratio r", counter-clockwise from the first point.
std::vector<std::string> segments(const model::ModelData &s)
{
    std::vector<std::string> out;
    for (int i = 0; i < s.segmentCount; ++i) {
        const model::segment &g = s.SegmentTable[i];
        const bool ellipse = g.isCurve() && g.curve.kind == model::CurveRef::Ellipse;
        std::string t = (ellipse       ? "ellipse "
                         : g.isCurve() ? "arc "
                                       : "line ") +
                        point(s, g.startKeyPoint) + "-" + point(s, g.endKeyPoint);
        if (ellipse) {
            const model::CEllipse &e = s.EllipseTable[g.curve.index];
            t += " about (" + number(e.cx) + "," + number(e.cy) + ") axis (" + number(e.axisX) +
                 "," + number(e.axisY) + ") ratio " + number(e.ratio);
        } else if (g.isCurve()) {
            const model::CCircle &c = s.CircleTable[g.curve.index];
            t += " about (" + number(c.cx) + "," + number(c.cy) + ")";
        }
        out.push_back(t);
    }
    return out;
}

struct Fixture
{
    model::ModelData store;
    Scales scales;
};

ImportResult import(model::ModelData &s, const std::string &name,
                    std::vector<std::string> layers = {}, bool all = true, Scales scales = {})
{
    const ChooseLayers choose = [&](const std::vector<std::string> &offered,
                                    std::vector<std::string> &chosen, Scales &) {
        chosen = all ? offered : layers;
        return true;
    };
    return importDxfFile(s, drawing(name), scales, choose);
}

struct CountCase
{
    const char *name;
    const char *file;
    std::vector<std::string> layers; // empty: all the drawing offers
    ImportStatus status;
    Counts counts;
    int cutArcs = 0; // arcs made in two halves, each one segment more
};

class DxfDrawingCounts : public ::testing::TestWithParam<CountCase>
{
};

TEST_P(DxfDrawingCounts, ReportsWhatWasAdded)
{
    const CountCase &c = GetParam();
    model::ModelData s;
    const ImportResult r = import(s, c.file, c.layers, c.layers.empty());
    ASSERT_EQ(r.status, c.status) << r.message;
    EXPECT_EQ(r.counts.keyPoints, c.counts.keyPoints);
    EXPECT_EQ(r.counts.segments, c.counts.segments);
    EXPECT_EQ(r.counts.arcs, c.counts.arcs);
    EXPECT_EQ(r.counts.circles, c.counts.circles);
    EXPECT_EQ(s.keyPointCount, r.counts.keyPoints);
    EXPECT_EQ(s.segmentCount, r.counts.segments + r.counts.arcs + 4 * r.counts.circles + c.cutArcs);
    const StoreCheck check = checkStore(s);
    EXPECT_TRUE(check.ok()) << check.text();
}

using S = ImportStatus;
const CountCase kCountCases[] = {
    {"LinesAndAPointR12", "lines_r12", {}, S::Imported, {4, 2, 0, 0}},
    {"LinesAndAPointR2000", "lines_r2000", {}, S::Imported, {4, 2, 0, 0}},
    // Through 0 degrees, 370/-10, a circle, a 0-360 arc taken as a circle, a flipped arc.
    {"ArcsR12", "arcs_r12", {}, S::Imported, {14, 0, 3, 2}},
    {"ArcsR2000", "arcs_r2000", {}, S::Imported, {14, 0, 3, 2}},
    // The second half of the closed two-vertex polyline is cut at its middle.
    {"BulgesR12", "bulges_r12", {}, S::Imported, {11, 3, 6, 0}, 1},
    {"BulgesR2000", "bulges_r2000", {}, S::Imported, {11, 3, 6, 0}, 1},
    {"BlocksR12", "blocks_r12", {}, S::Imported, {39, 18, 5, 0}},
    {"BlocksR2000", "blocks_r2000", {}, S::Imported, {39, 18, 5, 0}},
    // Layer "Wall" takes the line drawn on "WALL" and the insert's line from layer "Soil";
    // the paper-space line on "Wall" stays out.
    {"ChosenLayerIgnoresCaseR12", "layers_r12", {"wall"}, S::Imported, {4, 2, 0, 0}},
    {"ChosenLayerIgnoresCaseR2000", "layers_r2000", {"wall"}, S::Imported, {4, 2, 0, 0}},
    {"OtherLayerR12", "layers_r12", {"Soil"}, S::Imported, {2, 1, 0, 0}},
    {"UnchosenLayersR2000", "layers_r2000", {"Sheet"}, S::Nothing, {}},
    {"AllLayersWithoutPaperSpace", "layers_r2000", {}, S::Imported, {6, 3, 0, 0}},
    {"NoLayerTableOffersTheEntitiesLayers", "no_layer_table_r12", {}, S::Imported, {4, 2, 0, 0}},
    // An arc and a circle stretched 2 x 1, and mirrored: elliptic arcs, beside the line.
    {"StretchedBlock", "stretched_block", {}, S::Imported, {14, 1, 2, 2}},
    // The end of one line on the middle of another stays a loose end: no segment is split.
    {"TJunctionIsNotSplit", "t_junction", {}, S::Imported, {4, 2, 0, 0}},
    {"KeyPointsAtCapacity", "points_1400", {}, S::Imported, {1400, 0, 0, 0}},
    {"SegmentsAtCapacity", "lines_2000", {}, S::Imported, {1400, 2000, 0, 0}},
    {"CirclesAtCapacity", "circles_200", {}, S::Imported, {800, 0, 0, 200}},
    {"ValuesLongerThanALine", "long_values", {}, S::Imported, {6, 3, 0, 0}},
    {"HugeAnglesAreNormalised", "huge_angle", {}, S::Imported, {4, 0, 0, 1}},
    // A zero-length bulge segment and a bulge too small to bend: a line from (0,0) to (3,0).
    {"DegenerateBulges", "degenerate_bulges", {}, S::Imported, {2, 1, 0, 0}},
    // Lookups by name stay quick with 15000 layers.
    {"OneOfManyLayers", "many_layers", {"L7777"}, S::Imported, {1, 0, 0, 0}},
    // 30000 x 30000 copies of nothing are never laid out.
    {"EmptyBlockOnAHugeGrid", "empty_block_grid", {}, S::Nothing, {}},
};
INSTANTIATE_TEST_SUITE_P(Drawings, DxfDrawingCounts, ::testing::ValuesIn(kCountCases),
                         kx::testing_support::CaseName{});

struct RefusalCase
{
    const char *name;
    const char *file;
    const char *message; // a part of the message
};

class DxfHostileFile : public ::testing::TestWithParam<RefusalCase>
{
};

// Into the example model: a refusal must leave every byte of it as it was.
TEST_P(DxfHostileFile, IsRefusedWithItsMessageAndTheModelUnchanged)
{
    const RefusalCase &c = GetParam();
    model::ModelData s;
    model::file::buildExcavationStep(s, 1, 100.0f);
    const auto before = pre::testing::Snapshot(s);
    const ImportResult r = import(s, c.file);
    EXPECT_EQ(r.status, ImportStatus::Refused);
    EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
    EXPECT_EQ(pre::testing::Snapshot(s), before);
    EXPECT_TRUE(s.takePendingChanges().empty());
}

const RefusalCase kRefusals[] = {
    {"SelfInsertingBlock", "self_insert", "ブロック「S」が自分自身を挿入"},
    {"MutuallyInsertingBlocks", "mutual_insert", "自分自身を挿入"},
    {"HugeMinsertGrid", "huge_minsert", "図形が多すぎます"},
    {"EndsInsideAPolyline", "ends_in_polyline", "途中で終わって"},
    {"EndsInsideABlock", "ends_in_block", "途中で終わって"},
    {"NotANumber", "value_nan", "数値が読めません"},
    {"Infinite", "value_inf", "数値が読めません"},
    {"BeyondDoubleRange", "value_huge", "数値が読めません"},
    {"BeyondFloatRange", "value_big", "範囲を超えます"},
    {"HugeBulge", "huge_bulge", "膨らみが大きすぎる"},
    {"CodeThatIsNoNumber", "bad_code", "グループコードではありません"},
    {"BinaryDrawing", "binary", "バイナリ形式"},
    {"KeyPointsBeyondCapacity", "points_1401", "容量を超える"},
    {"SegmentsBeyondCapacity", "lines_2001", "容量を超える"},
    {"CirclesBeyondCapacity", "circles_201", "容量を超える"},
    // 20000 copies of a block whose 9000 other entities draw nothing: only the line is copied.
    {"SparseBlockOnAGrid", "sparse_block_grid", "容量を超える"},
    {"MissingFile", "no_such_drawing", "開けません"},
};
INSTANTIATE_TEST_SUITE_P(Drawings, DxfHostileFile, ::testing::ValuesIn(kRefusals),
                         kx::testing_support::CaseName{});

struct GeometryCase
{
    const char *name;
    const char *file;
    std::vector<std::string> expected; // segments that must be in the store
};

class DxfDrawingGeometry : public ::testing::TestWithParam<GeometryCase>
{
};

TEST_P(DxfDrawingGeometry, PlacesEverySegment)
{
    const GeometryCase &c = GetParam();
    model::ModelData s;
    const ImportResult r = import(s, c.file);
    ASSERT_EQ(r.status, ImportStatus::Imported) << r.message;
    const std::vector<std::string> got = segments(s);
    for (const std::string &e : c.expected)
        EXPECT_NE(std::find(got.begin(), got.end(), e), got.end())
            << e << " missing; the store holds:\n"
            << ::testing::PrintToString(got);
}

const std::vector<std::string> kBlockSegments = {
    // The base point (5,5) goes to the insertion point.
    "line (100,0)-(101,0)",
    "arc (101,0)-(100,1) about (100,0)",
    // Scaled by 2, turned by 90 degrees.
    "line (200,0)-(200,2)",
    "arc (200,2)-(198,0) about (200,0)",
    // Mirrored: the arc is on the other side and still runs counter-clockwise.
    "line (300,0)-(299,0)",
    "arc (300,1)-(299,0) about (300,0)",
    // Nested: block N holds B turned by 90 degrees and a line of its own.
    "line (400,0)-(400,1)",
    "arc (400,1)-(399,0) about (400,0)",
    "line (400,0)-(399,0)",
    // Seen from below and turned by 30 degrees: mirrored in x, the arc still counter-clockwise.
    "line (-800,0)-(-800.866,0.5)",
    "arc (-799.5,0.866)-(-800.866,0.5) about (-800,0)",
    // A 3 x 2 grid spaced 10 and 5.
    "line (500,0)-(501,0)",
    "line (520,5)-(521,5)",
    // The same grid turned by 90 degrees turns with its copies.
    "line (600,0)-(600,1)",
    "line (600,20)-(600,21)",
    "line (595,10)-(595,11)",
};
const std::vector<std::string> kBulgeSegments = {
    "arc (0,0)-(2,0) about (1,0)",       // bulge 1: the lower half, counter-clockwise
    "arc (4,0)-(2,0) about (3,0)",       // bulge -1: the upper half, from its right end
    "arc (4,0)-(6,0) about (5,-0.75)",   // bulge 2: more than a half circle, radius 1.25
    "arc (10,2)-(10,0) about (10.75,1)", // the closing segment keeps the last vertex's bulge
    "line (10,0)-(12,0)",                //
    "arc (20,0)-(22,0) about (21,0)",    // a closed polyline of two vertices: both halves of
    "arc (22,0)-(21,1) about (21,0)",    // the circle, the second cut at its middle
    "arc (21,1)-(20,0) about (21,0)",    //
};
const std::vector<std::string> kArcSegments = {
    "arc (1.9696,-0.3473)-(1.9696,0.3473) about (0,0)",    // 350 to 10 through 0 degrees
    "arc (10.9848,0.1736)-(10.9848,-0.1736) about (10,0)", // 370/-10: 10 to 350
    // Extrusion down z: the centre's x and the arc are mirrored, 0-90 becomes 90-180.
    "arc (-40,1)-(-41,0) about (-40,0)",
};
const std::vector<std::string> kStretchedSegments = {
    "line (0,-5)-(10,-5)",
    // The quarter circle of radius 1 stretched 2 x 1: a quarter of the ellipse of axes 2 and 1.
    "ellipse (2,0)-(0,1) about (0,0) axis (2,0) ratio 0.5",
    // The circle about (5, 0): an ellipse about (10, 0), cut at its points of 45, 135, 225 and
    // 315 degrees.
    "ellipse (11.4142,0.7071)-(8.5858,0.7071) about (10,0) axis (12,0) ratio 0.5",
    "ellipse (11.4142,-0.7071)-(11.4142,0.7071) about (10,0) axis (12,0) ratio 0.5",
    // Mirrored: the quarter lies left of the centre and still runs counter-clockwise.
    "ellipse (0,11)-(-2,10) about (0,10) axis (-2,10) ratio 0.5",
    "ellipse (-11.4142,10.7071)-(-11.4142,9.2929) about (-10,10) axis (-12,10) ratio 0.5",
};
const GeometryCase kGeometryCases[] = {
    {"StretchedBlock", "stretched_block", kStretchedSegments},
    {"BlocksR12", "blocks_r12", kBlockSegments},
    {"BlocksR2000", "blocks_r2000", kBlockSegments},
    {"BulgesR12", "bulges_r12", kBulgeSegments},
    {"BulgesR2000", "bulges_r2000", kBulgeSegments},
    {"ArcsR12", "arcs_r12", kArcSegments},
    {"ArcsR2000", "arcs_r2000", kArcSegments},
};
INSTANTIATE_TEST_SUITE_P(Drawings, DxfDrawingGeometry, ::testing::ValuesIn(kGeometryCases),
                         kx::testing_support::CaseName{});

TEST(DxfDrawings, ScalesAndReferencePointPlaceTheDrawing)
{
    model::ModelData s;
    Scales scales;
    scales.dxfScale = 4.0f;
    scales.cadScale = 1.0f;
    scales.refX = 5.0f;
    const ImportResult r = import(s, "lines_r2000", {}, true, scales);
    ASSERT_EQ(r.status, ImportStatus::Imported) << r.message;
    EXPECT_EQ(segments(s),
              (std::vector<std::string>{"line (5,0)-(7.5,0)", "line (7.5,0)-(7.5,1.25)"}));
    EXPECT_EQ(point(s, 4), "(5.75,0.75)");
}

TEST(DxfDrawings, FarCoordinatesAreImportedWithAWarningThatTheReferencePointAvoids)
{
    model::ModelData far;
    const ImportResult warned = import(far, "far_away");
    ASSERT_EQ(warned.status, ImportStatus::Imported);
    EXPECT_NE(warned.message.find("基準点"), std::string::npos) << warned.message;
    model::ModelData moved;
    const ImportResult clean = import(moved, "far_away", {}, true, {1.0f, 1.0f, -5e5f, -2e5f});
    ASSERT_EQ(clean.status, ImportStatus::Imported);
    EXPECT_EQ(clean.message, "");
    EXPECT_EQ(segments(moved), std::vector<std::string>{"line (0,0)-(10,0)"});
}

TEST(DxfDrawings, ImportingTwiceAddsNothingNewButMarksTheModel)
{
    model::ModelData s;
    ASSERT_EQ(import(s, "blocks_r2000").status, ImportStatus::Imported);
    (void)s.takePendingChanges();
    const std::vector<std::string> first = segments(s);
    const ImportResult again = import(s, "blocks_r2000");
    EXPECT_EQ(again.status, ImportStatus::Imported);
    EXPECT_EQ(again.counts.keyPoints + again.counts.segments + again.counts.arcs, 0);
    EXPECT_EQ(segments(s), first);
    EXPECT_TRUE(s.takePendingChanges().contains(model::ChangeKind::Geometry));
}

TEST(DxfDrawings, CancelledChoiceLeavesTheModelAlone)
{
    model::ModelData s;
    model::file::buildExcavationStep(s, 1, 100.0f);
    const auto before = pre::testing::Snapshot(s);
    Scales scales;
    const ImportResult r =
        importDxfFile(s, drawing("lines_r12"), scales,
                      [](const std::vector<std::string> &, std::vector<std::string> &, Scales &) {
                          return false;
                      });
    EXPECT_EQ(r.status, ImportStatus::Cancelled);
    EXPECT_EQ(pre::testing::Snapshot(s), before);
}

TEST(DxfDrawings, TheDialogIsOfferedTheLayerTableInFileOrderWithoutCaseTwins)
{
    model::ModelData s;
    Scales scales;
    std::vector<std::string> offered;
    (void)importDxfFile(
        s, drawing("layers_r12"), scales,
        [&](const std::vector<std::string> &layers, std::vector<std::string> &, Scales &) {
            offered = layers;
            return false;
        });
    ASSERT_FALSE(offered.empty());
    for (const char *name : {"Wall", "Soil", "Sheet"})
        EXPECT_NE(std::find(offered.begin(), offered.end(), name), offered.end()) << name;
    EXPECT_EQ(std::count(offered.begin(), offered.end(), "WALL"), 0);
}

// Drawings beyond the limits are refused before the layers are offered, whichever layers would
// be chosen, with the message of an import of every layer (the command-line program's default).
struct BeforeTheDialogCase
{
    const char *name;
    std::string text; // empty: the file `file`
    const char *file;
    const char *message; // a part of the message
};

// A layer table of n layers of their own names, and a point.
std::string layerTable(int n)
{
    std::string t = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n";
    for (int i = 0; i < n; ++i)
        t += "0\nLAYER\n2\nL" + std::to_string(i) + "\n70\n0\n";
    return t + "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nPOINT\n0\nENDSEC\n0\nEOF\n";
}

std::string pointsOnTheirOwnLayers(int n)
{
    std::string t = "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < n; ++i)
        t += "0\nPOINT\n8\nL" + std::to_string(i) + "\n10\n" + std::to_string(i) + "\n20\n0\n";
    return t + "0\nENDSEC\n0\nEOF\n";
}

class DxfLimitsBeforeTheDialog : public ::testing::TestWithParam<BeforeTheDialogCase>
{
};

TEST_P(DxfLimitsBeforeTheDialog, AreCheckedBeforeAnyLayerIsOffered)
{
    const BeforeTheDialogCase &c = GetParam();
    const ChooseLayers every = [](const std::vector<std::string> &layers,
                                  std::vector<std::string> &chosen, Scales &) {
        chosen = layers;
        return true;
    };
    int offered = 0;
    const ChooseLayers one = [&](const std::vector<std::string> &layers,
                                 std::vector<std::string> &chosen, Scales &) {
        ++offered;
        chosen = {layers.at(0)};
        return true;
    };
    Scales scales;
    model::ModelData s, all;
    const ImportResult r = c.text.empty()
                               ? importDxfFile(s, drawing(c.file), scales, one)
                               : addPrepared(s, prepareDxfText(c.text, scales, one), scales);
    const ImportResult whole =
        c.text.empty() ? importDxfFile(all, drawing(c.file), scales, every)
                       : addPrepared(all, prepareDxfText(c.text, scales, every), scales);
    EXPECT_EQ(offered, 0);
    EXPECT_EQ(r.status, ImportStatus::Refused);
    EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
    EXPECT_EQ(r.message, whole.message);
    EXPECT_EQ(s.keyPointCount, 0);
}

const BeforeTheDialogCase kBeforeTheDialog[] = {
    {"MillionLayers", layerTable(1000000), "", "画層とブロックが多すぎます"},
    {"PointsOnTheirOwnLayers", pointsOnTheirOwnLayers(int(kMaxPrimitives) + 1), "",
     "図形が多すぎます"},
    // The grid's copies count although only the first layer would be chosen.
    {"HugeGridWhateverTheChoice", "", "huge_minsert", "図形が多すぎます"},
    {"BlockThatInsertsItself", "", "self_insert", "自分自身を挿入"},
};
INSTANTIATE_TEST_SUITE_P(Drawings, DxfLimitsBeforeTheDialog, ::testing::ValuesIn(kBeforeTheDialog),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx::pre::dxf
