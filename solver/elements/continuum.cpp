/*
 * Provides the elasticity of 2-D continuum elements, their stiffness, and their elastic and
 * thermal stresses. ELEM8 loops over the stress points: it reads the stored state if asked, takes
 * E and nu from the material or the extended tables, gets the matrix D from pointElasticity and
 * adds B^T D B to the element matrix. continuumStresses walks the same points but uses plain
 * linear elasticity on total displacements, with THERMS removing the thermal part. Stress and
 * strain vectors are ordered xx, yy, xy, zz, with tension positive, and failures are mostly passed
 * back as a SolverStatus.
 */
#include "solver/elements/continuum.h"

#include "solver/elements/property_table.h"

#include <algorithm>
#include <cmath>

namespace kx::solver {

namespace {

// 3.141593 / 180 as a 4-byte value, widened.
constexpr double kDegF = 0.01745329424738884;
// Pi rounded to 4 bytes and widened. It is not exactly 180 times kDegF, so the two conversions
// give slightly different angles.
constexpr double kPiHyperbolic = 3.1415927410125732;

// Centre `p` and radius `r` of the in-plane Mohr circle; the zz stress is ignored. For xx = -10,
// yy = -30 and no shear, p = -20 and r = 10, so the principal stresses are -10 and -30.
void principal(const std::array<double, 4> &s, double &p, double &r)
{
    p = (s[0] + s[1]) / 2.0;
    const double h = (s[0] - s[1]) / 2.0;
    r = std::sqrt(h * h + s[2] * s[2]);
}

} // namespace

// Isotropic elastic matrix. In plane strain and axisymmetry nu must stay below 0.5, where the 1 -
// 2 nu divisor vanishes.
void DMATEL(double e, double nu, Matrix4 &d, int ntype)
{
    d.m.fill(0.0);
    if (ntype == ntype::Axisymmetric) {
        const double c = e * (1.0 - nu) / ((1.0 + nu) * (1.0 - 2.0 * nu));
        const double off = c * nu / (1.0 - nu);
        d(1, 1) = d(2, 2) = d(4, 4) = c;
        d(1, 2) = d(2, 1) = d(1, 4) = d(4, 1) = d(2, 4) = d(4, 2) = off;
        d(3, 3) = c * (1.0 - 2.0 * nu) / (2.0 * (1.0 - nu));
        return;
    }
    // One formula serves the plane cases: b = 2 gives the plane-strain terms, b = 1 gives E / (1 -
    // nu^2). With E = 100 and nu = 0.25, plane strain yields 120 on the diagonal, 40 beside it and
    // 40 for shear.
    const double b = ntype == ntype::PlaneStrain ? 2.0 : (ntype == ntype::PlaneStress ? 1.0 : 0.0);
    const double ee = (1.0 - b) * nu + 1.0;
    const double f = e * ee / ((1.0 - b * nu) * (1.0 + nu));
    const double off = nu * f / ee;
    d(1, 1) = d(2, 2) = d(4, 4) = f;
    d(1, 2) = d(2, 1) = d(1, 4) = d(4, 1) = d(2, 4) = d(4, 2) = off;
    d(3, 3) = e / (2.0 * (1.0 + nu));
}

// Stress-dependent E and nu, running from v(1), v(2) far from failure to v(11), v(12) at failure.
void EMODNL(int option, const MaterialRecord &mat, double ccot, double sinphi,
            const std::array<double, 4> &stress, double &e, double &nu)
{
    double p = 0.0, r = 0.0;
    principal(stress, p, r);
    if (option == 2) {
        // Share of the Mohr-Coulomb radius in use; a mean stress at or beyond the apex c cot phi
        // counts as failed. At a ratio of 0.25, moduli 100 and 20 give 0.75 * 100 + 0.25 * 20 =
        // 80.
        const double ratio = ccot - p > 0.0 ? r / ((ccot - p) * sinphi) : 1.0;
        if (ratio >= 1.0) {
            e = mat.v(11);
            nu = mat.v(12);
        } else {
            e = (1.0 - ratio) * mat.v(1) + ratio * mat.v(11);
            nu = (1.0 - ratio) * mat.v(2) + ratio * mat.v(12);
        }
        return;
    }
    // A negative v(9) means no tensile limit is given, and the apex c cot phi takes its place. The
    // ratio measures the reserve before failure, so here a large value means stiff and one at or
    // below zero means failed.
    const double denom = mat.v(9) >= 0.0 ? mat.v(9) - p : ccot - p;
    const double ratio = denom <= 0.0 ? -1.0 : mat.v(13) * ((ccot - p) * sinphi - r) / denom;
    if (ratio > 1.0) {
        e = mat.v(1);
        nu = mat.v(2);
    } else if (ratio <= 0.0) {
        e = mat.v(11);
        nu = mat.v(12);
    } else {
        // The exponent for nu is half that for E, so nu approaches its unfailed value sooner. With
        // ratio 0.25 and v(14) = 2, E is halfway (0.5) and nu about 0.71 of the way.
        e = mat.v(11) + (mat.v(1) - mat.v(11)) * std::pow(ratio, 1.0 / mat.v(14));
        nu = mat.v(12) - (mat.v(12) - mat.v(2)) * std::pow(ratio, 0.5 / mat.v(14));
    }
}

// Hyperbolic tangent modulus for loading, with a separate one for unloading. `largestLevel` is
// both input and output: the highest stress level the point has seen.
void EMODN2(const MaterialRecord &mat, const std::array<double, 4> &stress, Matrix4 &d,
            double &largestLevel, int ntype)
{
    const double phi = mat.v(6) * kPiHyperbolic / 180.0;
    const double c = mat.v(5);
    const double pa = std::fabs(mat.v(14));
    double p = 0.0, r = 0.0;
    principal(stress, p, r);
    // With tension positive, s1 is the least compressive in-plane stress and acts as the confining
    // stress in the power terms.
    const double s1 = p + r;
    const double s3 = p - r;
    double et = 0.0;
    double level = 0.0;
    if (std::fabs(s1) + std::fabs(s3) == 0.0) {
        et = mat.v(12) * pa;
    } else {
        // A strength that is used up (tension beyond c cot phi) counts as failed, not as a
        // negative or infinite stress level.
        const double strength = c * std::cos(phi) - s1 * std::sin(phi);
        level = strength > 0.0 ? (1.0 - std::sin(phi)) * (s1 - s3) / (2.0 * strength) : 1.0;
        et = mat.v(12) * std::pow(1.0 - mat.v(11) * level, 2.0) * pa *
             std::pow(std::fabs(s1 / pa), mat.v(13));
    }
    // Reaching or passing the highest earlier level is loading and raises the record. A lower
    // level, such as 0.4 after 0.6, is unloading and takes the modulus v(1), if that is larger
    // than v(12).
    if (level >= largestLevel)
        largestLevel = level;
    else if (mat.v(1) > mat.v(12))
        et = mat.v(1) * pa * std::pow(std::fabs(s1 / pa), mat.v(13));
    const double nu = mat.v(2);
    // Bulk part `a` and shear part `g`: a + g and a - g equal the plane-strain terms of DMATEL.
    // For E = 100 and nu = 0.25, a = 80 and g = 40 give 120 and 40. At failure g drops to zero
    // while `a` still resists volume change.
    const double a = et / (2.0 * (1.0 - 2.0 * nu) * (1.0 + nu));
    const double g = level < 1.0 ? et / (2.0 * (1.0 + nu)) : 0.0;
    d.m.fill(0.0);
    d(1, 1) = d(2, 2) = a + g;
    d(1, 2) = d(2, 1) = a - g;
    d(3, 3) = g;
    if (ntype == ntype::Axisymmetric) {
        d(4, 4) = a + g;
        d(1, 4) = d(4, 1) = d(2, 4) = d(4, 2) = a - g;
    }
}

// An element beyond the end of the index list is treated like one with index 0: no table, so `st`
// is filled with an error and false returned.
bool extendedTableIndex(const SolverModel &model, int element, int &index, SolverStatus &st)
{
    const ExtendedTables &ext = model.extended;
    index = element <= ext.elementTableIndex.size() ? ext.elementTableIndex(element) : 0;
    if (index >= 1)
        return true;
    st.code = err::Unexpected;
    st.where = element;
    st.detail = "element " + std::to_string(element) + " has no extended table index";
    return false;
}

// Interpolates the two nodal values, earlier and current, to the stress point with the shape
// values in row 3 of the shape table.
bool extendedPoint(const SolverModel &model, int element, int n, const ShapeTable &shape,
                   ExtendedPoint &p, SolverStatus &st)
{
    const ExtendedTables &ext = model.extended;
    if (!extendedTableIndex(model, element, p.index, st))
        return false;
    const ElementRecord &rec = model.elements(element);
    p.earlier = p.current = 0.0;
    for (int k = 1; k <= n; ++k) {
        p.earlier += shape(3, k) * ext.nodeValues(1, rec.node(k));
        p.current += shape(3, k) * ext.nodeValues(2, rec.node(k));
    }
    return true;
}

// Strengths c, phi and tensile strength at a point; a null `point` means the material's own
// constants. A negative v(9) becomes zero here, whereas EMODNL reads it as a switch.
PointStrengths pointStrengths(const SolverModel &model, const MaterialRecord &mat,
                              const ExtendedPoint *point)
{
    PointStrengths s{mat.v(5), mat.v(6), std::max(mat.v(9), 0.0)};
    if (point) {
        const ExtendedTables &ext = model.extended;
        TBLINT(ext.sets[4], point->index, point->current, s.c);
        TBLINT(ext.sets[5], point->index, point->current, s.phi);
        TBLINT(ext.sets[6], point->index, point->current, s.tensile);
    }
    return s;
}

void gatherCoords(const SolverModel &model, const ElementRecord &rec, int n, ElementCoords &xy)
{
    xy.n = n;
    for (int k = 1; k <= n; ++k) {
        const int node = rec.node(k);
        xy.x(k) = model.coord(1, node);
        xy.y(k) = model.coord(2, node);
    }
}

namespace {

// E and nu of the element's tables at the point's current extended value.
SolverStatus extendedConstants(const SolverModel &model, int element, int n,
                               const ShapeTable &shape, double &e, double &nu)
{
    ExtendedPoint p;
    SolverStatus st;
    if (!extendedPoint(model, element, n, shape, p, st))
        return st;
    TBLINT(model.extended.sets[0], p.index, p.current, e);
    TBLINT(model.extended.sets[1], p.index, p.current, nu);
    return {};
}

SolverStatus badGeometry(int element, const char *what)
{
    SolverStatus st;
    st.code = err::Unexpected;
    st.where = element;
    st.detail = "element " + std::to_string(element) + ": " + what;
    return st;
}

} // namespace

// Adds the element's stiffness to `ek`. On an early return `ek` holds only the points summed so
// far and is not mirrored.
SolverStatus ELEM8(int &counter, ElementMatrix &ek, const ElementCoords &coords, int material,
                   SolverModel &model, int readFlag, PointRecordSource *source, int elementType,
                   int element)
{
    const ElementKind &kind = elementKind(elementType);
    KX_SOLVER_CHECK(elementType >= 1 && elementType <= 3, "ELEM8 for type " << elementType);
    KX_SOLVER_CHECK(readFlag <= 0 || source != nullptr, "ELEM8 read without a record source");
    const int n = kind.nodes;
    const int ndof = kind.dofs();
    const int nstre = model.nstre;
    KX_SOLVER_CHECK(nstre == 3 || nstre == 4, "NSTRE " << nstre);
    GaussRule rule;
    GAUSPT(kind.shapeCode, rule);

    MaterialRecord &mat = model.materials(material);
    double e = mat.v(1);
    double nu = mat.v(2);
    const double t = mat.thickness();
    double angle = mat.v(6);
    if (model.yieldCriterion == 3) {
        // Writes the default back into the model's material, so later users of v(8) see v(6) there
        // too.
        if (mat.v(8) <= 0.0)
            mat.v(8) = mat.v(6);
        angle = mat.v(8);
    }
    double ccot = 0.0, sinphi = 0.0;
    // Skipped for linear elasticity, where a zero angle is allowed and the cotangent would divide
    // by zero.
    if (model.modulusOption != 0) {
        ccot = mat.v(5) / std::tan(angle * kDegF);
        sinphi = std::sin(angle * kDegF);
    }

    for (int ip = 0; ip < rule.count; ++ip) {
        PointState point;
        if (readFlag > 0) {
            // The counter runs on across calls and is the record number, so elements must be
            // visited in the order their points were stored. Without reading it does not move.
            ++counter;
            if (!source->read(counter, point)) {
                SolverStatus st;
                st.code = 131;
                st.where = element;
                st.detail = "reading unit 8 failed (ELEM8)";
                return st;
            }
        }
        ShapeTable shape;
        double det = 0.0;
        SHAPEF(kind.shapeCode, n, rule.xi[ip], rule.eta[ip], coords, det, shape);
        // Written as a negated comparison so that a NaN is rejected as well.
        if (!(det > 0.0))
            return badGeometry(element, "Jacobian determinant not positive");
        const double r = pointRadius(n, shape, coords);
        if (model.ntype == ntype::Axisymmetric && !(r > 0.0))
            return badGeometry(element, "stress point on or left of the axis");
        if (model.extended.active) {
            SolverStatus st = extendedConstants(model, element, n, shape, e, nu);
            if (!st.ok())
                return st;
        }
        Matrix4 d;
        // A local copy: EMODN2 may raise it, but assembly must not advance the point's stored
        // history.
        double largest = point.kappa, nup = nu;
        pointElasticity(model.modulusOption, mat, e, nu, ccot, sinphi, point.stress, largest,
                        model.ntype, d, nup);
        const double dv = volumeFactor(model.ntype, det, rule.weight[ip], t, r);
        BMatrix b, db;
        GPCOOR(model.ntype, n, b, shape, r);
        DBMULT(b, db, d, ndof, nstre);
        addBtDB(ek, b, db, ndof, nstre, dv);
    }
    ek.mirrorUpper(ndof);
    return {};
}

// Chooses the material law. Option 3 builds D itself and ignores the given E and nu, options 1 and
// 2 replace them by stress-dependent values, and others use them as passed. Only option 3 changes
// `largest`.
void pointElasticity(int option, const MaterialRecord &mat, double e, double nu, double ccot,
                     double sinphi, const std::array<double, 4> &stress, double &largest, int ntype,
                     Matrix4 &d, double &nuOut)
{
    nuOut = nu;
    if (option == 3) {
        EMODN2(mat, stress, d, largest, ntype);
        nuOut = mat.v(2);
        return;
    }
    if (option == 1 || option == 2)
        EMODNL(option, mat, ccot, sinphi, stress, e, nuOut);
    DMATEL(e, nuOut, d, ntype);
}

void THERMS(const Matrix4 &d, const std::array<double, 4> &strain, double epsT, double nu,
            int nstre, int ntype, std::array<double, 4> &change)
{
    change.fill(0.0);
    for (int i = 1; i <= nstre; ++i)
        for (int j = 1; j <= nstre; ++j)
            change[static_cast<std::size_t>(i - 1)] +=
                d(i, j) * strain[static_cast<std::size_t>(j - 1)];
    // The zz stress does not come from D in the plane cases: it is zero in plane stress and nu (xx
    // + yy) in plane strain.
    if (ntype == ntype::PlaneStress)
        change[3] = 0.0;
    else if (ntype == ntype::PlaneStrain)
        change[3] = nu * (change[0] + change[1]);
    if (epsT == 0.0)
        return;
    std::array<double, 4> s0{};
    thermalInitialStress(d, epsT, nu, ntype, s0);
    for (int i = 0; i < nstre; ++i)
        change[static_cast<std::size_t>(i)] -= s0[static_cast<std::size_t>(i)];
    // The free thermal strain has no zz part in plane strain: zz is held by s0(xx) alone.
    if (ntype == ntype::PlaneStrain)
        change[3] -= s0[0];
}

// In plane strain the expansion blocked along z pushes into the plane, which raises the in-plane
// strain by the factor 1 + nu.
double thermalStrain(const MaterialRecord &mat, int ntype)
{
    double eps = mat.v(16) * mat.v(15);
    if (ntype == ntype::PlaneStrain)
        eps *= 1.0 + mat.v(2);
    return eps;
}

// Stress D e0 that the thermal strain would cause if it were elastic; THERMS subtracts it. `epsT`
// must come from thermalStrain, so that the plane-strain factor is already included.
void thermalInitialStress(const Matrix4 &d, double epsT, double nu, int ntype,
                          std::array<double, 4> &s0)
{
    // Only the axisymmetric matrix couples the hoop strain; the zz row of the plane matrices is
    // not a stress-strain law (the zz stress is set below).
    const std::array<double, 4> e0 = {epsT, epsT, 0.0, ntype == ntype::Axisymmetric ? epsT : 0.0};
    for (int i = 1; i <= 4; ++i) {
        double sum = 0.0;
        for (int c = 1; c <= 4; ++c)
            sum += d(i, c) * e0[static_cast<std::size_t>(c - 1)];
        s0[static_cast<std::size_t>(i - 1)] = sum;
    }
    if (ntype == ntype::PlaneStress)
        s0[3] = 0.0;
    else if (ntype == ntype::PlaneStrain)
        s0[3] = nu * (s0[0] + s0[1]);
}

// Returns how many entries of `points` were filled; the others are left alone. The stresses come
// from total displacements and ignore both the stored state and the modulus option.
int continuumStresses(const SolverModel &model, int element, const Mat1<double> &total,
                      std::array<ContinuumPoint, 4> &points)
{
    const ElementRecord &rec = model.elements(element);
    const int type = rec.type();
    KX_SOLVER_CHECK(type >= 1 && type <= 3, "continuum stresses of type " << type);
    const ElementKind &kind = elementKind(type);
    const int n = kind.nodes;
    ElementCoords xy;
    gatherCoords(model, rec, n, xy);
    const MaterialRecord &mat = model.materials(rec.material());
    GaussRule rule;
    GAUSPT(kind.shapeCode, rule);
    for (int ip = 0; ip < rule.count; ++ip) {
        ShapeTable shape;
        double det = 0.0;
        SHAPEF(kind.shapeCode, n, rule.xi[ip], rule.eta[ip], xy, det, shape);
        const double r = pointRadius(n, shape, xy);
        double e = mat.v(1), nu = mat.v(2);
        if (model.extended.active)
            extendedConstants(model, element, n, shape, e, nu);
        Matrix4 d;
        DMATEL(e, nu, d, model.ntype);
        BMatrix b;
        GPCOOR(model.ntype, n, b, shape, r);
        std::array<double, 4> strain{};
        for (int c = 1; c <= 4; ++c) {
            double sum = 0.0;
            for (int k = 1; k <= n; ++k) {
                const int node = rec.node(k);
                // Columns 2k - 1 and 2k of B belong to the x and y displacements of the element's
                // node k.
                sum += b(c, 2 * k - 1) * total(1, node) + b(c, 2 * k) * total(2, node);
            }
            strain[static_cast<std::size_t>(c - 1)] = sum;
        }
        const double epsT = mat.v(15) != 0.0 ? thermalStrain(mat, model.ntype) : 0.0;
        ContinuumPoint &p = points[static_cast<std::size_t>(ip)];
        THERMS(d, strain, epsT, nu, model.nstre, model.ntype, p.stress);
        p.x = r;
        p.y = 0.0;
        for (int k = 1; k <= n; ++k)
            p.y += shape(3, k) * xy.y(k);
    }
    return rule.count;
}

} // namespace kx::solver
