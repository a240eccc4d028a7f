/*
 * Turns a continuum element's displacement corrections into new point stresses and nodal forces,
 * and converts stored stresses when the constants behind them change. The three public functions
 * share one path: elementFrame collects the element's data, then for each integration point
 * pointGeometry supplies B and the volume weight, the stored stress is changed in place, and
 * addForces sums the difference into the caller's array. In an iteration the stress change comes
 * from pointStrain and pointStressChange, through an elasticity matrix built per element or per
 * point. Stress and state live in `points` between calls, so each call starts from what the last
 * one left.
 */
#include "solver/material/stress_update.h"

#include "solver/elements/continuum.h"
#include "solver/elements/property_table.h"

#include <algorithm>
#include <cmath>

namespace kx::solver {

namespace {

// Has the same digits as kDegGradient, which yieldStrength uses, so c cot phi and the strengths
// here rest on one conversion.
constexpr double kDegree = 0.017453294330173067;

struct PointGeometry
{
    ShapeTable shape;
    BMatrix b;
    double dv = 0.0;
};

// SHAPEF has to run first: the radius needs its shape functions, B needs both, and the volume
// factor needs the determinant and the radius. `ip` counts from 0, `t` is the thickness.
void pointGeometry(const SolverModel &model, const ElementKind &kind, const ElementCoords &xy,
                   const GaussRule &rule, int ip, double t, PointGeometry &g)
{
    double det = 0.0;
    SHAPEF(kind.shapeCode, kind.nodes, rule.xi[ip], rule.eta[ip], xy, det, g.shape);
    const double r = pointRadius(kind.nodes, g.shape, xy);
    GPCOOR(model.ntype, kind.nodes, g.b, g.shape, r);
    g.dv = volumeFactor(model.ntype, det, rule.weight[ip], t, r);
}

// An element's record, kind, node coordinates and integration rule.
struct ElementFrame
{
    const ElementRecord &rec;
    const ElementKind &kind;
    ElementCoords xy;
    GaussRule rule;
};

ElementFrame elementFrame(const SolverModel &model, int element,
                          const std::vector<PointState> &points)
{
    const ElementRecord &rec = model.elements(element);
    ElementFrame f{rec, elementKind(rec.type()), {}, {}};
    // The callers index `points` by integration point, so a vector of the wrong length has to stop
    // here, before a point is read.
    KX_SOLVER_CHECK(static_cast<int>(points.size()) == f.kind.points,
                    "element " << element << " has " << points.size() << " point states");
    gatherCoords(model, rec, f.kind.nodes, f.xy);
    GAUSPT(f.kind.shapeCode, f.rule);
    return f;
}

// A point's constants and strengths from the property tables of an extended step.
struct ExtendedStrength
{
    bool active = false;
    double e = 0.0;
    double nu = 0.0;
    double c = 0.0;
    double phi = 0.0;     // degrees
    double tensile = 0.0; // already limited to c cot phi
};

// The frictional criteria take their strength from the tables whatever the point's state;
// Tresca and von Mises keep the strength of the material record.
void applyExtendedStrength(const ExtendedStrength &xs, PointMaterial &pm)
{
    pm.e = xs.e;
    pm.nu = xs.nu;
    pm.angle = xs.phi;
    pm.tensile = xs.tensile;
    // `k` must be in the measure of the criterion's effective stress, so c is converted: c = 10
    // with phi = 30 degrees gives about 8.66 for Mohr-Coulomb and 12.0 for Drucker-Prager.
    if (pm.criterion == criterion::MohrCoulomb || pm.criterion == criterion::DruckerPrager)
        pm.k = yieldStrength(pm.criterion, xs.c, xs.phi);
}

// Adds dv times B-transposed v without clearing `forces`, so the caller zeroes the array once per
// element and each point adds its share. Only the first nstre components of `v` count; with nstre
// = 3 the zz term is left out.
void addForces(const SolverModel &model, const PointGeometry &g, int ndof, const Stress4 &v,
               ElementForces &forces)
{
    for (int i = 1; i <= ndof; ++i) {
        double sum = 0.0;
        for (int m = 1; m <= model.nstre; ++m)
            sum += g.b(m, i) * v[static_cast<std::size_t>(m - 1)];
        forces[static_cast<std::size_t>(i - 1)] += g.dv * sum;
    }
}

// The strain increment at a point from the nodes' displacement increments.
Stress4 pointStrain(const PointGeometry &g, const ElementRecord &rec, int nodes,
                    const Mat1<double> &increment)
{
    Stress4 strain{};
    for (int c = 1; c <= 4; ++c) {
        double sum = 0.0;
        for (int k = 1; k <= nodes; ++k) {
            const int node = rec.node(k);
            // B is addressed by the node's place in the element, the increment by its global
            // number: the third node uses columns 5 and 6 whatever its number in the mesh.
            sum += g.b(c, 2 * k - 1) * increment(1, node) + g.b(c, 2 * k) * increment(2, node);
        }
        strain[static_cast<std::size_t>(c - 1)] = sum;
    }
    return strain;
}

// What an element's material gives each of its points in an iteration.
struct ElementElasticity
{
    double e = 0.0;
    double nu = 0.0;
    int option = 0;      // the modulus option: 0 linear
    double ccot = 0.0;   // c cot phi, with a modulus option
    double sinphi = 0.0; // with a modulus option
    double k0 = 0.0;     // the first step's coefficient of earth pressure at rest
    double epsT = 0.0;   // the thermal strain of the first iteration
};

ElementElasticity elementElasticity(const SolverModel &model, const MaterialRecord &mat,
                                    const IterationContext &ctx)
{
    ElementElasticity el;
    el.e = mat.v(1);
    el.nu = mat.v(2);
    el.option = model.modulusOption;
    if (el.option != 0) {
        // Worked out once because they are the same for the whole element. An extended step uses
        // the point's own table values in their place.
        const double phi = mat.v(6) * kDegree;
        el.ccot = mat.v(5) / std::tan(phi);
        el.sinphi = std::sin(phi);
    }
    // Read from material 1 whatever the element's own material. Zero means no override, which is
    // what pointStressChange tests.
    el.k0 = ctx.firstStep && model.materials.size() >= 1 ? model.materials(1).v(19) : 0.0;
    // The thermal strain belongs to the whole increment, so adding it again in a later iteration
    // would count it twice. A strain of 0.001 with factor 0.5 enters as 0.0005.
    el.epsT =
        ctx.iteration == 1 && mat.v(15) != 0.0 ? thermalStrain(mat, model.ntype) * ctx.factor : 0.0;
    return el;
}

// In an extended step: the point's constants and strengths from its element's tables at its
// current value, its thermal strain the integral of the coefficient from its earlier to its
// current value, and its elasticity `d` from them. False (with `st`) on a fault.
bool extendedPointElasticity(const SolverModel &model, int element, const ElementKind &kind,
                             const PointGeometry &g, const MaterialRecord &mat,
                             const ElementElasticity &el, const IterationContext &ctx,
                             PointState &point, Matrix4 &d, double &nup, double &pointEpsT,
                             ExtendedStrength &xs, SolverStatus &st)
{
    ExtendedPoint xp;
    if (!extendedPoint(model, element, kind.nodes, g.shape, xp, st))
        return false;
    const ExtendedTables &ext = model.extended;
    xs.active = true;
    // The lookups below get variables already holding the element's constants, so these remain
    // wherever a lookup writes nothing.
    xs.e = el.e;
    xs.nu = el.nu;
    const PointStrengths strengths = pointStrengths(model, mat, &xp);
    xs.c = strengths.c;
    xs.phi = strengths.phi;
    xs.tensile = strengths.tensile;
    TBLINT(ext.sets[0], xp.index, xp.current, xs.e);
    TBLINT(ext.sets[1], xp.index, xp.current, xs.nu);
    const double ccotPoint = xs.c / std::tan(xs.phi * kDegree);
    // Tension beyond the apex of the frictional surface has no meaning: c = 10 and phi = 30
    // degrees cap it at about 17.3. With phi = 0 and c above zero the quotient is infinite and the
    // table's limit stands.
    xs.tensile = std::min(xs.tensile, ccotPoint);
    nup = xs.nu;
    // Discards the element-wide thermal strain the caller put in; from the second iteration on it
    // stays zero.
    pointEpsT = 0.0;
    if (ctx.iteration == 1)
        TBLIGR(ext.sets[3], ext.sets[1], xp.index, xp.earlier, xp.current, pointEpsT,
               model.ntype == ntype::PlaneStrain);
    pointEpsT *= ctx.factor;
    // With a modulus option D depends on the point's stress and kappa, so this has to run before
    // updatePoint changes the stress.
    if (el.option == 0)
        DMATEL(xs.e, nup, d, model.ntype);
    else
        pointElasticity(el.option, mat, xs.e, nup, ccotPoint, std::sin(xs.phi * kDegree),
                        point.stress, point.kappa, model.ntype, d, nup);
    return true;
}

// The stress change the strain increment makes at a point through `d`, less its thermal
// strain; the first step's earth pressure at rest sets the horizontal from the vertical.
Stress4 pointStressChange(const SolverModel &model, const Matrix4 &d, const Stress4 &strain,
                          double pointEpsT, double nup, double k0)
{
    Stress4 change{};
    THERMS(d, strain, pointEpsT, nup, model.nstre, model.ntype, change);
    // Overrides what THERMS produced, keeping only the vertical change. With k0 = 0.5, nup = 0.3
    // and a vertical change of -100, plane strain gets -50 horizontally, no shear and -45 out of
    // plane.
    if (k0 > 0.0) {
        change[0] = k0 * change[1];
        change[2] = 0.0;
        change[3] = model.ntype == ntype::PlaneStrain ? nup * (change[0] + change[1]) : 0.0;
    }
    return change;
}

} // namespace

// `yieldFlag` is only ever raised, so the caller must clear it before the first element. An error
// return leaves the points before the failing one updated and `forces` partly summed.
SolverStatus updateContinuumElement(SolverModel &model, int element, const Mat1<double> &increment,
                                    std::vector<PointState> &points, const IterationContext &ctx,
                                    ElementForces &forces, int &yieldFlag)
{
    forces.fill(0.0);
    const ElementFrame f = elementFrame(model, element, points);
    MaterialRecord &mat = model.materials(f.rec.material());
    const ElementElasticity el = elementElasticity(model, mat, ctx);
    // Shared by the points: without a modulus option or extended tables it is filled once and
    // reused unchanged, otherwise each point overwrites it before use.
    Matrix4 d;
    if (el.option == 0)
        DMATEL(el.e, el.nu, d, model.ntype);
    for (int ip = 0; ip < f.rule.count; ++ip) {
        PointGeometry g;
        pointGeometry(model, f.kind, f.xy, f.rule, ip, mat.thickness(), g);
        PointState &point = points[static_cast<std::size_t>(ip)];
        // The tangent of the stress at the start of the iteration, as the stiffness took it; the
        // hyperbolic option keeps the largest stress level in kappa.
        double nup = el.nu;
        double pointEpsT = el.epsT;
        ExtendedStrength xs;
        if (model.extended.active) {
            SolverStatus st;
            if (!extendedPointElasticity(model, element, f.kind, g, mat, el, ctx, point, d, nup,
                                         pointEpsT, xs, st))
                return st;
        } else if (el.option != 0) {
            pointElasticity(el.option, mat, el.e, el.nu, el.ccot, el.sinphi, point.stress,
                            point.kappa, model.ntype, d, nup);
        }
        const Stress4 strain = pointStrain(g, f.rec, f.kind.nodes, increment);
        const Stress4 change = pointStressChange(model, d, strain, pointEpsT, nup, el.k0);
        // Built from the state the point had before this update. Table strengths go on top, so
        // applyExtendedStrength must follow this call and precede updatePoint.
        PointMaterial pm = pointMaterial(mat, model.yieldCriterion, model.ntype, point.state);
        if (xs.active)
            applyExtendedStrength(xs, pm);
        Stress4 correction{};
        SolverStatus st = updatePoint(pm, point, change, ctx.finalPass, correction);
        if (!st.ok()) {
            // The point update knows nothing of the element, so its number is added here for the
            // message.
            st.where = element;
            st.detail = "element " + std::to_string(element) + ": " + st.detail;
            return st;
        }
        addForces(model, g, f.kind.dofs(), correction, forces);
        // Tested after updatePoint so that the flag reflects the state the point ends in.
        if (point.state != pstate::Elastic)
            yieldFlag = 1;
    }
    return {};
}

// Either branch rewrites the stored stress, and the released forces come from comparing it with a
// copy taken beforehand. An error return leaves earlier points already converted, so a second call
// would convert them again.
SolverStatus convertContinuumElement(SolverModel &model, int element, const MaterialRecord &oldMat,
                                     std::vector<PointState> &points, ElementForces &forces)
{
    forces.fill(0.0);
    const ElementFrame f = elementFrame(model, element, points);
    const ElementRecord &rec = f.rec;
    const ElementKind &kind = f.kind;
    const ElementCoords &xy = f.xy;
    const GaussRule &rule = f.rule;
    MaterialRecord &mat = model.materials(rec.material());
    for (int ip = 0; ip < rule.count; ++ip) {
        PointGeometry g;
        pointGeometry(model, kind, xy, rule, ip, mat.thickness(), g);
        PointState &point = points[static_cast<std::size_t>(ip)];
        const Stress4 before = point.stress;
        if (model.yieldCriterion == criterion::None) {
            Stress4 d{};
            // `d` is the amount to take off the stored stress when E and nu go from the old
            // record's values to the new one's.
            DMATX(model.nstre, model.ntype, d, point.stress, oldMat.v(1), mat.v(1), oldMat.v(2),
                  mat.v(2));
            for (std::size_t i = 0; i < 4; ++i)
                point.stress[i] -= d[i];
        } else {
            const PointMaterial pm =
                pointMaterial(mat, model.yieldCriterion, model.ntype, point.state);
            SolverStatus st = returnStoredStress(pm, point);
            if (!st.ok())
                return st;
        }
        Stress4 released{};
        // Old minus new: a stress going from -100 to -80 releases -20, which the element no longer
        // carries.
        for (std::size_t i = 0; i < 4; ++i)
            released[i] = before[i] - point.stress[i];
        addForces(model, g, kind.dofs(), released, forces);
    }
    return {};
}

// Both sets of constants come from the same tables, read at the point's earlier and current
// values, so no old material record is needed. No strength is checked here; the conversion is
// purely elastic.
SolverStatus convertExtendedElement(SolverModel &model, int element,
                                    std::vector<PointState> &points, ElementForces &forces)
{
    forces.fill(0.0);
    const ElementFrame f = elementFrame(model, element, points);
    const ElementRecord &rec = f.rec;
    const ElementKind &kind = f.kind;
    const ElementCoords &xy = f.xy;
    const GaussRule &rule = f.rule;
    const MaterialRecord &mat = model.materials(rec.material());
    const ExtendedTables &ext = model.extended;
    for (int ip = 0; ip < rule.count; ++ip) {
        PointGeometry g;
        pointGeometry(model, kind, xy, rule, ip, mat.thickness(), g);
        ExtendedPoint xp;
        SolverStatus st;
        if (!extendedPoint(model, element, kind.nodes, g.shape, xp, st))
            return st;
        // Old and new start from the same record, so a constant that no lookup changes is equal on
        // both sides.
        double eOld = mat.v(1), nuOld = mat.v(2), eNew = mat.v(1), nuNew = mat.v(2);
        TBLINT(ext.sets[0], xp.index, xp.earlier, eOld);
        TBLINT(ext.sets[1], xp.index, xp.earlier, nuOld);
        TBLINT(ext.sets[0], xp.index, xp.current, eNew);
        TBLINT(ext.sets[1], xp.index, xp.current, nuNew);
        PointState &point = points[static_cast<std::size_t>(ip)];
        Stress4 d{};
        DMATX(model.nstre, model.ntype, d, point.stress, eOld, eNew, nuOld, nuNew);
        for (std::size_t i = 0; i < 4; ++i)
            point.stress[i] -= d[i];
        // `d` is already old minus new, so it goes in directly, with the same sign as the released
        // stress in convertContinuumElement.
        addForces(model, g, kind.dofs(), d, forces);
    }
    return {};
}

} // namespace kx::solver
