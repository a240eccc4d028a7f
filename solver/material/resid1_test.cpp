// The stress update over the result file keeps each point's state in its own record and gives
// the same stresses and out-of-balance forces as the update of the same points in memory.

#include "solver/material/resid1.h"

#include "platform/formats/little_endian.h"
#include "solver/equations/assembly.h"
#include "solver/equations/equation_numbering.h"
#include "solver/testing/temp_dir.h"
#include "solver/update/test_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace kx::solver {
namespace {

constexpr double kFloatTol = 1e-5; // records hold 4-byte floats; relative to the largest value

TEST(Resid1, FileRecordsFollowTheInMemoryUpdate)
{
    testing::GridMesh g = testing::buildGrid(
        2, 1, [](double s, double t) { return std::make_pair(2.0 * s, t); }, testing::Cells::Quads,
        true, 0.0, ntype::PlaneStrain, 1.0e4, 0.3);
    SolverModel &m = g.model;
    m.nstre = 3;
    m.yieldCriterion = criterion::MohrCoulomb;
    m.materials(1).v(5) = 1.0;
    m.materials(1).v(6) = 30.0;
    m.materials(1).v(7) = -1.0;
    // Free equations everywhere, and a simple shear u = 0.004 y.
    int neq = 0;
    for (int n = 1; n <= m.npoin; ++n) {
        m.dof(1, n) = ++neq;
        m.dof(2, n) = ++neq;
        m.dof(3, n) = 0;
    }
    Mat1<double> du(2, m.npoin);
    for (int n = 1; n <= m.npoin; ++n)
        du(1, n) = 0.004 * m.coord(2, n);
    Vec1<double> solution(neq);

    testing::TempDir dir;
    io::RecordFile rst;
    ASSERT_TRUE(rst.open(dir.file("r.RST"), 44));
    Resid1Input in;
    in.readFlag = 0;
    in.initialStress = {-10.0, -10.0, 0.0, -10.0};
    in.ctx.firstStep = true;
    in.increment = &du;
    in.solution = &solution;
    in.firstRecord = 5;
    Vec1<double> residual(neq);
    std::vector<int> flags;
    bool reform = false;
    ASSERT_TRUE(RESID1(m, rst, in, residual, flags, reform).ok());
    // A second pass reads the first one's records.
    in.readFlag = 1;
    ASSERT_TRUE(RESID1(m, rst, in, residual, flags, reform).ok());

    // The same two passes in memory.
    SolverModel mm = m;
    Vec1<double> expected(neq);
    int32_t r = in.firstRecord;
    for (int e = 1; e <= m.nelem; ++e) {
        std::vector<PointState> pts(4);
        for (PointState &p : pts)
            p.stress = in.initialStress;
        ElementForces f{};
        int flag = 0;
        ASSERT_TRUE(updateContinuumElement(mm, e, du, pts, in.ctx, f, flag).ok());
        ASSERT_TRUE(updateContinuumElement(mm, e, du, pts, in.ctx, f, flag).ok());
        EXPECT_EQ(flags[static_cast<std::size_t>(e)], flag);
        for (const PointState &p : pts) {
            std::array<std::byte, 44> rec{};
            ASSERT_TRUE(rst.read(++r, rec));
            EXPECT_EQ(readLeInt32(rec, 0), p.state);
            for (std::size_t i = 0; i < 4; ++i)
                EXPECT_NEAR(readLeFloat(rec, 8 + 4 * i), p.stress[i], kFloatTol * 100.0);
        }
        ElementDofs dofs;
        elementDofs(mm, mm.elements(e), dofs);
        for (int a = 0; a < dofs.ndof; ++a)
            expected(dofs.eqs[static_cast<std::size_t>(a)]) += f[static_cast<std::size_t>(a)];
    }
    double fmax = 0.0;
    for (int i = 1; i <= neq; ++i)
        fmax = std::max(fmax, std::fabs(expected(i)));
    ASSERT_GT(fmax, 0.0); // the shear drives the points past yield
    for (int i = 1; i <= neq; ++i)
        EXPECT_NEAR(residual(i), expected(i), kFloatTol * fmax);
    rst.close(true);
}

// The end code of a stress update that reads the stored records of an empty result file.
int updateWithoutRecords(SolverModel &m)
{
    Mat1<double> du(2, m.npoin);
    Vec1<double> solution(2 * m.npoin), residual(2 * m.npoin);
    testing::TempDir dir;
    io::RecordFile rst;
    if (!rst.open(dir.file("r.RST"), 40))
        return -1;
    Resid1Input in;
    in.readFlag = 1;
    in.increment = &du;
    in.solution = &solution;
    std::vector<int> flags;
    bool reform = false;
    const int code = RESID1(m, rst, in, residual, flags, reform).code;
    rst.close(true);
    return code;
}

TEST(Resid1, MissingRecordIsAReadError)
{
    testing::GridMesh g = testing::buildGrid(
        1, 1, [](double s, double t) { return std::make_pair(s, t); }, testing::Cells::Quads, true,
        0.0, ntype::PlaneStrain, 1.0e4, 0.3);
    g.model.nstre = 3;
    EXPECT_EQ(updateWithoutRecords(g.model), 143);
}

// One member element alone on nodes 1 to `nodes`, laid along y = 0 (a joint's facing side on
// y = 0.1), with its property set.
SolverModel memberAlone(int type, int nodes)
{
    SolverModel m;
    m.ntype = ntype::PlaneStrain;
    m.nstre = 3;
    m.resizeNodes(nodes);
    for (int n = 1; n <= nodes; ++n) {
        m.coord(1, n) = (n - 1) % 3;
        m.coord(2, n) = n > 3 ? 0.1 : 0.0;
    }
    m.resizeElements(1);
    for (int k = 1; k <= nodes; ++k)
        m.elements(1).word(k) = static_cast<int16_t>(k);
    m.elements(1).word(9) = 1;
    m.elements(1).word(10) = static_cast<int16_t>(type);
    m.materials.assign(1);
    m.materials(1).v(1) = 100.0;
    m.materials(1).v(2) = 0.3;
    m.bolts.assign(1);
    m.bolts(1).values = {1000.0, 0.1};
    m.joints.assign(1);
    m.joints(1).values = {1.0, 30.0, 20.0, 0.0, 0.1, 0.0, 0.0};
    int neq = 0;
    EQNUM(m.dof, neq, m.npoin);
    return m;
}

// A member's own update names itself when its stored record cannot be read.
TEST(Resid1, AMissingMemberRecordIsItsOwnReadError)
{
    struct Case
    {
        const char *kind;
        int type;
        int nodes;
        int code;
    } cases[] = {
        {"bolt", etype::Bolt, 3, 128},
        {"joint", etype::Joint, 6, 125},
    };
    for (const Case &c : cases) {
        SolverModel m = memberAlone(c.type, c.nodes);
        EXPECT_EQ(updateWithoutRecords(m), c.code) << c.kind;
    }
}

// The element-state file (the state at the start of the increment) is read point by point from
// its first record, the element's own code naming a record it does not hold. Its values are not
// used: zero records serve.
TEST(Resid1, EveryPointsElementStateRecordIsReadAsItsElementsCheck)
{
    struct Case
    {
        const char *name;
        int type;
        int nodes;
        int points;
        int stateRecords;
        int code;
    } cases[] = {
        {"continuum with every record", etype::Quad8, 8, 4, 4, 0},
        {"continuum without its last record", etype::Quad8, 8, 4, 3, 142},
        {"beam without its record", etype::Beam, 2, 1, 0, 142},
        {"bolt without its second record", etype::Bolt, 3, 2, 1, 129},
        {"joint without its second record", etype::Joint, 6, 2, 1, 126},
        {"joint with both records", etype::Joint, 6, 2, 2, 0},
    };
    for (const Case &c : cases) {
        SolverModel m;
        if (c.type == etype::Quad8) {
            m = testing::buildGrid(
                    1, 1, [](double s, double t) { return std::make_pair(s, t); },
                    testing::Cells::Quads, true, 0.0, ntype::PlaneStrain, 1.0e4, 0.3)
                    .model;
            m.nstre = 3;
        } else {
            m = memberAlone(c.type, c.nodes);
        }
        testing::TempDir dir;
        io::RecordFile rst, state;
        ASSERT_TRUE(rst.open(dir.file("r.RST"), 44));
        ASSERT_TRUE(state.open(dir.file("r.005"), 40));
        const std::array<std::byte, 44> zero{};
        const int32_t first = 5; // the step's stress block starts after record 5
        for (int32_t r = 1; r <= first + c.points; ++r)
            ASSERT_TRUE(rst.write(r, zero));
        for (int32_t r = 1; r <= c.stateRecords; ++r)
            ASSERT_TRUE(state.write(r, std::span(zero).first(40)));
        Mat1<double> du(2, m.npoin);
        Vec1<double> solution(3 * m.npoin), residual(3 * m.npoin);
        Resid1Input in;
        in.readFlag = 1;
        in.stateFlag = 1;
        in.state = &state;
        in.increment = &du;
        in.solution = &solution;
        in.firstRecord = first;
        std::vector<int> flags;
        bool reform = false;
        EXPECT_EQ(RESID1(m, rst, in, residual, flags, reform).code, c.code) << c.name;
    }
}

} // namespace
} // namespace kx::solver
