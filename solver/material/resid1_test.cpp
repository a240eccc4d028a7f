// The stress update over the result file keeps each point's state in its own record and gives
// the same stresses and out-of-balance forces as the update of the same points in memory.

#include "solver/material/resid1.h"

#include "platform/formats/little_endian.h"
#include "solver/equations/assembly.h"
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

TEST(Resid1, MissingRecordIsAReadError)
{
    testing::GridMesh g = testing::buildGrid(
        1, 1, [](double s, double t) { return std::make_pair(s, t); }, testing::Cells::Quads, true,
        0.0, ntype::PlaneStrain, 1.0e4, 0.3);
    g.model.nstre = 3;
    Mat1<double> du(2, g.model.npoin);
    Vec1<double> solution(1), residual(1);
    testing::TempDir dir;
    io::RecordFile rst;
    ASSERT_TRUE(rst.open(dir.file("r.RST"), 40));
    Resid1Input in;
    in.readFlag = 1;
    in.increment = &du;
    in.solution = &solution;
    std::vector<int> flags;
    bool reform = false;
    EXPECT_EQ(RESID1(g.model, rst, in, residual, flags, reform).code, 143);
    rst.close(true);
}

} // namespace
} // namespace kx::solver
