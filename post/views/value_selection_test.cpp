// The values window's picks and their saved selection: the stream's bytes, damaged streams
// refused whatever their counts say, picking by click and rectangle with labels, the match
// tolerance, and matching a saved selection to a changed mesh and to coincident nodes; the
// wire and beam points, their table rows and their saved selections; the stored options.

#include "post/views/value_selection.h"

#include "model/file/storage_access.h"
#include "platform/files/model_lock.h"
#include "platform/testing/case_names.h"
#include "post/core/testing/post_fixtures.h"
#include "solver/testing/solver_input_builder.h"
#include "solver/testing/temp_dir.h"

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
    const kx::Bytes expected = {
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
        const kx::Bytes b = writeSelection(s);
        EXPECT_EQ(b.size(), 12u + 3 * 10) << kind;
        EXPECT_EQ(readSelection(b), s) << kind;
    }
}

struct DamagedCase
{
    const char *name;
    std::function<void(kx::Bytes &)> damage;
};

void setI32(kx::Bytes &b, std::size_t at, std::int32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + std::size_t(i)] = std::uint8_t(std::uint32_t(v) >> (8 * i));
}

const DamagedCase kDamaged[] = {
    {"Empty", [](kx::Bytes &b) { b.clear(); }},
    {"HeaderCut", [](kx::Bytes &b) { b.resize(8); }},
    {"UnknownKind", [](kx::Bytes &b) { setI32(b, 0, 1234); }},
    {"OnePoint", [](kx::Bytes &b) { setI32(b, 4, 1); }},
    {"NegativeCount", [](kx::Bytes &b) { setI32(b, 4, -3); }},
    {"CountAboveCapacity", [](kx::Bytes &b) { setI32(b, 4, 100000); }},
    {"CountBeyondTheStream", [](kx::Bytes &b) { setI32(b, 4, 9); }},
    {"PointsCut", [](kx::Bytes &b) { b.resize(12 + 15); }},
    {"CoincidentCountMissing", [](kx::Bytes &b) { b.resize(12 + 30); }},
    {"CoincidentAboveCapacity", [](kx::Bytes &b) { setI32(b, 42, 5000); }},
    {"CoincidentNegative", [](kx::Bytes &b) { setI32(b, 42, -1); }},
    {"CoincidentBeyondTheStream", [](kx::Bytes &b) { setI32(b, 42, 2); }},
    {"BytesLeftOver", [](kx::Bytes &b) { b.push_back(0); }},
    {"NotANumber", [](kx::Bytes &b) { setI32(b, 14, 0x7FC00000); }},
    {"Infinite", [](kx::Bytes &b) { setI32(b, 18, 0x7F800000); }},
};

class DamagedSelection : public ::testing::TestWithParam<DamagedCase>
{
};

TEST_P(DamagedSelection, IsRefused)
{
    SavedSelection s;
    s.points = {{1, 1, 2}, {2, 3, 4}, {3, 5, 6}};
    s.coincident = {{3, 0.5f, 0.5f}};
    kx::Bytes b = writeSelection(s);
    ASSERT_TRUE(readSelection(b));
    GetParam().damage(b);
    EXPECT_FALSE(readSelection(b));
    // In a model file it is a damaged selection, not a missing one.
    std::shared_ptr<Storage> root;
    ASSERT_FALSE(Failed(StgCreateDocfileInMemory(root)));
    model::file::writeStreamCreate(*root, kSelectionStream, b, "");
    EXPECT_EQ(findSavedSelection(*root).found, SavedSelectionFound::Damaged);
}

TEST(SavedSelection, AModelFileHoldsNoneOrTheSelection)
{
    std::shared_ptr<Storage> root;
    ASSERT_FALSE(Failed(StgCreateDocfileInMemory(root)));
    EXPECT_EQ(findSavedSelection(*root).found, SavedSelectionFound::None);
    SavedSelection s;
    s.kind = kPickBeam;
    s.points = {{1, 1, 2}, {2, 3, 4}};
    model::file::writeStreamCreate(*root, kSelectionStream, writeSelection(s), "");
    const FoundSelection f = findSavedSelection(*root);
    EXPECT_EQ(f.found, SavedSelectionFound::Read);
    EXPECT_EQ(f.selection, s);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedSelection, ::testing::ValuesIn(kDamaged),
                         testing_support::CaseName{});

// A fifth of the shortest distance between two mid-side nodes that meet at a corner (rows 4
// and 7, 5 and 6): half a diagonal of a unit square.
TEST(PickTolerance, IsAFifthOfTheSmallestQuadrilateral)
{
    PostModel m = testing::gridModel(3, 2, MeshShape::Quads, 0, 1, zeroField);
    const double halfDiagonal = std::sqrt(0.5);
    EXPECT_NEAR(PickTolerance(m), 0.2 * halfDiagonal, 1e-6);
    // A collapsed element (its mid-side nodes on one point) does not make it 0.
    Element &e = m.elements[0];
    e.nodes[7] = e.nodes[4];
    e.nodes[6] = e.nodes[5];
    EXPECT_NEAR(PickTolerance(m), 0.2 * halfDiagonal, 1e-6);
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

// One quadrilateral with a wire element along its left side and two beam elements along its
// right side, the members listed after it as a compound file lists them.
PostModel memberModel()
{
    PostModel m = testing::gridModel(1, 1, MeshShape::Quads, 0, 1, zeroField);
    auto node = [&](float x, float y) {
        m.x.push_back(x);
        m.y.push_back(y);
        m.disp.push_back(0);
        m.disp.push_back(0);
        return std::int16_t(m.x.size());
    };
    Element wire;
    wire.type = Bolt;
    wire.nodes = {node(0, 0), node(0, 1), node(0, 2)};
    Element beam1, beam2;
    beam1.type = beam2.type = Beam;
    const std::int16_t a = node(1, 0), b = node(1, 0.5f), c = node(1, 1.5f);
    beam1.nodes = {a, b};
    beam2.nodes = {b, c};
    m.elements.push_back(beam1);
    m.elements.push_back(wire);
    m.elements.push_back(beam2);
    m.nodeCount = int(m.x.size());
    m.elementCount = int(m.elements.size());
    m.wireCount = 1;
    m.beamCount = 2;
    return m;
}

TEST(MemberPicks, WiresHaveTwoGaussPointsAndBeamsTheirMiddles)
{
    const PostModel m = memberModel();
    const auto wires = memberElements(m, Bolt, nullptr);
    const auto beams = memberElements(m, Beam, nullptr);
    ASSERT_TRUE(wires && beams);
    ASSERT_EQ(wires->size(), 1u);
    ASSERT_EQ(beams->size(), 2u);

    PickSet p;
    p.reset(m, kPickWire, {}, *wires);
    ASSERT_EQ(p.candidates().size(), 2u);
    // 0.5773502 of the end node and 0.4226498 of the middle one, from each end.
    EXPECT_NEAR(p.candidates()[0]->y, 0.4226498, 1e-6);
    EXPECT_NEAR(p.candidates()[1]->y, 2 * 0.5773502 + 0.4226498, 1e-6);
    EXPECT_DOUBLE_EQ(p.candidates()[0]->x, 0);

    p.reset(m, kPickBeam, {}, *beams);
    ASSERT_EQ(p.candidates().size(), 2u);
    EXPECT_DOUBLE_EQ(p.candidates()[0]->y, 0.25);
    EXPECT_DOUBLE_EQ(p.candidates()[1]->y, 1.0);
    EXPECT_EQ(HitNearestCandidate(p.candidates(), {1.2, 0.9}), 1);
    // A plain data set's element table lacks the members: they come from its mesh data.
    PostModel plain = m;
    plain.elements.resize(1);
    EXPECT_FALSE(memberElements(plain, Beam, nullptr));
}

TEST(MemberPicks, APlainDataSetGivesItsMembersFromItsMeshData)
{
    // One quadrilateral, then a wire element and a beam element after it in the mesh data.
    namespace st = solver::testing;
    st::BuilderStep step = st::SolverInputBuilder::block(1, 1, 2.0f, 2.0f);
    step.materials.push_back(st::SolverInputBuilder::material(1.0e4f, 0.3f));
    const std::array<int16_t, 10> quad = step.elements[0];
    step.elements.push_back({quad[0], quad[7], quad[3], 0, 0, 0, 0, 0, 1, Bolt});
    step.elements.push_back({quad[1], quad[2], 0, 0, 0, 0, 0, 0, 1, Beam});
    st::SolverInputBuilder builder;
    builder.steps = {step};
    st::TempDir dir;
    ASSERT_TRUE(builder.write(dir.folder() + "m.DAT", dir.folder() + "m.MSH"));
    const kx::Bytes mesh = testing::fileBytes(dir.folder() + "m.MSH");

    PostModel m;
    m.shownStep = 1;
    m.nodeCount = int(step.nodes.size());
    m.elementCount = 3;
    m.continuumCount = 1;
    m.wireCount = m.beamCount = 1;
    for (const auto &n : step.nodes) {
        m.x.push_back(n[0]);
        m.y.push_back(n[1]);
    }
    m.elements.resize(1); // the continuum elements only, as the model reader keeps them
    const auto wires = memberElements(m, Bolt, &mesh);
    const auto beams = memberElements(m, Beam, &mesh);
    ASSERT_TRUE(wires && beams);
    ASSERT_EQ(wires->size(), 1u);
    ASSERT_EQ(beams->size(), 1u);
    EXPECT_EQ((*wires)[0].nodes[1], quad[7]);
    EXPECT_EQ((*beams)[0].nodes[0], quad[1]);
    const auto middle = pickCandidates(m, kPickBeam, {}, *beams);
    ASSERT_EQ(middle.size(), 1u);
    const auto at = [&](int node) {
        return WorldPoint{m.x[std::size_t(node - 1)], m.y[std::size_t(node - 1)]};
    };
    EXPECT_DOUBLE_EQ(middle[0]->x, (at(quad[1]).x + at(quad[2]).x) / 2);
    EXPECT_DOUBLE_EQ(middle[0]->y, (at(quad[1]).y + at(quad[2]).y) / 2);
    // Mesh data cut short: no members rather than a guess.
    const kx::Bytes cut(mesh.begin(), mesh.begin() + long(mesh.size() / 2));
    EXPECT_FALSE(memberElements(m, Beam, &cut));
}

TEST(MemberPicks, RowsTakeTheRecordOfEachPickInPickOrder)
{
    const PostModel m = memberModel();
    std::vector<SegmentMembers> records(2);
    // Records in element order, split over two segments as the reader assigns them.
    records[0].values = {{1.0f, 0.25f, {10, 11, 12}}};
    records[1].values = {{1.0f, 1.0f, {20, 21, 22}}};
    PickSet p;
    p.reset(m, kPickBeam, {}, *memberElements(m, Beam, nullptr));
    ASSERT_TRUE(p.pickOne(1, false));
    ASSERT_TRUE(p.pickOne(0, true));
    const auto rows = memberRows(p, records);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0].label, 1);
    EXPECT_EQ((*rows)[0].values, (std::array<float, 6>{1.0f, 1.0f, 20, 21, 22, 0}));
    EXPECT_EQ((*rows)[1].label, 2);
    EXPECT_EQ((*rows)[1].values, (std::array<float, 6>{1.0f, 0.25f, 10, 11, 12, 0}));
    // Fewer records than picked elements: no rows rather than another element's values.
    records.pop_back();
    EXPECT_FALSE(memberRows(p, records));

    // Wires: the record's own position and its axial force.
    std::vector<SegmentMembers> wire(1);
    wire[0].values = {{0.0f, 0.42f, {5, 0, 0}}, {0.0f, 1.58f, {6, 0, 0}}};
    p.reset(m, kPickWire, {}, *memberElements(m, Bolt, nullptr));
    ASSERT_TRUE(p.pickOne(1, false));
    const auto wireRows = memberRows(p, wire);
    ASSERT_TRUE(wireRows);
    EXPECT_EQ((*wireRows)[0].values, (std::array<float, 6>{0.0f, 1.58f, 6, 0, 0, 0}));
}

TEST(MemberPicks, SavedSelectionsComeBackOnTheirElements)
{
    for (const int kind : {kPickWire, kPickBeam}) {
        SCOPED_TRACE(kind);
        const PostModel m = memberModel();
        const auto members = *memberElements(m, kind == kPickWire ? Bolt : Beam, nullptr);
        PickSet p;
        p.reset(m, kind, {}, members);
        ASSERT_TRUE(p.pickOne(1, false));
        ASSERT_TRUE(p.pickOne(0, true));
        const SavedSelection s = *readSelection(writeSelection(p.saved(m)));
        EXPECT_EQ(s.kind, kind);
        EXPECT_TRUE(s.coincident.empty());
        PickSet q;
        q.reset(m, kind, {}, members);
        ASSERT_EQ(q.restore(m, s, PickTolerance(m)), 2);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(q.picks()[i].candidate, p.picks()[i].candidate);
            EXPECT_EQ(q.picks()[i].label, p.picks()[i].label);
        }
        // One member element fewer: its point is dropped, the other keeps its label.
        PickSet r;
        r.reset(m, kind, {}, {members.front()});
        const int kept = r.restore(m, s, PickTolerance(m));
        ASSERT_EQ(kept, kind == kPickWire ? 2 : 1);
        if (kind == kPickBeam) {
            EXPECT_EQ(r.picks()[0].label, 2);
        }
    }
}

TEST(PickSet, TheNextLabelSetByHandNumbersTheNextAddedPoint)
{
    const PostModel m = testing::gridModel(2, 2, MeshShape::Quads, 0, 1, zeroField);
    PickSet p;
    p.reset(m, kPickDisplacement, {});
    EXPECT_EQ(p.highestLabel(), 0);
    ASSERT_TRUE(p.pickOne(0, false));
    ASSERT_TRUE(p.pickOne(1, true));
    EXPECT_EQ(p.highestLabel(), 2);
    EXPECT_EQ(p.nextLabel(), 3);
    p.setNextLabel(10);
    ASSERT_TRUE(p.pickOne(2, true));
    EXPECT_EQ(p.picks().back().label, 10);
    ASSERT_TRUE(p.pickOne(3, true));
    EXPECT_EQ(p.picks().back().label, 11);
    p.setNextLabel(0);
    EXPECT_EQ(p.nextLabel(), 1) << "labels start at 1";
}

struct OptionCase
{
    const char *name;
    const char *text;
    ValueOptions expected;
};

const OptionCase kOptionCases[] = {
    {"Default", "0,0,0,0,0,0", {0, 0, 0, 0, 0}},
    {"AsWritten", "1,0,1,0,1", {1, 0, 1, 0, 1}},
    {"Empty", "", {0, 0, 0, 0, 0}},
    {"Short", "0,1", {0, 1, 0, 0, 0}},
    {"OtherDigitsAreOn", "2,0,0,0,9", {1, 0, 0, 0, 1}},
    {"NotDigits", "x,y,z,1,-", {0, 0, 0, 1, 0}},
};

class ValueOptionText : public ::testing::TestWithParam<OptionCase>
{
};

TEST_P(ValueOptionText, ReadsTheDigitsAtTheirPlaces)
{
    EXPECT_EQ(parseValueOptions(GetParam().text), GetParam().expected);
    EXPECT_EQ(parseValueOptions(formatValueOptions(GetParam().expected)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ValueOptionText, ::testing::ValuesIn(kOptionCases),
                         testing_support::CaseName{});

TEST(ValueOptionFormat, IsFiveNumbers)
{
    EXPECT_EQ(formatValueOptions({1, 0, 1, 0, 1}), "1,0,1,0,1");
}

// A pre that has the model open would overwrite a selection saved behind its back: the user is
// asked first, with that program named, and declining writes nothing.
TEST(SavedSelection, AModelOpenInAnotherProgramIsSavedIntoOnlyWhenTheUserSaysSo)
{
    solver::testing::TempDir dir;
    const std::string path = (dir.path() / "model.pmxl").string();
    ASSERT_EQ(testing::writeExcavation(path, false), "");
    SavedSelection s;
    s.points = {{1, 0.0f, 0.0f}, {2, 1.0f, 1.0f}};
    std::vector<std::string> asked;
    const auto answer = [&](bool yes) {
        return [&asked, yes](const std::string &question) {
            asked.push_back(question);
            return yes;
        };
    };
    // Nobody has it open: saved without a question.
    EXPECT_EQ(saveSelectionInto(path, path, s, answer(false)), SelectionSave::Saved);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(readSelection(testing::streamOf(path, kSelectionStream)), s);

    platform::ModelLock pre;
    ASSERT_EQ(pre.acquire(path, "pre"), platform::ModelLock::Result::Acquired);
    SavedSelection other = s;
    other.points[1].label = 7;
    EXPECT_EQ(saveSelectionInto(path, path, other, answer(false)), SelectionSave::Declined);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("pre"), std::string::npos);
    EXPECT_EQ(readSelection(testing::streamOf(path, kSelectionStream)), s);
    EXPECT_EQ(saveSelectionInto(path, path, other, answer(true)), SelectionSave::Saved);
    EXPECT_EQ(readSelection(testing::streamOf(path, kSelectionStream)), other);
}

} // namespace
} // namespace kx::post
