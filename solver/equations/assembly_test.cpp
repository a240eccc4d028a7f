// Assembly walks the stored stress-point records in element order and reads them only for
// models that need them.

#include "solver/equations/assembly.h"
#include "solver/equations/equation_numbering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kx::solver {
namespace {

// Logs the record numbers it is asked for and returns a default point state. The default failAt of
// -1 matches no record here, because the counters start at 10 and go up. A failing record is
// logged too.
class RecordingSource : public PointRecordSource
{
public:
    std::vector<int> records;
    int failAt = -1;
    bool read(int record, PointState &out) override
    {
        records.push_back(record);
        out = PointState{};
        return record != failAt;
    }
};

// One bolt (nodes 1-3) followed by one 8-node quadrilateral (nodes 4-11).
SolverModel boltThenQuad()
{
    SolverModel m;
    m.ntype = ntype::PlaneStrain;
    m.resizeNodes(11);
    // The bolt lies along y = 2, above the quadrilateral, and shares no node with it. The
    // quadrilateral lists its corners first and then its midside nodes, both counter-clockwise.
    const double xy[11][2] = {{0, 2}, {1, 2}, {2, 2},   {0, 0}, {2, 0},  {2, 1},
                              {0, 1}, {1, 0}, {2, 0.5}, {1, 1}, {0, 0.5}};
    for (int n = 1; n <= 11; ++n) {
        m.coord(1, n) = xy[n - 1][0];
        m.coord(2, n) = xy[n - 1][1];
    }
    m.resizeElements(2);
    const int bolt[3] = {1, 2, 3};
    for (int k = 1; k <= 3; ++k)
        m.elements(1).word(k) = static_cast<int16_t>(bolt[k - 1]);
    m.elements(1).word(8) = 2;
    m.elements(1).word(9) = 1;
    m.elements(1).word(10) = etype::Bolt;
    for (int k = 1; k <= 8; ++k)
        m.elements(2).word(k) = static_cast<int16_t>(3 + k);
    m.elements(2).word(9) = 1;
    m.elements(2).word(10) = etype::Quad8;
    m.materials.assign(1);
    m.materials(1).v(1) = 100.0;
    m.materials(1).v(2) = 0.3;
    m.materials(1).v(5) = 1.0;
    m.materials(1).v(6) = 30.0;
    m.bolts.assign(1);
    m.bolts(1).values = {1000.0, 0.1};
    int neq = 0;
    // The free x and y freedoms of 11 nodes give 22 equations, node by node: node 4 holds 7 and 8.
    EQNUM(m.dof, neq, m.npoin);
    return m;
}

TEST(Assembly, RecordCounterFollowsElementOrder)
{
    struct Case
    {
        int criterion;
        int readFlag;
        std::vector<int> expected;
    } cases[] = {
        {2, 1, {13, 14, 15, 16}}, // the quadrilateral's records follow the bolt's two
        {0, 1, {}},               // an elastic model never reads stored stresses
        {2, 0, {}},
    };
    for (const Case &c : cases) {
        SolverModel m = boltThenQuad();
        m.yieldCriterion = c.criterion;
        Skyline sky;
        int nad = 0;
        int neq = 0;
        // The count from EQNUM is local to boltThenQuad, so the highest equation number is looked
        // up again.
        for (int n = 1; n <= m.npoin; ++n)
            neq = std::max({neq, m.dof(1, n), m.dof(2, n)});
        PROFIL(m.nelem, neq, m.dof, m.elements, sky, nad);
        // The length is known only after PROFIL, and PFORM adds into the vector, so it is
        // allocated between the two calls.
        sky.a.assign(nad);
        RecordingSource source;
        // Starting from 10, the bolt passes over records 11 and 12, and the four points of the
        // quadrilateral read 13 to 16.
        ASSERT_TRUE(PFORM(m, sky, c.readFlag, &source, 10).ok());
        EXPECT_EQ(source.records, c.expected) << c.criterion << "/" << c.readFlag;
    }
}

TEST(Assembly, FailedRecordReadIsReported)
{
    SolverModel m = boltThenQuad();
    m.yieldCriterion = 2;
    Skyline sky;
    int nad = 0;
    PROFIL(m.nelem, 22, m.dof, m.elements, sky, nad);
    sky.a.assign(nad);
    RecordingSource source;
    // Record 14 belongs to the second point of the quadrilateral, so the bolt gets through and the
    // error has to name element 2.
    source.failAt = 14;
    const SolverStatus st = PFORM(m, sky, 1, &source, 10);
    // Continuum elements report a failed read as 131; the joint branch of elementStiffness uses
    // 132.
    EXPECT_EQ(st.code, 131);
    EXPECT_EQ(st.where, 2);
}

TEST(Assembly, ResidualFrictionAngleIsWrittenBackForMohrCoulomb)
{
    SolverModel m = boltThenQuad();
    m.yieldCriterion = 3;
    m.materials(1).v(8) = 0.0;
    ElementMatrix ek;
    int counter = 0;
    ASSERT_TRUE(elementStiffness(m, 2, 0, nullptr, counter, ek).ok());
    // The value 30 comes from entry 6 of the same material. Forming a stiffness can therefore
    // change the model, which is why elementStiffness takes it by non-const reference.
    EXPECT_EQ(m.materials(1).v(8), 30.0);
    EXPECT_EQ(counter, 0);
}

} // namespace
} // namespace kx::solver

namespace kx::solver {
namespace {

// The prescribed-displacement load takes the continuum elements the input marks by a type word
// that is not positive, and every member, whatever nodes they share with prescribed freedoms.
TEST(Assembly, PrescribedLoadTakesTheElementsByTheirTypeWord)
{
    struct Case
    {
        const char *name;
        int16_t quadType;
        int prescribedNode;
        bool loaded;
    } cases[] = {
        {"unmarked quadrilateral", etype::Quad8, 4, false},
        {"marked quadrilateral", static_cast<int16_t>(-etype::Quad8), 4, true},
        {"bolt", etype::Quad8, 1, true},
    };
    for (const Case &c : cases) {
        SolverModel m = boltThenQuad();
        m.elements(2).word(10) = c.quadType;
        // Overwriting an equation number leaves a gap in the numbering. That does no harm here, as
        // the load vector is sized by the highest number left, and -1 selects the single
        // prescribed value 0.01.
        m.dof(1, c.prescribedNode) = -1;
        m.prescribed.assign(1, 0.01);
        int neq = 0;
        for (int n = 1; n <= m.npoin; ++n)
            for (int f = 1; f <= 2; ++f)
                neq = std::max(neq, m.dof(f, n));
        Vec1<double> rhs(neq, 0.0);
        ASSERT_TRUE(EFORM(rhs, m, 1.0).ok()) << c.name;
        double sum = 0;
        // Magnitudes are summed so that loads of opposite sign cannot cancel and look like no
        // load.
        for (int p = 1; p <= neq; ++p)
            sum += std::abs(rhs(p));
        EXPECT_EQ(sum > 0, c.loaded) << c.name;
    }
}

} // namespace
} // namespace kx::solver
