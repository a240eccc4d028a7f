// A two-step excavation saved by the pre-processor solves through Solver to the 1-D closed forms.
//
// The example is a confined column (rollers on the sides, base fixed in y) of two layers: gravity
// settles it in step 1; step 2 removes the upper layer, and its release at the surface nodes is
// the removed overburden as a uniform pressure, so the lower layer rebounds from zero
// displacements by that pressure times the step's release ratio.

#include "model/file/example_models.h"
#include "model/file/model_file.h"
#include "pre/mesh/testing/result_displacements.h"
#include "pre/mesh/testing/solver_run.h"

#include "library/host/scripted_host.h"
#include "solver/io/input_reader.h"
#include "solver/io/record_file.h"
#include "solver/io/solver_error.h"
#include "solver/protocol/solver_protocol.h"
#include "solver/testing/fake_controller.h"
#include "solver/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>

namespace kx::mesh {
namespace {

using solver::testing::TempDir;
namespace protocol = solver::protocol;

const std::string kBase = testing::kWorkBase;
// The controller answers result version 1: 44-byte result records.
constexpr int kRecordLength = 44;
// Eight-node elements with linear stress represent both 1-D solutions exactly; what remains is
// the 4-byte storage of coordinates, stresses and displacements.
constexpr double kClosedFormRelTol = 1e-4;
// Two runs of the same model differing only in the release ratio: the load, and so the answer,
// scales exactly up to float rounding.
constexpr double kRatioRelTol = 1e-5;
// Coordinates are whole or half metres stored as floats.
constexpr double kCoordTol = 1e-6;

// The constants of the one material of the example, and the height of the column.
struct Column
{
    double e = 0, nu = 0, gamma = 0;
    double height = 0; // top of the model in step 1
    double lower = 0;  // top of the lower layer (the excavation surface)

    // Constrained modulus of plane-strain 1-D compression.
    double constrainedModulus() const { return e * (1 - nu) / ((1 + nu) * (1 - 2 * nu)); }
    // Step 1: gravity alone, base fixed, sides on rollers: u_y(y) = -gamma (H y - y^2 / 2) / M.
    double settlement(double y) const
    {
        return -gamma * (height * y - y * y / 2) / constrainedModulus();
    }
    // Step 2: the overburden gamma (H - h) taken off the lower layer, `ratio` of it released:
    // u_y(y) = ratio gamma (H - h) y / M. (The surface nodes get the stresses of the remaining
    // element less its own weight there, which is what the upper layer pressed on it.)
    double rebound(double y, double ratio) const
    {
        return ratio * gamma * (height - lower) * y / constrainedModulus();
    }
};

struct Node
{
    double x, y;
};

std::vector<Node> nodesOf(model::ModelData &st)
{
    std::vector<Node> n;
    for (int i = 0; i < st.nodeCount; ++i)
        n.push_back({st.nodeX(i), st.nodeY(i)});
    return n;
}

// The end of the solver's console output, to say why a run failed.
std::string readTextForFailure(const std::string &path)
{
    std::ifstream in(path);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    constexpr std::size_t kShown = 3000;
    return text.size() > kShown ? text.substr(text.size() - kShown) : text;
}

// What the two steps of the example look like to the test.
struct Written
{
    Column column;
    std::vector<Node> step1, step2;
};

// Saves one step of the example into the model file as the program does: step 1 as a new file,
// a later step into the existing one.
void saveStep(model::ModelData &st, const std::string &model, int step, float releasePercent)
{
    model::file::buildExcavationStep(st, step, releasePercent);
    st.Doc.path = model;
    st.Doc.hasFile = step == 1 ? 0 : 1;
    model::file::WriteOptions o;
    o.view = model::file::exampleView();
    o.create = step == 1;
    const model::file::WriteResult r = model::file::writeModelFile(st, model, o);
    EXPECT_TRUE(r.ok) << "step " << step << ": " << r.message;
    EXPECT_EQ(st.ProblemType, 1) << "the closed forms are those of plane strain";
    EXPECT_EQ(st.materialCount, 1);
}

// Copies the solver input out of the model file into the work folder, as the controllers do
// before a run.
void copyInput(const std::string &model, const TempDir &dir)
{
    EXPECT_TRUE(testing::copySolverInput(model, dir));
}

// Saves both steps (as the program and the example generator do) and copies the input out.
Written writeExcavation(const TempDir &dir, float releasePercent)
{
    Written w;
    const std::string model = dir.file("excavation.pmxl");
    model::ModelData st;
    for (int step : {1, 2}) {
        saveStep(st, model, step, releasePercent);
        (step == 1 ? w.step1 : w.step2) = nodesOf(st);
    }
    w.column.e = st.Material(0, 0);
    w.column.nu = st.Material(0, 1);
    w.column.gamma = st.Material(0, 3);
    const auto top = [](const std::vector<Node> &n) {
        double y = 0;
        for (const Node &p : n)
            y = std::max(y, p.y);
        return y;
    };
    w.column.height = top(w.step1);
    w.column.lower = top(w.step2);
    copyInput(model, dir);
    return w;
}

class Queries final : public solver::io::ControllerQueries
{
public:
    bool extendedValue(int32_t, bool) override { return false; }
    int16_t fileVersion() override { return 7; }
};

// One step of the copied input as the solver's reader sees it.
struct StepView
{
    solver::StepRecord record;
    solver::io::StepInput input;
    solver::SolverModel model;
    std::set<int> openNodes; // the step's boundary-node list
};

std::optional<StepView> readStep(const TempDir &dir, int step)
{
    solver::io::RecordFile mesh;
    solver::io::ByteStream data;
    if (!mesh.open(dir.file(kBase + ".MSH"), 40, false) ||
        !data.open(dir.file(kBase + ".DAT"), false))
        return std::nullopt;
    Queries q;
    std::ostringstream out;
    solver::Console console(out);
    solver::io::InputReader reader(mesh, data, q, console);
    StepView v;
    try {
        // The run control reads every step in turn; the reference-step test looks at NSTEP.
        for (int n = 1; n <= step; ++n) {
            reader.gsi(n, v.record);
            v.record.w[0] = n;
            v.input = reader.indata(v.record, v.model);
        }
    } catch (const solver::RunEnd &e) {
        ADD_FAILURE() << "step " << step << ": the reader ended the run with code " << e.code();
        return std::nullopt;
    }
    for (int i = 0; i < v.input.nopen; ++i) {
        std::byte rec[40] = {};
        if (!mesh.read(v.record.openNodeBase() + 1 + i / 20, rec))
            return std::nullopt;
        v.openNodes.insert(readLeInt16(rec, 2 * static_cast<std::size_t>(i % 20)));
    }
    return v;
}

// What the solver needs from the writer to release the excavation: the excavated step refers to
// step 1, carries the release flag and the step's own ratio (not the default 100), lists the
// surface nodes and marks the remaining element that touches them.
TEST(ExcavationInput, SecondStepCarriesItsReleaseForTheSolver)
{
    for (float percent : {100.0f, 50.0f, 40.0f}) {
        SCOPED_TRACE(::testing::Message() << "release " << percent << " %");
        ScriptedHost host;
        HostScope scope(host);
        TempDir dir;
        const Written w = writeExcavation(dir, percent);
        if (::testing::Test::HasFailure())
            return;

        const std::optional<StepView> s1 = readStep(dir, 1);
        ASSERT_TRUE(s1.has_value());
        EXPECT_EQ(s1->record.releaseFlag(), 0);
        EXPECT_EQ(s1->input.nopen, 0);
        EXPECT_EQ(s1->model.nelem, 2);
        EXPECT_EQ(s1->model.npoin, int(w.step1.size()));
        for (int e = 1; e <= s1->model.nelem; ++e)
            EXPECT_GT(s1->model.elements(e).words[8], 0) << "element " << e;

        const std::optional<StepView> s2 = readStep(dir, 2);
        ASSERT_TRUE(s2.has_value());
        EXPECT_EQ(s2->record.referenceStep(), 1);
        EXPECT_GE(s2->record.releaseFlag(), 1);
        EXPECT_FLOAT_EQ(float(s2->input.releaseRatio), percent);
        EXPECT_EQ(s2->model.nelem, 1);
        EXPECT_EQ(s2->model.npoin, int(w.step2.size()));
        std::set<int> surface;
        for (std::size_t i = 0; i < w.step2.size(); ++i)
            if (std::abs(w.step2[i].y - w.column.lower) < kCoordTol)
                surface.insert(int(i) + 1);
        EXPECT_EQ(surface.size(), 3u);
        EXPECT_EQ(s2->openNodes, surface);
        EXPECT_LT(s2->model.elements(1).words[8], 0) << "the element under the surface";
        EXPECT_EQ(s2->model.elements(1).words[0], 1) << "an element kept, not placed";
    }
}

using Displacements = std::vector<std::array<double, 2>>;

struct Solved
{
    std::optional<Displacements> step1, step2;
    int announcedSteps = 0; // steps the run told the controller it would solve
};

// Runs the Solver program on the copied input with a controller and reads both steps back.
Solved solve(const TempDir &dir, const Written &w)
{
    Solved out;
    solver::testing::IpcFakeController controller;
    EXPECT_TRUE(controller.bind());
    EXPECT_EQ(testing::runSolver(dir, std::to_string(controller.handle())), 0);
    EXPECT_TRUE(controller.logic().succeeded()) << "no success message";
    const auto errors = controller.logic().errors();
    EXPECT_TRUE(errors.empty()) << "first error " << (errors.empty() ? 0 : errors.front());
    for (const auto &m : controller.logic().messages())
        if (m.msg == protocol::WM_SOLV_SETSTEPS)
            out.announcedSteps = m.wParam;
    for (int step : {1, 2})
        EXPECT_EQ(testing::meshStepStatus(dir.file(kBase + ".MSH"), step), 1)
            << "step " << step << " not marked converged";
    const std::string rst = dir.file(kBase + ".RST");
    out.step1 = testing::readStepDisplacements(rst, kRecordLength, 1, int(w.step1.size()));
    out.step2 = testing::readStepDisplacements(rst, kRecordLength, 2, int(w.step2.size()));
    EXPECT_TRUE(out.step1.has_value()) << "step 1 missing from the result file";
    EXPECT_TRUE(out.step2.has_value()) << "step 2 missing from the result file";
    return out;
}

TEST(ExcavationEndToEnd, LowerLayerReboundsByTheReleasedOverburden)
{
    struct Run
    {
        float percent;
        Written written;
        Solved solved;
    } runs[] = {{100.0f, {}, {}}, {50.0f, {}, {}}};

    for (Run &r : runs) {
        SCOPED_TRACE(::testing::Message() << "release " << r.percent << " %");
        ScriptedHost host;
        HostScope scope(host);
        TempDir dir;
        r.written = writeExcavation(dir, r.percent);
        if (::testing::Test::HasFailure())
            return;
        r.solved = solve(dir, r.written);
        ASSERT_TRUE(r.solved.step1.has_value()) << readTextForFailure(dir.file("console.txt"));
        EXPECT_EQ(r.solved.announcedSteps, 2);

        const Column &c = r.written.column;
        // Step 1: the whole column settles under its weight; nothing moves sideways.
        const double topSettlement = c.settlement(c.height);
        ASSERT_LT(topSettlement, 0.0);
        const double tol1 = kClosedFormRelTol * std::abs(topSettlement);
        for (std::size_t i = 0; i < r.written.step1.size(); ++i) {
            const Node &n = r.written.step1[i];
            EXPECT_NEAR((*r.solved.step1)[i][0], 0.0, tol1) << "step 1, node " << i + 1;
            EXPECT_NEAR((*r.solved.step1)[i][1], c.settlement(n.y), tol1)
                << "step 1, node " << i + 1 << " at y = " << n.y;
        }
        // Step 2 starts from zero: its displacements are the rebound alone.
        ASSERT_TRUE(r.solved.step2.has_value()) << readTextForFailure(dir.file("console.txt"));
        const double ratio = r.percent / 100.0;
        const double topRebound = c.rebound(c.lower, ratio);
        const double tol2 = kClosedFormRelTol * topRebound;
        for (std::size_t i = 0; i < r.written.step2.size(); ++i) {
            const Node &n = r.written.step2[i];
            EXPECT_NEAR((*r.solved.step2)[i][0], 0.0, tol2) << "step 2, node " << i + 1;
            EXPECT_NEAR((*r.solved.step2)[i][1], c.rebound(n.y, ratio), tol2)
                << "step 2, node " << i + 1 << " at y = " << n.y;
        }
    }

    // Half the ratio, half the rebound, node by node.
    const Displacements &full = *runs[0].solved.step2;
    const Displacements &half = *runs[1].solved.step2;
    const double scale = std::abs(runs[0].written.column.rebound(runs[0].written.column.lower, 1));
    for (std::size_t i = 0; i < full.size(); ++i)
        for (int d = 0; d < 2; ++d)
            EXPECT_NEAR(half[i][std::size_t(d)], 0.5 * full[i][std::size_t(d)],
                        kRatioRelTol * scale)
                << "node " << i + 1 << ", direction " << d;
}

// The usual second pass of an excavation study: after a full run the engineer changes the release
// ratio of step 2 only and saves that step. The next run starts at step 2, takes the stresses of
// step 1 from the result file of the earlier run, and leaves step 1's results as they were.
TEST(ExcavationEndToEnd, RerunOfTheSecondStepAloneReleasesFromStoredStresses)
{
    ScriptedHost host;
    HostScope scope(host);
    TempDir dir;
    const Written w = writeExcavation(dir, 100.0f);
    if (::testing::Test::HasFailure())
        return;
    const Solved first = solve(dir, w);
    ASSERT_TRUE(first.step1 && first.step2) << readTextForFailure(dir.file("console.txt"));

    // The controller copies the solved mesh file back into the model file after a run; only
    // the status words differ from what was saved, so they stand in for that copy here.
    const std::string model = dir.file("excavation.pmxl");
    model::ModelData st;
    saveStep(st, model, 2, 50.0f);
    copyInput(model, dir);
    if (::testing::Test::HasFailure())
        return;
    {
        std::fstream msh(dir.file(kBase + ".MSH"), std::ios::in | std::ios::out | std::ios::binary);
        constexpr std::streamoff kStep1Status = 40 * 1 + 16;
        const std::int32_t converged = 1; // little-endian host, as the file
        msh.seekp(kStep1Status);
        msh.write(reinterpret_cast<const char *>(&converged), sizeof converged);
        ASSERT_TRUE(msh.good());
    }
    ASSERT_EQ(testing::meshStepStatus(dir.file(kBase + ".MSH"), 2), 0) << "step 2 not saved anew";

    const Solved second = solve(dir, w);
    ASSERT_TRUE(second.step1 && second.step2) << readTextForFailure(dir.file("console.txt"));
    EXPECT_EQ(second.announcedSteps, 1) << "the run did not start at step 2";
    for (std::size_t i = 0; i < w.step1.size(); ++i)
        for (std::size_t d = 0; d < 2; ++d)
            EXPECT_EQ((*second.step1)[i][d], (*first.step1)[i][d]) << "step 1, node " << i + 1;
    const Column &c = w.column;
    const double tol = kClosedFormRelTol * c.rebound(c.lower, 0.5);
    for (std::size_t i = 0; i < w.step2.size(); ++i) {
        EXPECT_NEAR((*second.step2)[i][0], 0.0, tol) << "node " << i + 1;
        EXPECT_NEAR((*second.step2)[i][1], c.rebound(w.step2[i].y, 0.5), tol)
            << "node " << i + 1 << " at y = " << w.step2[i].y;
    }
}

} // namespace
} // namespace kx::mesh
