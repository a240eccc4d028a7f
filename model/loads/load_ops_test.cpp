// Loads keep their stored record, read defensively and reach the solver input whole or not at all.

#include "model/loads/load_ops.h"

#include "model/file/example_models.h"
#include "model/loads/load_list_layout.h"
#include "platform/testing/case_names.h"
#include "platform/text/cp932.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace kx::model::loads {
namespace {
using kx::ByteReader;
using kx::Bytes;
using kx::ByteWriter;
using kx::FormatError;
using kx::testing_support::operator<<;

// Builds small loads on the square model and follows them through the load functions: written to
// bytes and read back, evaluated along a chain, split per segment, turned into solver records and
// taken over from the old tables. The record tests address fields by fixed byte offsets, so a
// change of the stored layout shows up here first. The solver tests fill the store's list or
// tables, then compare the check with the split, which have to give the same refusal text. No
// store is shared between tests, so they can run in any order.
constexpr double kTol = 1e-12;
// For values that pass through a solver record or are compared with one. It is too coarse for the
// tiny x component in the inclination test, which therefore brings its own 1e-8.
constexpr float kFloatTol = 1e-5f;

Bytes written(const C2DQLoadList &l)
{
    ByteWriter w;
    WriteLoadList(w, l);
    return w.take();
}

TEST(LoadList, RecordSizesFollowTheLayout)
{
    model::ModelData st;
    model::file::buildSquareModel(st, false);
    C2DQLoadList l;
    EXPECT_EQ(written(l).size(), 24u);
    struct Case
    {
        C2DQLoad load;
        // Both are byte counts. One chain entry gives a chain block of 48 and each further entry
        // adds 8, so three segments give 64. A value point takes 32, which is why the segment load
        // with two points has 100 + 32 = 132, and the three-segment chain 132 + 16 = 148.
        std::uint32_t chain, length;
    } cases[] = {
        {makeKeyPointLoad(0), 48, 100},
        {makeSegmentLoad(st, 0), 48, 132},
        {makeChainLoad(st, {0, 1, 2}), 64, 148},
    };
    for (const Case &c : cases) {
        C2DQLoadList one;
        one.loads.push_back(c.load);
        Bytes b = written(one);
        ByteReader r(b, "list");
        // The list length leaves out its own four bytes. With an empty name, a key point load
        // gives 20 + 4 + 100 = 124 in a record of 128 bytes.
        EXPECT_EQ(r.u32(), 20u + 4u + c.length);
        // The first load starts at 24 only because the name is empty; a name pushes it back by its
        // encoded length.
        r.seek(24);
        EXPECT_EQ(r.u32(), c.length);
        EXPECT_EQ(r.u32(), c.chain);
        EXPECT_EQ(b.size(), 24u + 4u + c.length);
    }
}

// Checks that the reader moves on by the stored lengths and not by the fields it knows. The first
// load gets extra bytes in two places, and the second load is found only if both are skipped.
TEST(LoadList, ReadSkipsBytesThatLaterWritersAppend)
{
    model::ModelData st;
    model::file::buildSquareModel(st, false);
    C2DQLoadList l;
    l.name = "荷重";
    l.factor = 0.5;
    l.loads.push_back(makeSegmentLoad(st, 2));
    l.loads.push_back(makeKeyPointLoad(1));
    // Grow the first load's chain block by 8 bytes and the load record by 12.
    Bytes b = written(l);
    ByteReader r(b, "list");
    // The stored name is CP932, so its length is taken after conversion: these two characters take
    // 4 bytes there, against 6 in UTF-8, and the first load starts at 28.
    const std::size_t nameLen = platform::utf8ToCp932(l.name).size();
    const std::size_t load0 = 24 + nameLen;
    Bytes grown(b.begin(), b.begin() + std::ptrdiff_t(load0));
    ByteWriter w(grown);
    // Writing has to continue behind the copied head, not over it.
    w.seek(grown.size());
    r.seek(load0);
    const std::uint32_t len = r.u32();
    const std::uint32_t chain = r.u32();
    // The load length covers the chain block too, so it grows by both additions: 132 + 20 = 152.
    // Raising only one of the two lengths would make the record contradict itself.
    w.u32(len + 8 + 12);
    w.u32(chain + 8);
    // The chain length counts its own four bytes, the load length does not. That is why chain - 4
    // bytes are left to copy here, and why the rest of the load starts at load0 + 4 + chain.
    w.bytes(b.data() + load0 + 8, chain - 4);
    w.zeros(8);
    w.bytes(b.data() + load0 + 4 + chain, len - chain);
    w.zeros(12);
    w.bytes(b.data() + load0 + 4 + len, b.size() - (load0 + 4 + len));
    Bytes g = w.take();
    // The list length was copied with its old value and has to be patched last, once the final
    // size is known: 268 bytes grow to 288, so the field becomes 284, stored low byte first.
    const std::uint32_t listLen = std::uint32_t(g.size() - 4);
    for (int k = 0; k < 4; ++k)
        g[k] = std::uint8_t(listLen >> (8 * k));
    ByteReader in(g, "grown");
    C2DQLoadList back;
    ReadLoadList(in, back, st);
    EXPECT_EQ(in.pos(), g.size());
    ASSERT_EQ(back.loads.size(), 2u);
    EXPECT_EQ(back.name, "荷重");
    EXPECT_EQ(back.factor, 0.5);
    // Holds only if reading resumed exactly at the second load; stopping short in the added zeros
    // would give something else.
    EXPECT_EQ(back.loads[1].objects[0].kind, model::kObjKeyPoint);
}

TEST(LoadList, DamagedRecordsAreFormatErrors)
{
    model::ModelData st;
    model::file::buildSquareModel(st, false);
    C2DQLoadList l;
    l.loads.push_back(makeSegmentLoad(st, 2));
    const Bytes good = written(l);
    struct Case
    {
        const char *what;
        // Byte offset from the start of the record, valid for an empty name and a single
        // one-segment load. The load starts at 24 and its chain block at 28; the block ends at 28
        // + 48 = 76, and 16 bytes of settings put the value count at 92.
        std::size_t at;
        std::uint32_t value;
    } cases[] = {
        {"list length beyond the stream", 0, 100000},
        {"name length beyond the stream", 16, 0x7FFFFFFF},
        {"load count beyond the stream", 20, 1000},
        {"load length beyond the stream", 24, 5000},
        {"chain length below its fields", 28, 8},
        {"chain count beyond the stream", 64, 0x10000000},
        {"segment index outside the table", 72, 9},
        {"end key point outside the table", 48, 4},
        {"value count beyond the stream", 92, 500},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b = good;
        // Overwrites one 32-bit field, low byte first, and leaves the record's size alone, so each
        // case has exactly one wrong field.
        for (int k = 0; k < 4; ++k)
            b[c.at + k] = std::uint8_t(c.value >> (8 * k));
        ByteReader in(b, "bad");
        C2DQLoadList back;
        back.loads.push_back(makeKeyPointLoad(0));
        EXPECT_THROW(ReadLoadList(in, back, st), FormatError);
        EXPECT_EQ(back.loads.size(), 1u) << "the list is replaced only by a whole record";
    }
}

TEST(LoadValues, ValueAtInterpolatesBetweenNeighbours)
{
    C2DQLoad l;
    l.values = {{0.0, 10, 20, 0}, {1.0, 30, 40, 0}};
    struct Case
    {
        // Halfway between 10 and 30 gives 20. Positions outside the points take the nearest end's
        // values: -0.5 gives 10 and 20, 1.5 gives 30 and 40, with no extrapolation.
        double at, v1, v2;
    } cases[] = {{0.5, 20, 30}, {1.0, 30, 40}, {0.0, 10, 20}, {-0.5, 10, 20}, {1.5, 30, 40}};
    for (const Case &c : cases) {
        C2DQLoadValue v = ValueAt(l, c.at);
        EXPECT_NEAR(v.value1, c.v1, kTol) << c.at;
        EXPECT_NEAR(v.value2, c.v2, kTol) << c.at;
        // The result carries the position asked for, even where the values come from an end point.
        EXPECT_EQ(v.position, c.at);
    }
}

TEST(LoadValues, SplittingFollowsTheRunningDirectionOfEachSegment)
{
    model::ModelData st;
    model::file::buildSquareModel(st, false);
    // S1 (K1→K2) then S2 (K2→K3): both forward. Then the same run with S2 turned round.
    for (bool turned : {false, true}) {
        if (turned)
            std::swap(st.SegmentTable[1].startKeyPoint, st.SegmentTable[1].endKeyPoint);
        // Made after the swap, so that the chain is built from the segment's present direction.
        C2DQLoad l = makeChainLoad(st, {0, 1});
        l.values[0].value2 = 0;
        l.values[1].value2 = 10;
        auto pieces = SplitLoadPerSegment(st, l);
        ASSERT_EQ(pieces.size(), 2u);
        EXPECT_NEAR(pieces[0].values[0].value2, 0, kTol);
        EXPECT_NEAR(pieces[0].values[1].value2, 5, kTol);
        // The chain runs 0 to 10 and has 5 at the shared corner. A piece is stored in its
        // segment's own direction, so a turned S2 starts at the far end of the chain and its
        // values read 10 then 5.
        EXPECT_NEAR(pieces[1].values[0].value2, turned ? 10 : 5, kTol);
        EXPECT_NEAR(pieces[1].values[1].value2, turned ? 5 : 10, kTol);
    }
}

struct RecordCase
{
    const char *name;
    int mode;
    // p goes into value1 and q into value2 of the load. In local mode these are shear and normal,
    // while the solver record holds normal in v1 and shear in v2, so the two change places on the
    // way.
    double inclination, p, q;
    bool reversed;
    float normal, shear;
};

TEST(LoadRecords, SegmentRecordsFollowModeAndSide)
{
    // Reversing the segment flips the sign of the shear only: a shear of 2 becomes -2, or stays 2
    // when reversed, and the normal stays 5. In global mode the values are x and y components, and
    // -10 in y on a segment running in +x becomes a normal of +10.
    const RecordCase cases[] = {
        {"local, not reversed", 0, 0, 2, 5, false, 5, -2},
        {"local, reversed", 0, 0, 2, 5, true, 5, 2},
        {"global downward on +x", 1, 0, 0, -10, false, 10, 0},
    };
    for (const RecordCase &c : cases) {
        SCOPED_TRACE(c.name);
        model::ModelData st;
        model::file::buildSquareModel(st, false);
        st.LoadList.loads.clear();
        // Assigns the whole flag word, so the case doesn't depend on flags the model builder may
        // have set.
        st.SegmentTable[0].flags = c.reversed ? model::segflag::Reversed : 0;
        C2DQLoad l = makeSegmentLoad(st, 0); // S1 runs in +x
        l.setting1 = c.mode;
        l.setting3 = c.inclination;
        for (auto &v : l.values) {
            v.value1 = c.p;
            v.value2 = c.q;
        }
        st.LoadList.loads.push_back(l);
        const SolverLoads split = splitLoads(st);
        ASSERT_EQ(split.refusal, "");
        ASSERT_EQ(split.segments.size(), 1u);
        ASSERT_EQ(split.stepSegments.size(), 1u);
        const model::SegmentLoadRecord &r = split.segments[0];
        // Solver records number segments from 1, while the load's chain counts from 0.
        EXPECT_EQ(r.segment, 1);
        EXPECT_NEAR(r.v1Start, c.normal, kFloatTol);
        EXPECT_NEAR(r.v1End, c.normal, kFloatTol);
        EXPECT_NEAR(r.v2Start, c.shear, kFloatTol);
        const model::SegmentLoadRecord &p = split.stepSegments[0];
        // The step record keeps the value as entered, so the global case still has -10 here where
        // the solver record has +10. Its direction goes along as an angle, about minus a quarter
        // turn.
        EXPECT_NEAR(p.v1Start, c.q, kFloatTol);
        EXPECT_NEAR(p.extra1, c.mode == 1 ? -1.5707964897155762 : 0.0, kFloatTol);
    }
}

TEST(LoadRecords, PointLoadIsTurnedByItsInclinationWithTheProgramsPi)
{
    model::ModelData st;
    model::file::buildSquareModel(st, false);
    st.LoadList.loads.clear();
    C2DQLoad l = makeKeyPointLoad(1);
    l.values[0].value1 = 1;
    l.setting3 = 90;
    st.LoadList.loads.push_back(l);
    const SolverLoads split = splitLoads(st);
    ASSERT_EQ(split.points.size(), 1u);
    EXPECT_EQ(split.points[0].keyPoint, 2);
    // The program's pi is slightly larger than the exact one; its half is the 1.5707964897 of the
    // segment test. The cosine of 90 degrees is then about -1.63e-7 instead of practically zero.
    // The narrow tolerance makes the test fail if another pi is used.
    EXPECT_NEAR(split.points[0].fx, -1.6e-7f, 1e-8f);
    EXPECT_NEAR(split.points[0].fy, 1.0f, kFloatTol);
}

TEST(LoadRecords, NoLoadIsSilentlyLeftOut)
{
    model::ModelData st;
    model::file::buildSquareModel(st, false);
    // A distributed load over three segments: one record per segment.
    st.LoadList.loads.clear();
    st.LoadList.loads.push_back(makeChainLoad(st, {0, 1, 2}));
    EXPECT_EQ(checkLoadsForSolverInput(st), "");
    EXPECT_EQ(splitLoads(st).segments.size(), 3u);
    // A full table is refused before anything is split, not cut short.
    st.LoadList.loads.clear();
    // The bound is inclusive on purpose: it adds M_0() + 1 loads, one too many.
    for (int i = 0; i <= st.M_0(); ++i)
        st.LoadList.loads.push_back(makeKeyPointLoad(0));
    EXPECT_NE(checkLoadsForSolverInput(st), "");
    const SolverLoads refused = splitLoads(st);
    EXPECT_EQ(refused.refusal, checkLoadsForSolverInput(st));
    EXPECT_TRUE(refused.points.empty());
}

// A store count outside its table (damage in memory or in a store written elsewhere) is refused by
// the check that the split shares, with the count named, so the split never writes fewer loads
// than the check let pass.
struct DamagedCount
{
    const char *name;
    // A pointer to member lets one test body damage any of the three counts.
    std::int16_t model::ModelData::*count;
    int value; // relative to the table size when above 0, else taken as it is
};

class DamagedLoadCount : public ::testing::TestWithParam<DamagedCount>
{
};

TEST_P(DamagedLoadCount, IsRefusedWithItsCountAndNothingIsSplit)
{
    model::ModelData st;
    model::file::buildSquareModel(st, false);
    st.LoadList.loads.clear();
    // A list this long makes negative counts matter: added up blindly, -5 and M_0() loads would
    // look like room to spare, so the count has to be tested by itself.
    for (int i = 0; i < st.M_0(); ++i)
        st.LoadList.loads.push_back(makeKeyPointLoad(0));
    const std::size_t table = std::max(
        {st.PointLoadTable.size(), st.SegmentLoadTable.size(), st.ArbitraryLoadTable.size()});
    // Counting from the largest of the three tables puts the value beyond whichever table the case
    // is about. The sum must still fit in 16 bits, because the message is searched for this number
    // after the cast below.
    const int value = GetParam().value > 0 ? int(table) + GetParam().value : GetParam().value;
    st.*GetParam().count = std::int16_t(value);
    const std::string refusal = checkLoadsForSolverInput(st);
    EXPECT_NE(refusal.find(std::to_string(value)), std::string::npos) << refusal;
    const SolverLoads split = splitLoads(st);
    EXPECT_EQ(split.refusal, refusal);
    EXPECT_TRUE(split.points.empty());
    EXPECT_TRUE(split.segments.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Counts, DamagedLoadCount,
    ::testing::Values(
        DamagedCount{"NegativePointLoads", &model::ModelData::pointLoadCount, -5},
        DamagedCount{"PointLoadsBeyondTheTable", &model::ModelData::pointLoadCount, 1},
        DamagedCount{"NegativeSegmentLoads", &model::ModelData::segmentLoadCount, -1},
        DamagedCount{"SegmentLoadsBeyondTheTable", &model::ModelData::segmentLoadCount, 1},
        DamagedCount{"NegativeArbitraryLoads", &model::ModelData::arbitraryLoadCount, -32768}),
    kx::testing_support::CaseName{});

// A value point inside a segment: the record holds the segment's ends, the edge values between
// them follow the value points by the load's interpolation (as the load is drawn), in the
// record's frame and signs: the parabola through the three points for a spline load, straight
// lines for a linear one.
struct InnerPointCase
{
    const char *name;
    int interpolation;
    // Both follow from ends of 2 and 0 and a middle of 10 and 3. At a quarter, the straight line
    // gives (2 + 10) / 2 = 6 and 1.5; the parabola gives 2 + 32 * 0.25 * 0.75 = 8 and 12 * 0.1875
    // = 2.25.
    double normalAtQuarter, shearAtQuarter;
};
class InnerValuePoint : public ::testing::TestWithParam<InnerPointCase>
{
};

TEST_P(InnerValuePoint, ReachesTheEdgeValuesByTheInterpolation)
{
    model::ModelData st;
    model::file::buildSquareModel(st, false);
    st.LoadList.loads.clear();
    C2DQLoad l = makeSegmentLoad(st, 0);
    l.values[0].value2 = 2;
    l.values[1].value2 = 2;
    // Inserted between the two end points to keep the values ordered by position, which
    // interpolation between neighbours relies on.
    l.values.insert(l.values.begin() + 1, {0.5, 3, 10, 0});
    interpolation(l) = GetParam().interpolation;
    st.LoadList.loads.push_back(l);
    EXPECT_EQ(checkLoadsForSolverInput(st), "");
    const SolverLoads split = splitLoads(st);
    ASSERT_EQ(split.segments.size(), 1u);
    const model::SegmentLoadRecord &r = split.segments[0];
    EXPECT_NEAR(r.v1Start, 2, kFloatTol) << "the end values, not the inner point's";
    EXPECT_NEAR(r.v1End, 2, kFloatTol);
    const std::map<int, C2DQLoad> curves = piecesWithInnerPoints(st);
    ASSERT_EQ(curves.size(), 1u);
    // The map is keyed by the 0-based segment, unlike the segment number in the records.
    ASSERT_EQ(curves.begin()->first, 0);
    const C2DQLoad &piece = curves.begin()->second;
    struct At
    {
        double t, normal, shear;
    } const at[] = {{0.0, 2, 0},
                    {0.25, GetParam().normalAtQuarter, GetParam().shearAtQuarter},
                    {0.5, 10, 3},
                    {1.0, 2, 0}};
    // The record's ends come out of the same rule.
    EXPECT_NEAR(pieceComponentsAt(st, piece, 0.0).first, r.v1Start, kFloatTol);
    EXPECT_NEAR(pieceComponentsAt(st, piece, 1.0).second, r.v2End, kFloatTol);
    // The same sign rule as in the segment records: shear is negated unless the segment is
    // reversed, and the normal is left as it is.
    const double shearSign = (st.SegmentTable[0].flags & model::segflag::Reversed) ? 1 : -1;
    for (const At &a : at) {
        const auto [normal, shear] = pieceComponentsAt(st, piece, a.t);
        EXPECT_NEAR(normal, a.normal, kFloatTol) << a.t;
        EXPECT_NEAR(shear, shearSign * a.shear, kFloatTol) << a.t;
    }
    // A load with its value points at the ends only has no curve of its own.
    st.LoadList.loads = {makeSegmentLoad(st, 1)};
    EXPECT_TRUE(piecesWithInnerPoints(st).empty());
}
// Spline: normal 2 + 32 t (1 - t), shear 12 t (1 - t).
INSTANTIATE_TEST_SUITE_P(Interpolations, InnerValuePoint,
                         ::testing::Values(InnerPointCase{"spline", 1, 8.0, 2.25},
                                           InnerPointCase{"linear", 0, 6.0, 1.5}),
                         kx::testing_support::CaseName{});

TEST(LoadRecords, OldTablesBecomeListLoads)
{
    model::ModelData st;
    model::file::buildSquareModel(st, false);
    st.LoadList.loads.clear();
    // Old records count from 1: key point 3 here, and segment 2 below, which becomes chain index
    // 1.
    st.PointLoadTable[0] = {3, 1.5f, -2.0f};
    st.pointLoadCount = 1;
    st.SegmentLoadTable[0] = {2, 10.0f, 30.0f, 1.0f, 3.0f, 0, 0};
    st.segmentLoadCount = 1;
    ConvertOldLoadTables(st);
    // The counts have to drop to zero, because the split takes the store's own tables as well as
    // the list and would otherwise deliver these loads twice.
    EXPECT_EQ(st.pointLoadCount, 0);
    EXPECT_EQ(st.segmentLoadCount, 0);
    ASSERT_EQ(st.LoadList.loads.size(), 2u);
    EXPECT_EQ(st.LoadList.loads[0].values[0].value1, 1.5);
    const C2DQLoad &s = st.LoadList.loads[1];
    EXPECT_EQ(s.objects[0].index, 1);
    EXPECT_EQ(s.values[0].value1, 1.0);  // shear at the start
    EXPECT_EQ(s.values[1].value2, 30.0); // normal at the end
    // Converted loads get the same settings as newly made ones: local mode and spline.
    EXPECT_EQ(s.setting1, 0);
    EXPECT_EQ(s.setting2, 1);
}

} // namespace
} // namespace kx::model::loads
