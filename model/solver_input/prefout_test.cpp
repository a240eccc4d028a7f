// The solver input holds every condition, load and member with its marks, or is refused whole.

#include "model/solver_input/prefout.h"

#include "model/file/example_models.h"
#include "model/file/testing/model_difference.h"
#include "model/loads/load_ops.h"
#include "platform/formats/solver_input_layout.h"

#include "library/files/mem_file.h"
#include "library/host/scripted_host.h"
#include "library/strings/string_table.h"
#include "library/text/string_helpers.h"
#include "model/resources/model_string_ids.h"
#include "platform/testing/temp_dir.h"

#include <array>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/testing/case_names.h"
#include <gtest/gtest.h>

namespace kx::model {
namespace {
using kx::ByteReader;
using kx::Bytes;

constexpr float kExact = 0.0f;
constexpr float kTight = 1e-5f;

struct Written
{
    Bytes dat, msh;
    SolverInputResult result;
    std::int32_t word(int rec, int w) const
    {
        ByteReader r(msh, "msh");
        r.seek(msh::wordByte(rec, w));
        return r.i32();
    }
    float fword(int rec, int w) const
    {
        ByteReader r(msh, "msh");
        r.seek(msh::wordByte(rec, w));
        return r.f32();
    }
    std::int16_t value(int rec, int v) const
    {
        ByteReader r(msh, "msh");
        r.seek(msh::recordByte(rec) + msh::valueOffset(v));
        return r.i16();
    }
};

Written write(const ModelData &st, int version = 7)
{
    Written w;
    w.result = WriteSolverInput(st, loads::splitLoads(st), w.dat, w.msh, model::file::exampleView(),
                                version);
    return w;
}

// Restraint records of section 6a of a one-step input.
struct Restraint
{
    int node, code;
    float v1, v2;
};
std::vector<Restraint> restraints(const ModelData &st, const Bytes &dat)
{
    ByteReader r(dat, "dat");
    r.skip(40 + std::size_t(st.materialCount) * 80 + std::size_t(st.wireSetCount) * 8 +
           std::size_t(st.beamSetCount) * 20 + std::size_t(st.contactSetCount) * 20 + 20);
    std::vector<Restraint> out;
    for (;;) {
        Restraint x{r.i16(), r.i16(), r.f32(), r.f32()};
        if (x.node == 0)
            return out;
        out.push_back(x);
    }
}

TEST(SolverInput, BeamSegmentGivesTwoElementsPerDivisionAndOneGroup)
{
    ModelData st;
    model::file::buildSquareModel(st, true);
    segment &s = st.SegmentTable[0];
    s.flags |= segflag::Beam;
    s.divisionCount = 3;
    for (int k = 0; k < 7; ++k)
        s.nodeChain[k] = std::uint16_t(k + 1);
    s.memberNumber = 2;
    st.beamSetCount = 1;
    Written w = write(st);
    ASSERT_TRUE(w.result.ok) << w.result.message;
    EXPECT_EQ(w.fword(msh::stepValueRecord(1), msh::kValElements), 4.0f + 6.0f);
    // Records 41-44 table elements, 45-50 the beam's.
    for (int j = 0; j < 6; ++j) {
        EXPECT_EQ(w.value(45 + j, 0), j + 1);
        EXPECT_EQ(w.value(45 + j, 1), j + 2);
        EXPECT_EQ(std::abs(w.value(45 + j, 9)), etype::Beam);
    }
    const int groups = w.word(1, msh::kDirGroups);
    EXPECT_EQ(w.fword(groups + 1, 0), 2.0f);
    EXPECT_EQ(w.fword(groups + 1, 1), 5.0f);
    EXPECT_EQ(w.fword(groups + 1, 2), 10.0f);
    EXPECT_EQ(w.fword(groups + 1, 3), msh::kGroupBeam);
    EXPECT_EQ(w.fword(msh::stepValueRecord(1), msh::kValGroups), 2.0f);
}

TEST(SolverInput, RestraintRecordsFollowTheSegmentDirectionAndKeepFixities)
{
    ModelData st;
    model::file::buildSquareModel(st, true);
    st.pointRestraintCount = 0;
    // Surface restraint on S2 run backwards: start values at K3 (its end key point).
    st.SurfaceRestraintTable[0] = {-2, 1.0f, 3.0f, 0.0f, 0.0f};
    st.surfaceRestraintCount = 1;
    st.SegmentTable[1].flags |= 0x1 | segflag::Pin;
    Written w = write(st);
    ASSERT_TRUE(w.result.ok);
    auto rs = restraints(st, w.dat);
    ASSERT_EQ(rs.size(), 5u);
    const int nodes[5] = {5, 8, 13, 16, 21};
    const float v1[5] = {3.0f, 2.5f, 2.0f, 1.5f, 1.0f}; // 3 at K2 (the record's end), 1 at K3
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(rs[k].node, nodes[k]);
        EXPECT_EQ(rs[k].code, 1) << "a pin never hides the x fixity";
        EXPECT_NEAR(rs[k].v1, v1[k], kTight);
    }
}

TEST(SolverInput, SegmentLoadsAreScaledByTheRegionMaterialExceptInAxisymmetry)
{
    struct Case
    {
        int problem;
        float thickness, factor;
    } cases[] = {{2, 0.5f, 0.5f}, {3, 0.5f, 1.0f}, {1, 0.0f, 1.0f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.problem);
        ModelData st;
        model::file::buildSquareModel(st, true);
        st.ProblemType = std::int16_t(c.problem);
        st.Material(0, 2) = c.thickness;
        Written w = write(st);
        ASSERT_TRUE(w.result.ok);
        ByteReader r(w.dat, "dat");
        r.skip(40 + 80 + 20 + 24 + 20); // header, material, extra, restraints, point loads
        EXPECT_EQ(r.i16(), 21);
        r.skip(4);
        EXPECT_NEAR(r.f32(), 10.0f * c.factor, kTight);
        EXPECT_NEAR(r.f32(), 15.0f * c.factor, kTight);
        EXPECT_NEAR(r.f32(), 20.0f * c.factor, kTight);
    }
}

// A spline load with two value points inside its segment: every node of the segment takes the
// curve's value at its place (the curve whose ends follow the cubic through the four points, not
// a natural spline: 11.942 at three quarters of the side against 17.618).
TEST(SolverInput, SplineLoadWithInnerPointsGivesEveryNodeTheCurvesValue)
{
    ModelData st;
    model::file::buildSquareModel(st, true);
    st.Material(0, 2) = 0.0f;               // load factor 1
    C2DQLoad &l = st.LoadList.loads.back(); // on the top side, from (10, 10) to (0, 10)
    ASSERT_EQ(l.objects.front().index, 2);
    l.values = {{0.0, 0, 10, 0}, {0.3, 0, 40, 0}, {0.6, 0, 20, 0}, {1.0, 0, 30, 0}};
    ASSERT_EQ(loads::interpolation(l), 1);
    const loads::SolverLoads split = loads::splitLoads(st);
    ASSERT_EQ(split.refusal, "");
    CMemfile out;
    WriteLoadRecords(out, st, split);
    const Bytes bytes(out.GetBuffer(), out.GetBuffer() + out.GetLength());
    ByteReader r(bytes, "loads");
    while (r.i16() != 0)
        r.skip(8); // point loads
    r.skip(8);
    std::map<int, float> normal;
    for (;;) {
        const int n[3] = {r.i16(), r.i16(), r.i16()};
        if (n[0] == 0)
            break;
        for (int k : n)
            normal[k] = r.f32();
        r.skip(12);
    }
    // The side's nodes by x: 21 (10), 20 (7.5), 19 (5), 18 (2.5), 17 (0).
    const std::map<int, float> expected = {
        {21, 10.0f}, {20, 40.2604f}, {19, 28.1349f}, {18, 11.9420f}, {17, 30.0f}};
    ASSERT_EQ(normal.size(), expected.size());
    for (const auto &[node, value] : expected)
        EXPECT_NEAR(normal[node], value, 2e-4f) << "node " << node;
}

TEST(SolverInput, OpenNodesAreListedOnceAndMarkedOnTheWrittenRecordsOnly)
{
    ModelData st;
    model::file::buildSquareModel(st, true);
    // Excavation surface: S1 and S2, meeting at K2.
    st.SegmentTable[0].flags |= segflag::Marked;
    st.SegmentTable[1].flags |= segflag::Marked;
    const std::vector<std::int16_t> table(st.ElementTable);
    Written w = write(st);
    ASSERT_TRUE(w.result.ok);
    const int open = w.word(1, msh::kDirOpenNodes);
    const int listed[9] = {1, 2, 3, 4, 5, 8, 13, 16, 21};
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(w.value(open, k), listed[k]);
    EXPECT_EQ(w.value(open, 9), 0);
    EXPECT_EQ(w.word(2, msh::kDirElements), open + 1);
    EXPECT_LT(w.value(41, 8), 0) << "element 1 touches the surface";
    EXPECT_EQ(st.ElementTable, table) << "the store's table keeps its values";
    for (int k = 0; k < st.keyPointCount; ++k)
        EXPECT_GE(std::int16_t(st.KeyPointTable[k].nodeNumber), 0);
}

TEST(SolverInput, TooManyOpenNodesIsRefusedBeforeWriting)
{
    ModelData st;
    model::file::buildSquareModel(st, true);
    // Marked segments of two divisions between K1 and K2 add three surface nodes each.
    for (int i = 0; st.segmentCount < kMaxSegments; ++i) {
        segment &s = st.SegmentTable[st.segmentCount++];
        s.Init();
        s.startKeyPoint = 1;
        s.endKeyPoint = 2;
        s.flags = segflag::Marked;
        s.divisionCount = 2;
        s.nodeChain = {1, 2, 3, 4, 5};
    }
    Written w = write(st);
    EXPECT_FALSE(w.result.ok);
    EXPECT_EQ(w.result.stringId, modelstr::ExcavationTooLarge);
    EXPECT_TRUE(w.dat.empty());
    EXPECT_TRUE(w.msh.empty());
    // A result that no check filled in is no success either.
    EXPECT_FALSE(SolverInputResult{}.ok);
}

TEST(SolverInput, LayoutFourWritesThreeBeamValuesAndNoLoadKind)
{
    ModelData st;
    model::file::buildSquareModel(st, false);
    st.beamSetCount = 2;
    const Written v7 = write(st, 7);
    ModelData st4;
    model::file::buildSquareModel(st4, false);
    st4.beamSetCount = 2;
    const Written v4 = write(st4, 4);
    // 2 beam sets × 2 fewer floats, 4 segments × one fewer value.
    EXPECT_EQ(v7.dat.size() - v4.dat.size(), 2u * 8u + 4u * 2u);
}

TEST(SolverInput, WithoutAnAnalysisDomainTheMeshGoesButConditionsStay)
{
    ModelData st;
    model::file::buildSquareModel(st, true);
    st.regionCount = 0;
    Written w = write(st);
    ASSERT_TRUE(w.result.ok);
    keepWrittenStep(st, w.result.step);
    EXPECT_EQ(st.elementCount, 0);
    EXPECT_EQ(st.pointRestraintCount, 1);
    ByteReader r(w.dat, "dat");
    r.skip(2);
    EXPECT_EQ(r.i16(), 0) << "NELEM";
}

TEST(SolverInput, ContactSegmentContinuesTheContactOfThePreviousStep)
{
    ModelData st;
    model::file::buildSquareModel(st, true);
    st.SegmentTable[2].flags |= segflag::Contact;
    st.SegmentTable[2].divisionCount = 2;
    st.groupCount = 1;
    st.GroupCountTable[0] = 1;
    st.GroupMemberTable[0] = 3;
    st.contactSetCount = 1;
    Written w1 = write(st);
    ASSERT_TRUE(w1.result.ok);
    st.CurrentStep = 2;
    SolverInputResult r =
        WriteSolverInput(st, loads::splitLoads(st), w1.dat, w1.msh, model::file::exampleView(), 7);
    ASSERT_TRUE(r.ok) << r.message;
    const int g1 = w1.word(1, msh::kDirGroups), g2 = w1.word(2, msh::kDirGroups);
    EXPECT_EQ(w1.fword(g1 + 1, 0), 0.0f);
    EXPECT_EQ(w1.fword(g2 + 1, 0), -2.0f) << "record 2 (0-based 1) of step 1";
    EXPECT_EQ(w1.fword(g2 + 1, 3), msh::kGroupContact);
    EXPECT_NEAR(w1.fword(g2 + 1, 4), 5.0f, kExact);
}

// A contact segment whose ends coincide is reported as an internal fault and written all the
// same; in the next step only a contact record at the same midpoint continues it.
TEST(SolverInput, ContactSegmentWithoutLengthIsReportedAndWritten)
{
    ModelData st;
    model::file::buildSquareModel(st, true);
    st.SegmentTable[1].flags |= segflag::Contact;
    st.SegmentTable[1].endKeyPoint = st.SegmentTable[1].startKeyPoint;
    st.groupCount = 1;
    st.GroupCountTable[0] = 1;
    st.GroupMemberTable[0] = 2;
    st.contactSetCount = 1;
    ScriptedHost h;
    h.boxAnswers.assign(2, id::Ok);
    HostScope scope(h);
    Written w1 = write(st);
    ASSERT_TRUE(w1.result.ok) << w1.result.message;
    EXPECT_EQ(h.texts("box"), std::vector<std::string>{kx::text(modelstr::InternalError)});
    st.CurrentStep = 2;
    SolverInputResult r =
        WriteSolverInput(st, loads::splitLoads(st), w1.dat, w1.msh, model::file::exampleView(), 7);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(h.texts("box").size(), 2u);
    const int g1 = w1.word(1, msh::kDirGroups), g2 = w1.word(2, msh::kDirGroups);
    EXPECT_EQ(w1.fword(g1 + 1, 0), 0.0f);
    EXPECT_EQ(w1.fword(g2 + 1, 0), -2.0f) << "the same midpoint in step 1";
    EXPECT_EQ(w1.fword(g2 + 1, 2) - w1.fword(g2 + 1, 1) + 1, 2.0f) << "its two divisions";
}

TEST(SolverInput, NumberingClearsExcavationMarksOnlyAtFullRelease)
{
    for (float previous : {100.0f, 99.9f}) {
        ModelData st;
        model::file::buildSquareModel(st, true);
        st.SegmentTable[0].flags |= segflag::Marked;
        st.T_open0 = previous;
        const int n = NumberRegionsAndMembers(st);
        EXPECT_EQ(st.RegionTable[0].regionNumber, 1);
        EXPECT_EQ(n == 0, previous == 100.0f);
        EXPECT_EQ((st.SegmentTable[0].flags & segflag::Marked) != 0, previous != 100.0f);
    }
}

// Writing the solver input leaves the model as it was: the loads are split into the writer's
// own records, and what a written step changes in the model (member-set counts cut to the
// format's limit, the mesh of a model without analysis domain, the step's first step and mesh
// cursor) is handed back for the save to keep.
struct UnchangedCase
{
    const char *name;
    void (*build)(ModelData &, Bytes &dat, Bytes &msh); // the model, and the steps before it
};

class SolverInputModel : public ::testing::TestWithParam<UnchangedCase>
{
};

TEST_P(SolverInputModel, WritingLeavesTheModelEqualToACopyTakenBefore)
{
    ModelData st;
    Bytes dat, msh;
    GetParam().build(st, dat, msh);
    const ModelData before = st;
    const SolverInputResult r =
        WriteSolverInput(st, loads::splitLoads(st), dat, msh, model::file::exampleView(), 7);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(model::file::testing::modelDifference(st, before), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SolverInputModel,
    ::testing::Values(UnchangedCase{"SquareWithPointAndDistributedLoads",
                                    [](ModelData &st, Bytes &, Bytes &) {
                                        model::file::buildSquareModel(st, true, 1.0, true);
                                    }},
                      UnchangedCase{
                          "ChainLoadAfterAPointLoadOfTheTable",
                          [](ModelData &st, Bytes &, Bytes &) {
                              model::file::buildSquareModel(st, true);
                              st.LoadList.loads.push_back(loads::makeChainLoad(st, {0, 1, 2}));
                              st.PointLoadTable[0] = {3, 1.5f, -2.0f};
                              st.pointLoadCount = 1;
                          }},
                      UnchangedCase{"MoreBeamSetsThanTheFormatHolds",
                                    [](ModelData &st, Bytes &, Bytes &) {
                                        model::file::buildSquareModel(st, true);
                                        st.beamSetCount = kMaxMemberSets + 1;
                                    }},
                      UnchangedCase{"MeshWithoutAnalysisDomain",
                                    [](ModelData &st, Bytes &, Bytes &) {
                                        model::file::buildSquareModel(st, true);
                                        st.regionCount = 0;
                                    }},
                      UnchangedCase{"ExcavationSecondStep",
                                    [](ModelData &st, Bytes &dat, Bytes &msh) {
                                        model::file::buildExcavationStep(st, 1, 100.0f);
                                        const SolverInputResult first =
                                            WriteSolverInput(st, loads::splitLoads(st), dat, msh,
                                                             model::file::exampleView(), 7);
                                        ASSERT_TRUE(first.ok) << first.message;
                                        model::file::buildExcavationStep(st, 2, 40.0f);
                                    }}),
    kx::testing_support::CaseName{});

// A condition, load or contact group that names a key point or segment the model does not have
// refuses the whole step with a message that names it; the streams and the store stay as they
// were (a silently shorter solver input would be analysed as a different model).
struct BrokenReference
{
    const char *name;
    void (*breakIt)(ModelData &);
    const char *named; // part of the message
};

class SolverInputReference : public ::testing::TestWithParam<BrokenReference>
{
};

TEST_P(SolverInputReference, RefusesTheStepAndChangesNothing)
{
    ModelData st;
    model::file::buildSquareModel(st, true);
    Written first = write(st);
    ASSERT_TRUE(first.result.ok) << first.result.message;
    GetParam().breakIt(st);
    Bytes dat = first.dat, msh = first.msh;
    const SolverInputResult r =
        WriteSolverInput(st, loads::splitLoads(st), dat, msh, model::file::exampleView(), 7);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find(GetParam().named), std::string::npos) << r.message;
    EXPECT_EQ(dat, first.dat);
    EXPECT_EQ(msh, first.msh);
}

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(
    Cases, SolverInputReference,
    ::testing::Values(BrokenReference{"PointRestraintKeyPoint",
                                      [](ModelData &st) { st.PointRestraintTable[0].keyPoint = 9; },
                                      "点の拘束条件 1 のキーポイント 9"},
                      BrokenReference{
                          "SurfaceRestraintSegment",
                          [](ModelData &st) {
                              st.SurfaceRestraintTable[0] = {-7, 1.0f, 1.0f, 0.0f, 0.0f};
                              st.surfaceRestraintCount = 1;
                          },
                          "線分の拘束条件 1 の線分 -7"},
                      BrokenReference{"PointLoadKeyPoint",
                                      [](ModelData &st) {
                                          st.PointLoadTable[0] = {0, 1.0f, 2.0f};
                                          st.pointLoadCount = 1;
                                      },
                                      "点荷重 1 のキーポイント 0"},
                      BrokenReference{"SegmentLoadSegment",
                                      [](ModelData &st) {
                                          st.SegmentLoadTable[0] = {5, 1.0f, 1.0f, 1.0f, 1.0f};
                                          st.segmentLoadCount = 1;
                                      },
                                      "線分荷重 1 の線分 5"},
                      BrokenReference{"ArbitraryLoadSegment",
                                      [](ModelData &st) {
                                          st.ArbitraryLoadTable[0] = {};
                                          st.ArbitraryLoadTable[0].segment = 0;
                                          st.arbitraryLoadCount = 1;
                                      },
                                      "任意分布荷重 1 の線分 0"},
                      BrokenReference{"ContactGroupMember",
                                      [](ModelData &st) {
                                          st.groupCount = 1;
                                          st.GroupCountTable[0] = 1;
                                          st.GroupMemberTable[0] = 40;
                                      },
                                      "接触グループ 1 の線分 40"}),
    kx::testing_support::CaseName{});

// The element table holds line elements only for the members no region uses, at its end; the
// elements of every other member are written from its segment. The square with members keeps
// its beams (right side and top) and its wire (left side) out of the table; a row of theirs put
// among the block's elements would be analysed twice, so the step is refused naming the element
// and nothing is written. A wire outside the block has its element at the table's end.
using ElementRow = std::array<std::int16_t, 10>;

struct LineRowCase
{
    const char *name;
    int at;         // where a member's row is inserted (0-based), -1 for none
    ElementRow row; // the row inserted
    bool freeWire;  // a wire outside the block, its element the table's last
    int refused;    // the element the refusal names (1-based), 0 when the step is written
};

constexpr ElementRow kLeftWireRow = {17, 14, 9, 1, 1, 1, 1, 1, 1, etype::Bolt};
constexpr ElementRow kRightBeamRow = {5, 8, 0, 0, 0, 0, 0, 0, 1, etype::Beam};

void setRow(ModelData &st, int e, const ElementRow &row)
{
    for (int k = 0; k < 10; ++k)
        st.elementAt(e, k) = row[std::size_t(k)];
}

// The wire from the block's top right corner (node 21) to (15, 10), one division.
void addFreeWire(ModelData &st)
{
    const int kp = st.keyPointCount++;
    st.KeyPointTable[kp].Init();
    st.KeyPointTable[kp].x = 15;
    st.KeyPointTable[kp].y = 10;
    st.KeyPointTable[kp].nodeNumber = 23;
    st.nodeX(21) = 12.5f, st.nodeY(21) = 10;
    st.nodeX(22) = 15, st.nodeY(22) = 10;
    st.nodeCount = 23;
    segment &s = st.SegmentTable[st.segmentCount++];
    s.Init();
    s.startKeyPoint = 3;
    s.endKeyPoint = std::int16_t(kp + 1);
    s.divisionCount = 1;
    s.flags = segflag::Wire;
    s.memberSet = 1;
    s.refX = 12.5f, s.refY = 10;
    s.nodeChain[0] = 21, s.nodeChain[1] = 22, s.nodeChain[2] = 23;
    setRow(st, st.elementCount++, {21, 22, 23, 1, 1, 1, 1, 1, 1, etype::Bolt});
}

class SolverInputLineRows : public ::testing::TestWithParam<LineRowCase>
{
};

TEST_P(SolverInputLineRows, OnlyTheFreeMembersTailMayHoldLineElements)
{
    const LineRowCase &c = GetParam();
    ModelData st;
    model::file::buildSquareWithMembers(st, true);
    if (c.freeWire)
        addFreeWire(st);
    if (c.at >= 0) {
        for (int e = st.elementCount; e > c.at; --e)
            for (int k = 0; k < 10; ++k)
                st.elementAt(e, k) = st.elementAt(e - 1, k);
        setRow(st, c.at, c.row);
        ++st.elementCount;
    }
    Written w = write(st);
    if (c.refused != 0) {
        EXPECT_FALSE(w.result.ok);
        EXPECT_EQ(w.result.message, withArgs(kx::text(modelstr::LineElementAmongSolids),
                                             {"1", std::to_string(c.refused)}));
        EXPECT_TRUE(w.dat.empty());
        EXPECT_TRUE(w.msh.empty());
        return;
    }
    ASSERT_TRUE(w.result.ok) << w.result.message;
    // The block's four elements, the left wire's 2, the beams' 2 × 2 × 2, the free wire's 1:
    // each member's elements once.
    const float elements = w.fword(msh::stepValueRecord(1), msh::kValElements);
    ASSERT_EQ(elements, 15.0f);
    int wires = 0, beams = 0;
    for (int e = 0; e < int(elements); ++e) {
        const int type = std::abs(w.value(msh::kFirstDataRecord + e, 9));
        wires += type == etype::Bolt;
        beams += type == etype::Beam;
    }
    EXPECT_EQ(wires, 3);
    EXPECT_EQ(beams, 8);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SolverInputLineRows,
    ::testing::Values(LineRowCase{"FreeWireAtTheEnd", -1, {}, true, 0},
                      LineRowCase{"WireRowBeforeTheBlock", 0, kLeftWireRow, false, 1},
                      LineRowCase{"BeamRowAmongTheBlock", 2, kRightBeamRow, false, 3},
                      LineRowCase{"BeamRowAfterTheBlock", 4, kRightBeamRow, false, 5},
                      LineRowCase{"WireRowBeforeTheFreeWire", 4, kLeftWireRow, true, 5}),
    kx::testing_support::CaseName{});

// The condition and load records are one writer for both forms: written alone into a memory
// file they are the bytes of the solver input's section, and into a text file the same records
// one a line with the node map applied.
TEST(SolverInputRecords, BinaryRecordsAreTheSectionOfTheSolverInput)
{
    ModelData st;
    model::file::buildSquareModel(st, true);
    Written w = write(st);
    ASSERT_TRUE(w.result.ok);
    CMemfile alone;
    WriteRestraintRecords(alone, st);
    const std::size_t at = 40 + 80 + 20; // header, one material, extra values
    ASSERT_GE(w.dat.size(), at + alone.GetLength());
    EXPECT_TRUE(std::equal(alone.GetBuffer(), alone.GetBuffer() + alone.GetLength(),
                           w.dat.begin() + std::ptrdiff_t(at)));
    EXPECT_EQ(alone.GetLength() % dat::kRestraintRecord, 0u);
}

TEST(SolverInputRecords, TextRecordsAreOneALineWithTheNodeMap)
{
    ModelData st;
    model::file::buildSquareModel(st, true);
    std::vector<int> map(std::size_t(st.nodeCount));
    for (std::size_t i = 0; i < map.size(); ++i)
        map[i] = int(i) + 101;
    kx::testing_support::TempDir dir;
    const std::string path = (dir.path() / "records.txt").string();
    {
        Cfile text(path, fmode::Write);
        text.Fixed();
        WriteRestraintRecords(text, st, &map);
        WriteLoadRecords(text, st, loads::SolverLoads{}, &map);
    }
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line.substr(0, line.find('\r'))); // text files end lines with CR LF
    // One point restraint, its zero record, the zero point load, the zero edge load (two lines).
    ASSERT_EQ(lines.size(), 5u);
    const int node = st.KeyPointTable[std::abs(st.PointRestraintTable[0].keyPoint) - 1].nodeNumber;
    std::istringstream first(lines[0]);
    int n = 0, code = 0;
    first >> n >> code;
    EXPECT_EQ(n, node + 100);
    EXPECT_EQ(lines[1].substr(0, 10), "    0    0");
    EXPECT_EQ(lines[1].size(), 10u + 2 * 10u);
    EXPECT_EQ(lines[3], "    0    0    0");
}

} // namespace
} // namespace kx::model
