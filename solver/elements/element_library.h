#pragma once
// Shared isoparametric machinery of the solver's elements: fixed-size element work areas, shape
// functions with their Jacobian, integration rules, the strain-displacement matrix, D x B and
// the volume factor of an integration point.

#include <array>

namespace kx::solver {

// Constants held as 4-byte values in the stored results' arithmetic, widened to double.
constexpr double kGaussG = static_cast<double>(0.57735026f);    // 2-point Gauss abscissa
constexpr double kTriWeight = static_cast<double>(1.0f / 6.0f); // weight of the triangle rule
constexpr double kPiF = static_cast<double>(3.141593f);
constexpr double kTwoPiF = 2.0 * kPiF;

constexpr int kMaxElementNodes = 8;
constexpr int kMaxElementDofs = 16;

// Element work matrix 16 x 16, by columns, 1-based (only the leading part is used).
struct ElementMatrix
{
    std::array<double, kMaxElementDofs * kMaxElementDofs> a{};
    double &operator()(int i, int j) { return a[static_cast<std::size_t>((j - 1) * 16 + i - 1)]; }
    double operator()(int i, int j) const
    {
        return a[static_cast<std::size_t>((j - 1) * 16 + i - 1)];
    }
    void clear() { a.fill(0.0); }
    // Copies the upper triangle of the leading n x n part into the lower one.
    void mirrorUpper(int n);
};

// Element coordinates, 2 x n: x(k), y(k) for node k = 1..n.
struct ElementCoords
{
    int n = 0;
    std::array<double, 2 * kMaxElementNodes> xy{};
    double &x(int k) { return xy[static_cast<std::size_t>(2 * (k - 1))]; }
    double &y(int k) { return xy[static_cast<std::size_t>(2 * (k - 1) + 1)]; }
    double x(int k) const { return xy[static_cast<std::size_t>(2 * (k - 1))]; }
    double y(int k) const { return xy[static_cast<std::size_t>(2 * (k - 1) + 1)]; }
};

// Shape table 3 x n: row 1 dN/dx, row 2 dN/dy, row 3 N.
struct ShapeTable
{
    std::array<double, 3 * kMaxElementNodes> s{};
    double &operator()(int row, int k)
    {
        return s[static_cast<std::size_t>((k - 1) * 3 + row - 1)];
    }
    double operator()(int row, int k) const
    {
        return s[static_cast<std::size_t>((k - 1) * 3 + row - 1)];
    }
};

// Strain-displacement matrix 4 x 16 (rows xx, yy, xy, zz), by columns, leading dimension 4.
struct BMatrix
{
    std::array<double, 4 * kMaxElementDofs> b{};
    double &operator()(int c, int j) { return b[static_cast<std::size_t>((j - 1) * 4 + c - 1)]; }
    double operator()(int c, int j) const
    {
        return b[static_cast<std::size_t>((j - 1) * 4 + c - 1)];
    }
};

// 4 x 4 matrix by columns (elasticity matrix D).
struct Matrix4
{
    std::array<double, 16> m{};
    double &operator()(int i, int j) { return m[static_cast<std::size_t>((j - 1) * 4 + i - 1)]; }
    double operator()(int i, int j) const
    {
        return m[static_cast<std::size_t>((j - 1) * 4 + i - 1)];
    }
};

// Integration rule: points in stress-point order.
struct GaussRule
{
    int count = 0;
    std::array<double, 4> xi{};
    std::array<double, 4> eta{};
    std::array<double, 4> weight{};
};

// Shape functions by shape code (1 quadrilateral and any code but 2..4, 2 triangle, 3 infinite
// element) at (xi, eta); returns det J and the global derivatives. Code 4 has no implementation
// and no caller: CheckError.
void SHAPEF(int shapeCode, int n, double xi, double eta, const ElementCoords &coords, double &det,
            ShapeTable &shape);

// Quadratic line shape functions at xi (nodes at -1, 0, 1).
void SHAP1D(double xi, std::array<double, 3> &n, std::array<double, 3> &dn);

// Integration rule of a shape or element type code.
void GAUSPT(int code, GaussRule &rule);

// Strain-displacement matrix of n nodes at radius r (row zz only in axisymmetric analysis).
void GPCOOR(int ntype, int n, BMatrix &b, const ShapeTable &shape, double r);

// DB (n x m) = D (n x n) x B (n x m); rows of DB beyond n are not touched.
void DBMULT(const BMatrix &b, BMatrix &db, const Matrix4 &d, int m, int n);

// Radius of a point: sum of N_k x_k.
double pointRadius(int n, const ShapeTable &shape, const ElementCoords &coords);

// Volume factor of an integration point: det x weight x thickness, or x 2 pi r (axisymmetric).
double volumeFactor(int ntype, double det, double weight, double thickness, double r);

// K(i, j) += dV x sum over the first nstre components of B(c, i) DB(c, j), upper triangle only.
void addBtDB(ElementMatrix &k, const BMatrix &b, const BMatrix &db, int ndof, int nstre, double dv);

} // namespace kx::solver
