// The solver finds the wire and beam members in the segment records exactly as the
// pre-processor's solver-input writer lays them out, and releases the marked ones.

#include "model/file/example_models.h"
#include "model/solver_input/prefout.h"
#include "platform/formats/byte_cursor.h"

#include "library/host/scripted_host.h"
#include "solver/io/input_reader.h"
#include "solver/io/solver_error.h"
#include "solver/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace kx::mesh {
namespace {

using solver::testing::TempDir;

// Both answers are constants. The 7 must stay the same number as the last argument of
// WriteSolverInput in writeAndRead, so that writer and reader work to one layout.
class Queries final : public solver::io::ControllerQueries
{
public:
    bool extendedValue(int32_t, bool) override { return false; }
    int16_t fileVersion() override { return 7; }
};

// The stream is closed when the function returns, so the bytes are on disk before writeAndRead
// opens the same path for reading.
void saveBytes(const std::string &path, const kx::Bytes &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

// Holds what the reader produced by value, so it stays usable after the reader and the temporary
// files of writeAndRead are gone.
struct Read
{
    solver::SolverModel model;
    solver::io::StepInput input;
};

// Writes step 1 of the store and reads it as the step that follows the excavation's reference
// step (as step 2 of a construction sequence is read): the member groups are then looked up.
Read writeAndRead(model::ModelData &st)
{
    kx::Bytes dat, msh;
    // EXPECT is used here and below because the ASSERT macros need a function returning void. A
    // failure is recorded and the function goes on.
    const model::SolverInputResult r = model::WriteSolverInput(
        st, model::loads::splitLoads(st), dat, msh, model::file::exampleView(), 7);
    EXPECT_TRUE(r.ok) << r.message;
    // Reference step word of step 1 (record 21, word 4) := 0.
    constexpr std::size_t kReferenceStepAt = 21 * 40 + 4 * 4;
    // With 40-byte records and 4-byte words, both counted from 0, the patched word lies at byte 21
    // * 40 + 4 * 4 = 856. It has to be patched before the bytes are saved.
    const float zero = 0.0f;
    std::memcpy(msh.data() + kReferenceStepAt, &zero, sizeof zero);

    // Declared before the two input files, so it is destroyed after them and the files are closed
    // by the time the directory goes.
    TempDir dir;
    saveBytes(dir.file("s.DAT"), dat);
    saveBytes(dir.file("s.MSH"), msh);
    solver::io::RecordFile meshFile;
    solver::io::ByteStream dataFile;
    EXPECT_TRUE(meshFile.open(dir.file("s.MSH"), 40, false));
    EXPECT_TRUE(dataFile.open(dir.file("s.DAT"), false));
    Queries q;
    std::ostringstream out;
    solver::Console console(out);
    solver::io::InputReader reader(meshFile, dataFile, q, console);
    solver::StepRecord step;
    Read result;
    try {
        // gsi has to run first: it fills the step record that indata then takes.
        reader.gsi(1, step);
        result.input = reader.indata(step, result.model);
    } catch (const solver::RunEnd &e) {
        ADD_FAILURE() << "run ended with code " << e.code();
    }
    return result;
}

// Each case puts one member on the first segment of the square model. Elements of that member
// carry flag 2 when unmarked and 1 when marked, and a marked member's number is listed in
// flaggedGroups.
TEST(MemberGroupsEndToEnd, WrittenMembersAreFoundAndMarkedOnesReleased)
{
    struct Case
    {
        const char *what;
        std::uint16_t kindFlag;
        int elementType;
        bool marked;
        int expectedFlag;
    } cases[] = {
        {"beam", model::segflag::Beam, 6, false, 2},
        {"marked beam", model::segflag::Beam, 6, true, 1},
        {"wire", model::segflag::Wire, 4, false, 2},
        {"marked wire", model::segflag::Wire, 4, true, 1},
    };
    for (const Case &c : cases) {
        ScriptedHost host;
        HostScope scope(host);
        model::ModelData st;
        model::file::buildSquareModel(st, true, 1.0, true);
        model::segment &s = st.SegmentTable[0];
        // Or-ed in, so the flags the example model already gave the segment are kept.
        s.flags |= c.kindFlag;
        if (c.marked)
            s.flags |= model::segflag::Marked;
        s.memberNumber = 2;
        s.memberSet = 1;
        st.beamSetCount = 1;
        // Both set tables get one entry, so memberSet 1 has data whether the case is a wire or a
        // beam.
        st.BeamSetTable[0] = {2.0e5f, 1.0e-3f, 1.0e-2f, 0.2f, 1.0e-2f};
        st.wireSetCount = 1;
        st.WireSetTable[0] = {2.0e5f, 0.05f};
        const Read r = writeAndRead(st);
        int members = 0;
        for (int e = 1; e <= r.model.nelem; ++e) {
            if (r.model.elements(e).type() != c.elementType)
                continue;
            ++members;
            EXPECT_EQ(r.model.elements(e).memberFlag(), c.expectedFlag) << c.what << " " << e;
        }
        // Without this check a segment with no divisions would pass the count below with 0
        // members, and the flag test in the loop would never have run.
        EXPECT_GT(members, 0) << c.what;
        // A beam gives two elements per division and a wire one: 4 divisions make 8 elements of
        // type 6 or 4 of type 4.
        EXPECT_EQ(members, c.elementType == 6 ? 2 * s.divisionCount : s.divisionCount) << c.what;
        const std::vector<int> flagged = c.marked ? std::vector<int>{2} : std::vector<int>{};
        EXPECT_EQ(r.input.flaggedGroups, flagged) << c.what;
    }
}

} // namespace
} // namespace kx::mesh
