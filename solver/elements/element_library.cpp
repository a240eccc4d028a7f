/*
 * Turns local integration points into stiffness contributions, keeping no state between calls:
 * results pass through tables the caller owns. For each point of a GAUSPT rule, SHAPEF gives
 * values, global derivatives and det; pointRadius supplies the radius that GPCOOR and volumeFactor
 * need in axisymmetry. DBMULT then forms D x B and addBtDB adds the point's share to the upper
 * triangle. mirrorUpper belongs after the last point, since later additions would leave the lower
 * half behind.
 */
#include "solver/elements/element_library.h"

#include "solver/model/solver_data.h"

namespace kx::solver {

void ElementMatrix::mirrorUpper(int n)
{
    for (int j = 1; j <= n; ++j)
        for (int i = j + 1; i <= n; ++i)
            (*this)(i, j) = (*this)(j, i);
}

namespace {

// Local derivatives (row 1 d/dxi, row 2 d/deta) and values (row 3) into `shape`.
void quadrilateral(double xi, double eta, ShapeTable &s)
{
    // Corner signs, counter-clockwise from (-1, -1). With them a and b are both 1 at the node's
    // own corner, so its value is 0.25 x 2 x 2 x 1 = 1; at a neighbouring midside a + b - 1 is 0.
    static constexpr double cx[4] = {-1.0, 1.0, 1.0, -1.0};
    static constexpr double cy[4] = {-1.0, -1.0, 1.0, 1.0};
    for (int i = 0; i < 4; ++i) {
        const double a = xi * cx[i];
        const double b = eta * cy[i];
        s(3, i + 1) = 0.25 * (1.0 + a) * (1.0 + b) * (a + b - 1.0);
        s(1, i + 1) = 0.25 * cx[i] * (1.0 + b) * (2.0 * a + b);
        s(2, i + 1) = 0.25 * cy[i] * (1.0 + a) * (2.0 * b + a);
    }
    const double xx = 1.0 - xi * xi;
    const double ee = 1.0 - eta * eta;
    s(3, 5) = 0.5 * xx * (1.0 - eta);
    s(1, 5) = -xi * (1.0 - eta);
    s(2, 5) = -0.5 * xx;
    s(3, 6) = 0.5 * (1.0 + xi) * ee;
    s(1, 6) = 0.5 * ee;
    s(2, 6) = -(1.0 + xi) * eta;
    s(3, 7) = 0.5 * xx * (1.0 + eta);
    s(1, 7) = -xi * (1.0 + eta);
    s(2, 7) = 0.5 * xx;
    s(3, 8) = 0.5 * (1.0 - xi) * ee;
    s(1, 8) = -0.5 * ee;
    s(2, 8) = -eta * (1.0 - xi);
}

void triangle(double xi, double eta, ShapeTable &s)
{
    // Third area coordinate: 1 at node 1, 0 on the side opposite. It falls by 1 per unit of xi or
    // eta, hence the reversed sign and equal derivatives of node 1. Nodes 4, 5 and 6 lie on sides
    // 1-2, 2-3 and 3-1.
    const double l = 1.0 - xi - eta;
    s(3, 1) = l * (2.0 * l - 1.0);
    s(3, 2) = xi * (2.0 * xi - 1.0);
    s(3, 3) = eta * (2.0 * eta - 1.0);
    s(3, 4) = 4.0 * xi * l;
    s(3, 5) = 4.0 * xi * eta;
    s(3, 6) = 4.0 * eta * l;
    s(1, 1) = 1.0 - 4.0 * l;
    s(2, 1) = 1.0 - 4.0 * l;
    s(1, 2) = 4.0 * xi - 1.0;
    s(2, 2) = 0.0;
    s(1, 3) = 0.0;
    s(2, 3) = 4.0 * eta - 1.0;
    s(1, 4) = 4.0 * (l - xi);
    s(2, 4) = -4.0 * xi;
    s(1, 5) = 4.0 * eta;
    s(2, 5) = 4.0 * xi;
    s(1, 6) = -4.0 * eta;
    s(2, 6) = 4.0 * (l - eta);
}

void infinite(double xi, double eta, ShapeTable &s)
{
    // Divisor that carries the mapping to infinity: it is 2 on the finite side and 1 at nodes 4
    // and 5, and xi must stay below 1.
    const double a = 1.0 - xi;
    const double b = 1.0 - eta;
    const double c = 1.0 + eta;
    const double h = 0.5 * (1.0 + xi);
    const double a2 = a * a;
    s(3, 1) = (-1.0 - xi - eta) * b / a;
    s(3, 2) = 2.0 * (1.0 - eta * eta) / a;
    s(3, 3) = (-1.0 - xi + eta) * c / a;
    s(3, 4) = h * b / a;
    s(3, 5) = h * c / a;
    s(1, 1) = -(eta + 2.0) * b / a2;
    s(2, 1) = (xi + 2.0 * eta) / a;
    s(1, 2) = 2.0 * (1.0 - eta * eta) / a2;
    s(2, 2) = -4.0 * eta / a;
    s(1, 3) = -(2.0 - eta) * c / a2;
    s(2, 3) = (2.0 * eta - xi) / a;
    s(1, 4) = b / a2;
    s(2, 4) = -h / a;
    s(1, 5) = c / a2;
    s(2, 5) = h / a;
}

} // namespace

void SHAPEF(int shapeCode, int n, double xi, double eta, const ElementCoords &coords, double &det,
            ShapeTable &shape)
{
    KX_SOLVER_CHECK(n >= 1 && n <= kMaxElementNodes, "SHAPEF with " << n << " nodes");
    KX_SOLVER_CHECK(shapeCode != 4, "Not complished yet !");
    if (shapeCode == 2)
        triangle(xi, eta, shape);
    else if (shapeCode == 3)
        infinite(xi, eta, shape);
    else
        quadrilateral(xi, eta, shape);

    // Rows 1 and 2 hold local derivatives up to here and are overwritten with global ones below. n
    // must match the node count of the shape code, or some nodes drop out of the Jacobian.
    double j11 = 0.0, j12 = 0.0, j21 = 0.0, j22 = 0.0;
    for (int k = 1; k <= n; ++k) {
        j11 += shape(1, k) * coords.x(k);
        j12 += shape(1, k) * coords.y(k);
        j21 += shape(2, k) * coords.x(k);
        j22 += shape(2, k) * coords.y(k);
    }
    det = j11 * j22 - j21 * j12;
    for (int k = 1; k <= n; ++k) {
        // Both local derivatives are saved first, because row 1 is overwritten before row 2 is
        // computed.
        const double dxi = shape(1, k);
        const double deta = shape(2, k);
        shape(1, k) = (j22 * dxi - j12 * deta) / det;
        shape(2, k) = (-j21 * dxi + j11 * deta) / det;
    }
}

void SHAP1D(double xi, std::array<double, 3> &n, std::array<double, 3> &dn)
{
    n[0] = (xi * xi - xi) / 2.0;
    n[1] = 1.0 - xi * xi;
    n[2] = (xi * xi + xi) / 2.0;
    dn[0] = (2.0 * xi - 1.0) / 2.0;
    dn[1] = -2.0 * xi;
    dn[2] = (2.0 * xi + 1.0) / 2.0;
}

void GAUSPT(int code, GaussRule &rule)
{
    const double g = kGaussG;
    // Side midpoints of the triangle; the weights add up to its local area, 1/2. The fourth slot
    // is padding, so loops must stop at count.
    if (code == 2) {
        rule.count = 3;
        rule.xi = {0.5, 0.0, 0.5, 0.0};
        rule.eta = {0.5, 0.5, 0.0, 0.0};
        rule.weight = {kTriWeight, kTriWeight, kTriWeight, 0.0};
    } else if (code < 4) {
        rule.count = 4;
        rule.xi = {-g, -g, g, g};
        rule.eta = {-g, g, -g, g};
        rule.weight = {1.0, 1.0, 1.0, 1.0};
    } else {
        rule.count = 2;
        rule.xi = {-g, g, 0.0, 0.0};
        rule.eta = {0.0, 0.0, 0.0, 0.0};
        rule.weight = {1.0, 1.0, 0.0, 0.0};
    }
}

void GPCOOR(int ntype, int n, BMatrix &b, const ShapeTable &shape, double r)
{
    const bool axi = ntype == ntype::Axisymmetric;
    for (int k = 1; k <= n; ++k) {
        const int cu = 2 * k - 1;
        const int cv = 2 * k;
        b(1, cu) = shape(1, k);
        b(1, cv) = 0.0;
        b(2, cu) = 0.0;
        b(2, cv) = shape(2, k);
        // Row 3 is the engineering shear strain du/dy + dv/dx, so each displacement takes the
        // other direction's derivative.
        b(3, cu) = shape(2, k);
        b(3, cv) = shape(1, k);
        // Hoop strain u / r; r is not read in the plane types.
        b(4, cu) = axi ? shape(3, k) / r : 0.0;
        b(4, cv) = 0.0;
    }
}

// Here n counts stress components and m degrees of freedom. db must not be the same matrix as b,
// because column j of b is read again for each row i.
void DBMULT(const BMatrix &b, BMatrix &db, const Matrix4 &d, int m, int n)
{
    for (int j = 1; j <= m; ++j)
        for (int i = 1; i <= n; ++i) {
            double sum = 0.0;
            for (int c = 1; c <= n; ++c)
                sum += d(i, c) * b(c, j);
            db(i, j) = sum;
        }
}

double pointRadius(int n, const ShapeTable &shape, const ElementCoords &coords)
{
    double r = 0.0;
    for (int k = 1; k <= n; ++k)
        r += shape(3, k) * coords.x(k);
    return r;
}

double volumeFactor(int ntype, double det, double weight, double thickness, double r)
{
    if (ntype == ntype::Axisymmetric)
        return det * weight * kTwoPiF * r;
    // A thickness of 0 or less counts as 1: det 0.25 with weight 1 gives 0.25, and with thickness
    // 2 gives 0.5.
    return det * weight * (thickness > 0.0 ? thickness : 1.0);
}

// Accumulates, so k must be cleared before the first point. Computing only i <= j relies on D
// being symmetric; with nstre = 3 the zz row is left out.
void addBtDB(ElementMatrix &k, const BMatrix &b, const BMatrix &db, int ndof, int nstre, double dv)
{
    for (int j = 1; j <= ndof; ++j)
        for (int i = 1; i <= j; ++i) {
            double sum = 0.0;
            for (int c = 1; c <= nstre; ++c)
                sum += b(c, i) * db(c, j);
            k(i, j) += dv * sum;
        }
}

} // namespace kx::solver
