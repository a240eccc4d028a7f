// The reader turns the solver input into restraint codes, property sets and member flags as the
// writer means them, and never reads outside what the files hold.

#include "solver/io/input_reader.h"
#include "solver/io/solver_error.h"
#include "solver/loads/step_load.h"
#include "solver/run/controller_link.h"
#include "solver/testing/solver_input_builder.h"
#include "solver/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>

namespace kx::solver::io {
namespace {

using testing::BuilderStep;
using testing::SolverInputBuilder;
using testing::TempDir;

// Stands in for the controller. Answering false to extendedValue makes the reader clear material
// values 15 to 18, and version 7 selects five values a beam set.
class Queries final : public ControllerQueries
{
public:
    int16_t version = 7;
    bool extendedValue(int32_t, bool) override { return false; }
    int16_t fileVersion() override { return version; }
};

struct Loaded
{
    SolverModel model;
    StepInput input;
};

// Writes the builder's files and reads step 1 back in the order the reader needs: gsi first, then
// indata on the same step record. The result is returned by value, so it can be checked after the
// files are closed.
Loaded load(const SolverInputBuilder &b, int16_t version = 7)
{
    // Declared before the two files, so it is destroyed after them.
    TempDir dir;
    EXPECT_TRUE(b.write(dir.file("s.DAT"), dir.file("s.MSH")));
    RecordFile mesh;
    ByteStream data;
    EXPECT_TRUE(mesh.open(dir.file("s.MSH"), 40, false));
    EXPECT_TRUE(data.open(dir.file("s.DAT"), false));
    Queries q;
    q.version = version;
    std::ostringstream out;
    Console console(out);
    InputReader reader(mesh, data, q, console);
    StepRecord step;
    reader.gsi(1, step);
    Loaded l;
    l.input = reader.indata(step, l.model);
    return l;
}

// One 2-node beam (nodes 1 and 2) on a single Q8 whose nodes are 1..8.
SolverInputBuilder beamModel()
{
    // The block supplies element 1 and the beam becomes element 2. In an element's ten values the
    // ninth is the property set number and the tenth the type, 6 being a beam. Node 1 is held in x
    // and y, while node 2 stays free, so the two ends differ in their rotation.
    SolverInputBuilder b;
    BuilderStep s = SolverInputBuilder::block(1, 1);
    s.restraints.clear();
    s.restraints.push_back({1, 3, 0.0f, 0.0f});
    s.elements.push_back({1, 2, 0, 0, 0, 0, 0, 0, 1, 6});
    s.beams.push_back({200.0f, 2.0f, 3.0f, 0.2f, 2.5f});
    s.nbeam = 1;
    b.steps.push_back(s);
    return b;
}

// Covers each kind with zero and nonzero values. The extra restraint on node 1 has zero values and
// so takes no table entry, which is why the first prescribed value on node 5 is entry 1. The item
// without a direction still counts, so restraintCount is 2 in every case.
TEST(InputReader, RestraintKindsBecomeCodes)
{
    struct Case
    {
        const char *what;
        int16_t kind;
        float v1, v2;
        int x, y; // expected codes of node 5 (k = prescribed entry k -> -k)
    } cases[] = {
        {"x fixed", 1, 0.0f, 0.0f, 1, 0},
        {"y fixed", 2, 0.0f, 0.0f, 0, 1},
        {"both fixed", 3, 0.0f, 0.0f, 1, 1},
        {"x prescribed 0.001", 1, 0.001f, 0.0f, -1, 0},
        {"both prescribed", 3, 0.5f, -0.5f, -1, -2},
        {"pin holds both directions", 4, 0.0f, 0.0f, 1, 1},
        {"pin with prescribed values", 4, 0.25f, 0.0f, -1, 1},
        {"no direction", 0, 0.0f, 0.0f, 0, 0},
    };
    for (const Case &c : cases) {
        SolverInputBuilder b;
        BuilderStep s = SolverInputBuilder::block(1, 1);
        s.restraints = {{1, 3, 0.0f, 0.0f}, {5, c.kind, c.v1, c.v2}};
        b.steps.push_back(s);
        const Loaded l = load(b);
        EXPECT_EQ(l.model.dof(1, 5), c.x) << c.what;
        EXPECT_EQ(l.model.dof(2, 5), c.y) << c.what;
        EXPECT_EQ(l.model.dof(3, 5), 1) << c.what; // no rotation on a continuum node
        EXPECT_EQ(l.input.restraintCount, 2) << c.what;
    }
}

// The first item gives node 5 the code -1 and stores 0.3 as entry 1. The second, with value 0,
// changes the code to 1 but leaves the table alone, so nprsv is still 1.
TEST(InputReader, LaterRestraintOfANodeWinsAndPrescribedValuesStay)
{
    SolverInputBuilder b;
    BuilderStep s = SolverInputBuilder::block(1, 1);
    s.restraints = {{5, 1, 0.3f, 0.0f}, {5, 1, 0.0f, 0.0f}};
    b.steps.push_back(s);
    const Loaded l = load(b);
    EXPECT_EQ(l.model.dof(1, 5), 1);
    EXPECT_EQ(l.input.nprsv, 1);
    EXPECT_FLOAT_EQ(float(l.model.prescribed(1)), 0.3f);
}

TEST(InputReader, BeamRotationFreedomsAndPins)
{
    // Node 1 fixed keeps its rotation held; free node 2 gets a rotation freedom.
    Loaded l = load(beamModel());
    EXPECT_EQ(l.model.dof(3, 1), 1);
    EXPECT_EQ(l.model.dof(3, 2), 0);
    EXPECT_EQ(l.input.nbeam, 2); // header count plus the beam elements found
    EXPECT_EQ(l.model.elements(2).memberFlag(), 2);
    // A pinned support holds x and y and leaves the beam free to turn.
    SolverInputBuilder pinned = beamModel();
    // Only the kind changes. The x and y codes of node 1 come out as 1 just as with kind 3, so the
    // released rotation can come only from the pin.
    pinned.steps[0].restraints[0].kind = 4;
    l = load(pinned);
    EXPECT_EQ(l.model.dof(1, 1), 1);
    EXPECT_EQ(l.model.dof(2, 1), 1);
    EXPECT_EQ(l.model.dof(3, 1), 0);
}

// The number of values written has to fit the version under test, since the reader takes its count
// from the version alone. Versions 5 and 6 lie on either side of the switch. The older sets get
// 0.3 and repeat the area 3.0 as shear area, and zero or negative versions count as old.
TEST(InputReader, BeamSetsFollowTheFileVersion)
{
    struct Case
    {
        int16_t version;
        int written;
        double nu, shearArea;
    } cases[] = {
        {7, 5, 0.2, 2.5}, {6, 5, 0.2, 2.5}, {5, 3, 0.3, 3.0},
        {4, 3, 0.3, 3.0}, {0, 3, 0.3, 3.0}, {-1, 3, 0.3, 3.0},
    };
    for (const Case &c : cases) {
        SolverInputBuilder b = beamModel();
        b.beamValues = c.written;
        const Loaded l = load(b, c.version);
        const BeamRecord &beam = l.model.beams(1);
        EXPECT_FLOAT_EQ(float(beam.poisson()), float(c.nu)) << c.version;
        EXPECT_FLOAT_EQ(float(beam.shearArea()), float(c.shearArea)) << c.version;
        EXPECT_FLOAT_EQ(float(beam.area()), 3.0f) << c.version;
    }
}

// With three increments the vector still has 20 entries, of which the first three are read. The
// restraint count checks the stream position: the list follows the factors directly, so reading
// too few or too many factors would make its items come out wrong.
TEST(InputReader, IncrementFactorsOnlyWithSeveralIncrements)
{
    SolverInputBuilder b;
    BuilderStep s = SolverInputBuilder::block(1, 1);
    s.mincs = 3;
    s.factors = {0.5f, 0.3f, 0.2f};
    b.steps.push_back(s);
    Loaded l = load(b);
    ASSERT_EQ(l.input.factors.size(), 20u);
    EXPECT_FLOAT_EQ(float(l.input.factors[1]), 0.3f);
    EXPECT_EQ(l.input.restraintCount, int(s.restraints.size()));
}

TEST(InputReader, HyperbolicDefaultsAreTheSinglePrecisionConstants)
{
    SolverInputBuilder b;
    BuilderStep s = SolverInputBuilder::block(1, 1);
    s.modulusOption = 3;
    // The builder counts values from 0 and the record from 1, so index 11 is value 12 and index 13
    // is value 14.
    s.materials[0][11] = 500.0f; // modulus number K, which becomes value 1
    s.materials[0][13] = 100.0f; // atmospheric pressure; values 11 and 13 left 0
    b.steps.push_back(s);
    const Loaded l = load(b);
    const MaterialRecord &m = l.model.materials(1);
    // Compared exactly on purpose: 0.9f widened to double is 0.8999999761581421, and a default
    // written as the double 0.9 would fail here.
    EXPECT_EQ(m.v(11), 0.8999999761581421);
    EXPECT_EQ(m.v(13), 0.6000000238418579);
    EXPECT_EQ(m.v(1), 500.0);
}

// Each case damages one thing and expects the code of the file at fault: 110 for the mesh file,
// 156 for the data file. The 30000 nodes are within the I2 node limit, so gsifm accepts them and
// the run ends only when the node records give out. The bad element values are caught by the model
// validation.
TEST(InputReader, CountsBeyondTheFileEndTheRun)
{
    struct Case
    {
        const char *what;
        int16_t code;
        void (*damage)(SolverInputBuilder &);
        std::uintmax_t cutDataAt; // 0: the data file stays whole
    } cases[] = {
        {"more nodes than records", 110,
         [](SolverInputBuilder &b) { b.steps[0].npoinOverride = 30000; }, 0},
        {"material number beyond the table", 110,
         [](SolverInputBuilder &b) { b.steps[0].elements[0][8] = 2; }, 0},
        {"element type 9", 110, [](SolverInputBuilder &b) { b.steps[0].elements[0][9] = 9; }, 0},
        {"negative node", 110, [](SolverInputBuilder &b) { b.steps[0].elements[0][3] = -200; }, 0},
        {"materials cut off", 156,
         [](SolverInputBuilder &b) {
             for (int i = 0; i < 200; ++i)
                 b.steps[0].materials.push_back(SolverInputBuilder::material(1, 0.3f));
         },
         40 + 80 * 100},
        {"restraint list without its end", 156, [](SolverInputBuilder &) {}, 40 + 80 + 20 + 30},
    };
    for (const Case &c : cases) {
        SolverInputBuilder b;
        b.steps.push_back(SolverInputBuilder::block(1, 1));
        c.damage(b);
        TempDir dir;
        ASSERT_TRUE(b.write(dir.file("s.DAT"), dir.file("s.MSH")));
        if (c.cutDataAt > 0)
            std::filesystem::resize_file(dir.file("s.DAT"), c.cutDataAt);
        RecordFile mesh;
        ByteStream data;
        ASSERT_TRUE(mesh.open(dir.file("s.MSH"), 40, false));
        ASSERT_TRUE(data.open(dir.file("s.DAT"), false));
        Queries q;
        std::ostringstream out;
        Console console(out);
        InputReader reader(mesh, data, q, console);
        StepRecord step;
        SolverModel model;
        // gsi and indata are both inside the block because either may reject the input. Getting
        // past them is a failure in itself.
        try {
            reader.gsi(1, step);
            reader.indata(step, model);
            ADD_FAILURE() << c.what;
        } catch (const RunEnd &e) {
            EXPECT_EQ(e.code(), c.code) << c.what;
        }
    }
}

// A Q8 with two wires (bolts 2 and 3) and one beam segment of one division (beams 4 and 5), the
// model part holding the region's boundary segments around them as the pre-processor writes it:
// wires are numbered before beams, after the region.
SolverInputBuilder memberModel()
{
    SolverInputBuilder b;
    BuilderStep s = SolverInputBuilder::block(1, 1);
    // The reader compares the reference step with the step number minus 1, here 0 with 0.
    s.referenceStep = 0.0f; // step 1 follows the reference step: the groups are read
    s.elements.push_back({1, 2, 3, 0, 0, 0, 0, 0, 1, 4});
    s.elements.push_back({3, 5, 8, 0, 0, 0, 0, 0, 1, 4});
    s.elements.push_back({1, 4, 0, 0, 0, 0, 0, 0, 1, 6});
    s.elements.push_back({4, 6, 0, 0, 0, 0, 0, 0, 1, 6});
    s.bolts.push_back({1.0f, 0.01f});
    s.beams.push_back({200.0f, 2.0f, 3.0f, 0.2f, 2.5f});
    s.nbolt = 2;
    s.nbeam = 2;
    using Seg = BuilderStep::Segment;
    Seg boundary;
    boundary.regionUse = 1;
    boundary.chain = {1, 2, 3};
    Seg wire1;
    // Kind 6 is a wire and kind 8 a beam. The member number is what the reader keeps for a marked
    // segment; the elements are matched by type and order, not by the chain.
    wire1.memberKind = 6;
    wire1.memberNumber = 2;
    wire1.chain = {1, 2, 3};
    Seg wire2 = wire1;
    wire2.memberNumber = 3;
    wire2.chain = {3, 5, 8};
    Seg beam;
    beam.memberKind = 8;
    beam.memberNumber = 4;
    beam.chain = {1, 4, 6};
    // A long chain (more than the 48 values that an item once held) must be skipped whole.
    Seg longBoundary = boundary;
    // 30 divisions need a chain of 2 * 30 + 1 = 61 nodes. The segment stands ahead of the second
    // wire and the beam, so both would be misread if part of the chain were left over.
    longBoundary.divisions = 30;
    longBoundary.chain.assign(61, 7);
    s.segments = {boundary, wire1, longBoundary, wire2, boundary, beam, boundary};
    b.steps.push_back(s);
    return b;
}

// Marks one segment at a time and checks both the element flags and the list of member numbers.
// Only condition 5 on a wire or beam counts. The beam segment has one division and so covers two
// elements, which is why marking it changes the flags of both 4 and 5.
TEST(InputReader, MemberFlagsFollowTheWriterSegmentRecords)
{
    constexpr int16_t Marked = 5, Pinned = 4, RestrainedXY = 3;
    struct Case
    {
        const char *what;
        int segment; // index in the model part, -1 none
        int16_t condition;
        std::array<int, 4> flags; // bolts 2, 3, beams 4, 5
        std::vector<int> flagged;
    } cases[] = {
        {"nothing marked", -1, 0, {2, 2, 2, 2}, {}},
        {"first wire marked", 1, Marked, {1, 2, 2, 2}, {2}},
        {"second wire marked", 3, Marked, {2, 1, 2, 2}, {3}},
        {"beam marked", 5, Marked, {2, 2, 1, 1}, {4}},
        {"pinned beam is not marked", 5, Pinned, {2, 2, 2, 2}, {}},
        {"restrained wire is not marked", 1, RestrainedXY, {2, 2, 2, 2}, {}},
        {"a marked boundary names no member", 0, Marked, {2, 2, 2, 2}, {}},
    };
    for (const Case &c : cases) {
        SolverInputBuilder b = memberModel();
        // The index counts every segment, boundaries included: 1 and 3 are the wires and 5 is the
        // beam.
        if (c.segment >= 0)
            b.steps[0].segments[static_cast<std::size_t>(c.segment)].condition = c.condition;
        const Loaded l = load(b);
        EXPECT_GE(l.input.memberGroupOffset, 0) << c.what;
        for (int e = 2; e <= 5; ++e)
            EXPECT_EQ(l.model.elements(e).memberFlag(), c.flags[static_cast<std::size_t>(e - 2)])
                << c.what << ", element " << e;
        EXPECT_EQ(l.input.flaggedGroups, c.flagged) << c.what;
    }
}

// The beam segment is marked, but with reference step 1 the step does not follow it, and a new
// reader has no groups from earlier steps. The section is therefore not even located, and all
// flags keep the value 2.
TEST(InputReader, MemberGroupsAreOnlyReadAfterTheReferenceStep)
{
    SolverInputBuilder b = memberModel();
    b.steps[0].segments[5].condition = 5;
    b.steps[0].referenceStep = 1.0f;
    const Loaded l = load(b);
    EXPECT_LT(l.input.memberGroupOffset, 0);
    EXPECT_TRUE(l.input.flaggedGroups.empty());
    for (int e = 2; e <= 5; ++e)
        EXPECT_EQ(l.model.elements(e).memberFlag(), 2) << e;
}

TEST(InputReader, LoadSectionsEndWhereTheLoadReaderEndsThem)
{
    // Terminators with stray values: both readers must stop at the first node 0 or they would
    // disagree on where the member groups start.
    std::vector<std::uint8_t> b(4, 0);
    const auto i2 = [&](int16_t v) {
        b.push_back(static_cast<std::uint8_t>(v & 0xff));
        b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
    };
    const auto r4 = [&](float v) {
        std::array<std::byte, 4> x{};
        writeLeFloat(x, 0, v);
        for (std::byte c : x)
            b.push_back(static_cast<std::uint8_t>(c));
    };
    struct Case
    {
        const char *what;
        float nodalEndValue, edgeEndValue;
    } cases[] = {
        {"all-zero terminators", 0.0f, 0.0f},
        {"values on the nodal terminator", 2.5f, 0.0f},
        {"values on the edge terminator", 0.0f, -1.0f},
    };
    for (const Case &c : cases) {
        // Four bytes of padding make the sections start at offset 4, so both readers have to
        // honour the offset they are given.
        b.assign(4, 0);
        i2(3), r4(1.0f), r4(2.0f);
        i2(0), r4(c.nodalEndValue), r4(0.0f);
        i2(1), i2(2), i2(3);
        for (int k = 0; k < 6; ++k)
            r4(1.0f);
        i2(0), i2(0), i2(0);
        for (int k = 0; k < 6; ++k)
            r4(c.edgeEndValue);
        // One more item with node 0 but nonzero values. A reader that went past the edge
        // terminator would run into it and could not return the right end.
        i2(0), i2(0), i2(0);
        for (int k = 0; k < 6; ++k)
            r4(9.0f); // what follows the sections
        StepLoads loads;
        std::size_t end = 0;
        // The load reader's own end offset is the expected value, so the test ties the two readers
        // to each other and not to a fixed number.
        ASSERT_TRUE(readStepLoads(b, 4, loads, &end)) << c.what;
        EXPECT_EQ(loads.nodal.size(), 1u) << c.what;
        EXPECT_EQ(loads.edges.size(), 1u) << c.what;

        TempDir dir;
        {
            std::ofstream f(dir.file("s.DAT"), std::ios::binary);
            f.write(reinterpret_cast<const char *>(b.data()), std::streamsize(b.size()));
        }
        // Stays unopened: skpsec works on the data file alone, and the constructor only needs an
        // object to refer to.
        RecordFile mesh;
        ByteStream data;
        ASSERT_TRUE(data.open(dir.file("s.DAT"), false));
        Queries q;
        std::ostringstream out;
        Console console(out);
        InputReader reader(mesh, data, q, console);
        EXPECT_EQ(reader.skpsec(4), int64_t(end)) << c.what;
    }
}

// The digits are read up to the first blank, so 12 34 gives 12. 4294967295 is the largest 32-bit
// unsigned value and would not fit a signed 32-bit result.
TEST(ControllerLink, WindowHandleField)
{
    EXPECT_EQ(GETHWND("1234 "), 1234u);
    EXPECT_EQ(GETHWND("65535"), 65535u);
    EXPECT_EQ(GETHWND("4294967295"), 4294967295u); // ten digits, no blank
    EXPECT_EQ(GETHWND("12 34"), 12u);
    EXPECT_EQ(GETHWND(""), 0u);
}

} // namespace
} // namespace kx::solver::io
