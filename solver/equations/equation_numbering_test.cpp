// Equation numbers skip fixed and prescribed freedoms and the profile covers every coupling.

#include "solver/equations/equation_numbering.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace kx::solver {
namespace {

ElementRecord element(std::initializer_list<int> nodes, int type)
{
    ElementRecord r;
    int k = 1;
    for (int n : nodes)
        r.word(k++) = static_cast<int16_t>(n);
    r.word(9) = 1;
    r.word(10) = static_cast<int16_t>(type);
    return r;
}

TEST(EquationNumbering, FreeFixedAndPrescribedCodes)
{
    Mat1<int> codes(3, 4);
    const int in[4][3] = {{0, 0, 1}, {1, 1, 1}, {0, -1, 0}, {-2, 0, 1}};
    for (int n = 0; n < 4; ++n)
        for (int f = 0; f < 3; ++f)
            codes(f + 1, n + 1) = in[n][f];
    int neq = 0;
    EQNUM(codes, neq, 4);
    EXPECT_EQ(neq, 5);
    const int out[4][3] = {{1, 2, 0}, {0, 0, 0}, {3, -1, 4}, {-2, 5, 0}};
    for (int n = 0; n < 4; ++n)
        for (int f = 0; f < 3; ++f)
            EXPECT_EQ(codes(f + 1, n + 1), out[n][f]) << "node " << n + 1 << " dof " << f + 1;
    EXPECT_EQ(describeEquation(codes, 4), "node 3, rotation");
    EXPECT_THROW(EQNUM(codes, neq, 5), CheckError);
}

TEST(EquationNumbering, ProfileMatchesBruteForceCoupling)
{
    // Random meshes of beams and 6-node triangles over random codes.
    std::mt19937 rng(17);
    for (int round = 0; round < 20; ++round) {
        const int npoin = 30;
        Mat1<int> codes(3, npoin);
        std::uniform_int_distribution<int> kind(0, 9);
        for (int n = 1; n <= npoin; ++n)
            for (int f = 1; f <= 3; ++f) {
                const int k = kind(rng);
                codes(f, n) = k < 6 ? 0 : (k < 8 ? 1 : -1);
            }
        int neq = 0;
        EQNUM(codes, neq, npoin);
        Vec1<ElementRecord> elements(8);
        std::uniform_int_distribution<int> node(1, npoin);
        for (int e = 1; e <= 8; ++e) {
            if (e % 3 == 0)
                elements(e) = element({node(rng), node(rng)}, 6);
            else
                elements(e) =
                    element({node(rng), node(rng), node(rng), node(rng), node(rng), node(rng)}, 2);
        }
        Skyline sky;
        int nad = 0;
        PROFIL(8, neq, codes, elements, sky, nad, nullptr);
        // Every coupled pair lies inside the skyline, and the top of each column is reached.
        std::vector<int> top(static_cast<std::size_t>(neq) + 1);
        for (int j = 1; j <= neq; ++j)
            top[static_cast<std::size_t>(j)] = j;
        for (int e = 1; e <= 8; ++e) {
            const ElementRecord &r = elements(e);
            const ElementKind &k = elementKind(r.type());
            std::vector<int> eqs;
            for (int a = 1; a <= k.nodes; ++a)
                for (int f = 1; f <= k.dofPerNode; ++f)
                    if (codes(f, r.node(a)) > 0)
                        eqs.push_back(codes(f, r.node(a)));
            for (int p : eqs)
                for (int q : eqs) {
                    const int hi = std::max(p, q), lo = std::min(p, q);
                    top[static_cast<std::size_t>(hi)] =
                        std::min(top[static_cast<std::size_t>(hi)], lo);
                }
        }
        int expected = 0;
        for (int j = 1; j <= neq; ++j) {
            expected += j - top[static_cast<std::size_t>(j)] + 1;
            EXPECT_EQ(sky.diag(j), expected) << "column " << j;
        }
        EXPECT_EQ(nad, expected);
    }
}

TEST(EquationNumbering, SmallProfiles)
{
    // Two 6-node triangles whose shared nodes are all fixed: no coupling between them.
    Mat1<int> codes(3, 11);
    for (int n = 1; n <= 11; ++n)
        codes(3, n) = 1;
    for (int n : {1, 2, 3}) {
        codes(1, n) = 1;
        codes(2, n) = 1;
    }
    int neq = 0;
    EQNUM(codes, neq, 11);
    ASSERT_EQ(neq, 16);
    Vec1<ElementRecord> elements(2);
    elements(1) = element({1, 2, 4, 5, 6, 7}, 2);
    elements(2) = element({1, 3, 2, 8, 9, 10}, 2);
    Skyline sky;
    int nad = 0;
    std::ostringstream console;
    PROFIL(2, neq, codes, elements, sky, nad, &console);
    // Element 1 holds equations 1..8, element 2 equations 9..14, node 11 (in no element) 15 and
    // 16: two full triangles that do not reach each other, and two bare diagonals.
    EXPECT_EQ(nad, 36 + 21 + 2);
    EXPECT_EQ(sky.diag(9), 37);
    EXPECT_NE(console.str().find("NAD,NEQ="), std::string::npos);

    // One free degree of freedom: NAD = 1, nothing printed.
    Mat1<int> one(3, 1);
    one(2, 1) = 1;
    one(3, 1) = 1;
    EQNUM(one, neq, 1);
    Vec1<ElementRecord> none;
    std::ostringstream quiet;
    PROFIL(0, neq, one, none, sky, nad, &quiet);
    EXPECT_EQ(neq, 1);
    EXPECT_EQ(nad, 1);
    EXPECT_TRUE(quiet.str().empty());
}

} // namespace
} // namespace kx::solver
