// The result file keeps its record layout: step directory words, block placement, 40- and
// 44-byte records, the mesh status word, and beam member forces.

#include "platform/formats/little_endian.h"
#include "solver/io/result_file.h"
#include "solver/io/result_layout.h"
#include "solver/io/solver_error.h"
#include "solver/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kx::solver::io {
namespace {

namespace R = result_layout;
using testing::TempDir;

// A model of `quads` unit squares in a row (type 1) followed by `beams` beams along y = 0.
SolverModel rowModel(int quads, int beams)
{
    // Nodes are numbered column by column as bottom, top, side, and the mid nodes of the
    // horizontal edges follow after all columns. One quad gives bottom nodes 1 and 4, top nodes 2
    // and 5, side nodes 3 and 6, then 7 and 8, which matches 3 x 2 + 2 x 1 = 8.
    SolverModel m;
    const int cornerCols = quads + 1;
    m.resizeNodes(3 * cornerCols + 2 * quads);
    // Corners of row 0 and row 2, mid nodes: simple positions; only coordinates matter here.
    int n = 0;
    std::vector<int> bottom, top, midB, midT, midS;
    for (int i = 0; i <= quads; ++i) {
        bottom.push_back(++n);
        m.coord(1, n) = i, m.coord(2, n) = 0;
        top.push_back(++n);
        m.coord(1, n) = i, m.coord(2, n) = 1;
        midS.push_back(++n);
        m.coord(1, n) = i, m.coord(2, n) = 0.5;
    }
    for (int i = 0; i < quads; ++i) {
        midB.push_back(++n);
        m.coord(1, n) = i + 0.5, m.coord(2, n) = 0;
        midT.push_back(++n);
        m.coord(1, n) = i + 0.5, m.coord(2, n) = 1;
    }
    m.elements.assign(quads + beams);
    for (int i = 0; i < quads; ++i) {
        auto &w = m.elements(i + 1).words;
        const std::size_t k = static_cast<std::size_t>(i);
        // Corners run counterclockwise from the bottom left, then the mid nodes from the bottom
        // edge in the same sense. The last word is the element type, 1 here and 6 for the beams
        // below.
        w = {int16_t(bottom[k]),
             int16_t(bottom[k + 1]),
             int16_t(top[k + 1]),
             int16_t(top[k]),
             int16_t(midB[k]),
             int16_t(midS[k + 1]),
             int16_t(midT[k]),
             int16_t(midS[k]),
             1,
             1};
    }
    for (int j = 0; j < beams; ++j) {
        auto &w = m.elements(quads + j + 1).words;
        // Beams wrap round the bottom edges when there are more beams than quads, so a model with
        // beams needs at least one quad: with none, the remainder would divide by zero.
        const std::size_t k = static_cast<std::size_t>(j % quads);
        w = {int16_t(bottom[k]), int16_t(bottom[k + 1]), 0, 0, 0, 0, 0, 0, 1, 6};
    }
    m.nelem = quads + beams;
    m.materials.assign(1);
    m.materials(1).v(1) = 1000.0;
    m.materials(1).v(2) = 0.25;
    m.beams.assign(1);
    // The axial force check of the step-end test relies on E = 200 and area 3 from this list.
    m.beams(1).values = {200.0, 2.0, 3.0, 0.3, 3.0};
    return m;
}

StepRecord stepOne()
{
    // Only the step number is set. The record counts expected below vary with the model while this
    // record stays the same.
    StepRecord s;
    s.w[0] = 1;
    return s;
}

int32_t word(RecordFile &f, int32_t record, int w)
{
    // The buffer fits the longer of the two record lengths, and the span is cut to the file's own,
    // so one helper serves 40- and 44-byte files. EXPECT is used because ASSERT cannot return from
    // a function that has a value.
    std::byte rec[44] = {};
    EXPECT_TRUE(f.read(record, std::span(rec, static_cast<std::size_t>(f.recordLength()))));
    return readLeInt32(rec, 4 * static_cast<std::size_t>(w));
}

TEST(ResultFile, ElementTypeBlockRecordCounts)
{
    struct Case
    {
        // A 40-byte record holds 20 two-byte types and the block starts at record 43, so the last
        // record is 42 plus nelem / 20 rounded up: 40 elements end at 44, and the 41st opens 45.
        int nelem;
        int32_t lastRecord;
    } cases[] = {{1, 43}, {20, 43}, {40, 44}, {41, 45}};
    for (const Case &c : cases) {
        TempDir dir;
        RecordFile rst;
        ASSERT_TRUE(rst.open(dir.file("r.RST"), 40));
        const SolverModel m = rowModel(c.nelem, 0);
        TYPOUT(rst, stepOne(), m);
        // The entry of step n is record n + 1, so step 1 is read from record 2. Word 0 is the
        // base, the last record before the step's own blocks.
        EXPECT_EQ(word(rst, 2, 0), 42) << c.nelem;
        for (int w = 1; w <= 4; ++w)
            EXPECT_EQ(word(rst, 2, w), c.lastRecord) << c.nelem;
        // The last record holds the remaining types first; record 1 was never written.
        std::byte rec[40];
        ASSERT_TRUE(rst.read(c.lastRecord, rec));
        // The slot of the last element within its record: element 40 lands in slot 19, element 41
        // in slot 0 of the next record.
        EXPECT_EQ(readLeInt16(rec, 2 * std::size_t((c.nelem - 1) % 20)), 1);
        ASSERT_TRUE(rst.read(1, rec));
        EXPECT_EQ(readLeInt32(rec, 0), 0);
    }
}

TEST(ResultFile, DamagedStepBaseIsRefused)
{
    TempDir dir;
    RecordFile rst;
    ASSERT_TRUE(rst.open(dir.file("r.RST"), 40));
    StepRecord s;
    // The base of step 2 would be word 0 of record 3, which OUTPUT mode 2 of step 1 fills in. This
    // file is empty, so TYPOUT has nowhere to start and must end the run.
    s.w[0] = 2; // step 2 of a file whose step 1 never wrote the next base
    try {
        TYPOUT(rst, s, rowModel(1, 0));
        FAIL() << "no error";
    } catch (const RunEnd &e) {
        EXPECT_EQ(e.code(), 117);
    }
}

// One quad and one beam through a whole step end, in both record lengths.
TEST(ResultFile, StepEndLayoutIn40And44ByteRecords)
{
    for (int version : {0, 1}) {
        TempDir dir;
        const int recl = version > 0 ? 44 : 40;
        RecordFile rst, stn, msh;
        ASSERT_TRUE(rst.open(dir.file("r.RST"), recl));
        ASSERT_TRUE(stn.open(dir.file("r.STN"), 40));
        ASSERT_TRUE(msh.open(dir.file("r.MSH"), 40));
        std::byte dirRec[40] = {};
        // A marker in word 0 of the mesh entry: if the status were written by replacing the whole
        // record, the check for 41 at the end would fail.
        writeLeInt32(dirRec, 0, 41);
        ASSERT_TRUE(msh.write(2, dirRec));
        SolverModel m = rowModel(1, 1);
        const StepRecord s = stepOne();
        TYPOUT(rst, s, m); // record 43
        // Stress records as the stress update leaves them: 4 continuum points, 1 beam.
        std::byte rec[44] = {};
        // The type block takes record 43, so the quad's four points are 44 to 47 and the beam is
        // 48. Only the 24 state bytes are written, as six four-byte values. With the third stress
        // zero, 3 and 1 are already the principal values expected back.
        for (int32_t r = 44; r <= 47; ++r) {
            writeLeFloat(rec, R::ContStress, 3.0f);
            writeLeFloat(rec, R::ContStress + 4, 1.0f);
            writeLeFloat(rec, R::ContStress + 8, 0.0f);
            ASSERT_TRUE(rst.write(r, std::span(rec, 24)));
        }
        // Without clearing, the quad's stresses would be taken for end displacements of the beam.
        std::fill(std::begin(rec), std::end(rec), std::byte{0});
        writeLeFloat(rec, 12, 0.01f); // u2: pure stretch of the horizontal beam
        ASSERT_TRUE(rst.write(48, std::span(rec, 24)));
        Mat1<double> total(2, m.npoin);
        // OUTPUT mode 2 takes its strain block from this work file, so the file has to be filled
        // first.
        STNOUT(stn, 0, total, m);
        std::ostringstream out;
        Console console(out);
        OutputFiles files{rst, stn, msh};
        OUTPUT(1, s, 0, m, total, version, files, console);
        OUTPUT(2, s, 0, m, total, version, files, console);

        // 8 nodes -> 16 values -> 2 displacement records; 4 strain records.
        const ResultEntry expected = {42, 43, 43, 48, 50};
        // Each block starts where the one before it ends: types in 43, stresses 44 to 48,
        // displacements 49 and 50, strains 51 to 54. The last strain record, 54, is therefore the
        // base of step 2.
        for (int w = 0; w < 5; ++w)
            EXPECT_EQ(word(rst, 2, w), expected[static_cast<std::size_t>(w)]) << version;
        EXPECT_EQ(word(rst, 3, 0), 54) << version; // next step's base
        std::byte got[44] = {};
        ASSERT_TRUE(rst.read(44, std::span(got, static_cast<std::size_t>(recl))));
        EXPECT_FLOAT_EQ(readLeFloat(got, R::ContMajor), 3.0f);
        EXPECT_FLOAT_EQ(readLeFloat(got, R::ContMinor), 1.0f);
        ASSERT_TRUE(rst.read(48, std::span(got, static_cast<std::size_t>(recl))));
        // N = E A du / L = 200 x 3 x 0.01 / 1.
        EXPECT_NEAR(readLeFloat(got, R::BeamAxial), 6.0, 1e-5);
        // The beam runs from x = 0 to x = 1, so its output position is the midpoint.
        EXPECT_FLOAT_EQ(readLeFloat(got, R::BeamX), 0.5f);
        std::byte status[40];
        ASSERT_TRUE(msh.read(2, status));
        // Byte 16 is word 4 of the mesh entry, the step status. For a converged step its value
        // depends on the layout version.
        EXPECT_EQ(readLeInt32(status, 16), version > 0 ? 1 : -33);
        EXPECT_EQ(readLeInt32(status, 0), 41); // words 0 to 3 kept
        // The next base goes into a directory record near the front, so the file must still end at
        // the last strain record.
        EXPECT_EQ(rst.recordCount(), 54) << version;
    }
}

TEST(ResultFile, UnconvergedStepKeepsItsBlocksButStatusZero)
{
    TempDir dir;
    RecordFile rst, stn, msh;
    ASSERT_TRUE(rst.open(dir.file("r.RST"), 44));
    ASSERT_TRUE(stn.open(dir.file("r.STN"), 40));
    ASSERT_TRUE(msh.open(dir.file("r.MSH"), 40));
    std::byte dirRec[40] = {};
    ASSERT_TRUE(msh.write(2, dirRec));
    SolverModel m = rowModel(1, 0);
    TYPOUT(rst, stepOne(), m);
    Mat1<double> total(2, m.npoin);
    std::byte zero[24] = {};
    for (int32_t r = 44; r <= 47; ++r)
        ASSERT_TRUE(rst.write(r, zero));
    STNOUT(stn, 0, total, m);
    std::ostringstream out;
    Console console(out);
    // The third argument, nchek = 1, marks the step as not converged. The displacement block is
    // still expected, hence the check on word 4 of the result entry, but the mesh status must be
    // 0.
    OUTPUT(1, stepOne(), 1, m, total, 1, {rst, stn, msh}, console);
    OUTPUT(2, stepOne(), 1, m, total, 1, {rst, stn, msh}, console);
    std::byte status[40];
    ASSERT_TRUE(msh.read(2, status));
    EXPECT_EQ(readLeInt32(status, 16), 0);
    EXPECT_GT(word(rst, 2, 4), 0);
}

TEST(ResultFile, StepTwentyWritesTheBaseIntoRecord22)
{
    TempDir dir;
    RecordFile rst, stn, msh;
    ASSERT_TRUE(rst.open(dir.file("r.RST"), 40));
    ASSERT_TRUE(stn.open(dir.file("r.STN"), 40));
    ASSERT_TRUE(msh.open(dir.file("r.MSH"), 40));
    std::byte rec[40] = {};
    ASSERT_TRUE(msh.write(21, rec));
    writeLeInt32(rec, 0, 42);
    // No step 19 has run, so the base that it would have left for step 20 is put in by hand. Four
    // bytes are enough, since TYPOUT sets the other words of the entry. The mesh record is written
    // before this while the buffer is still all zero.
    ASSERT_TRUE(rst.write(21, std::span(rec, 4)));
    SolverModel m = rowModel(1, 0);
    StepRecord s;
    s.w[0] = 20;
    TYPOUT(rst, s, m);
    std::byte zero[24] = {};
    for (int32_t r = 44; r <= 47; ++r)
        ASSERT_TRUE(rst.write(r, zero));
    Mat1<double> total(2, m.npoin);
    STNOUT(stn, 0, total, m);
    std::ostringstream out;
    Console console(out);
    OUTPUT(1, s, 0, m, total, 0, {rst, stn, msh}, console);
    OUTPUT(2, s, 0, m, total, 0, {rst, stn, msh}, console);
    // Step 20 has its entry in record 21 and step 21 in record 22. Displacements end at 49 here
    // (47 plus 2 records), and the four strain records bring the next base to 53.
    EXPECT_EQ(word(rst, 22, 0), word(rst, 21, 4) + 4);
}

} // namespace
} // namespace kx::solver::io
