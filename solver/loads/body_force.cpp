#include "solver/loads/body_force.h"

#include "solver/elements/continuum.h"
#include "solver/elements/element_library.h"
#include "solver/elements/property_table.h"

#include <cmath>

namespace kx::solver {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Whether any material has a weight (step 1 only), a temperature or an acceleration.
bool anyBodyForce(int step, const SolverModel &model)
{
    double sum = 0.0;
    for (int m = 1; m <= model.materials.size(); ++m) {
        const MaterialRecord &mat = model.materials(m);
        sum += std::fabs(mat.v(15)) + std::fabs(mat.v(17));
        if (step == 1)
            sum += std::fabs(mat.v(4));
    }
    return sum != 0.0;
}

// Adds an element's nodal forces to the load vector at its free degrees of freedom.
void addNodalForces(const SolverModel &model, const ElementRecord &rec, int n, const double *fx,
                    const double *fy, Vec1<double> &load)
{
    for (int k = 1; k <= n; ++k) {
        const int node = rec.node(k);
        const int cx = model.dof(1, node);
        const int cy = model.dof(2, node);
        if (cx > 0)
            load(cx) += fx[k - 1];
        if (cy > 0)
            load(cy) += fy[k - 1];
    }
}

// What an element's material gives its body forces, the same at every Gauss point.
struct ElementBodyForce
{
    double gamma = 0.0;        // unit weight, in the first step only
    double ax = 0.0, ay = 0.0; // acceleration
    double nu = 0.0;
    bool thermal = false;
};

ElementBodyForce bodyForceOf(int step, const MaterialRecord &mat, bool ext)
{
    ElementBodyForce f;
    f.gamma = step == 1 ? mat.v(4) : 0.0;
    const double angle = mat.v(18) * kPi / 180.0;
    f.ax = mat.v(17) * std::cos(angle);
    f.ay = mat.v(17) * std::sin(angle);
    f.nu = mat.v(2);
    f.thermal = mat.v(15) != 0.0 || ext;
    return f;
}

// At a Gauss point of an element of an extended run: the weight, the thermal strain and the
// elasticity `d` from the tables at the point's earlier and current temperatures.
void extendedPointValues(int step, const SolverModel &model, const ElementRecord &rec, int n,
                         const ShapeTable &shape, int index, const ElementBodyForce &f,
                         const MaterialRecord &mat, double &by, double &epsT, Matrix4 &d)
{
    double earlier = 0.0, current = 0.0;
    for (int k = 1; k <= n; ++k) {
        earlier += shape(3, k) * model.extended.nodeValues(1, rec.node(k));
        current += shape(3, k) * model.extended.nodeValues(2, rec.node(k));
    }
    double g = f.gamma;
    if (step == 1)
        TBLINT(model.extended.sets[2], index, current, g);
    by = -g;
    TBLIGR(model.extended.sets[3], model.extended.sets[1], index, earlier, current, epsT,
           model.ntype == ntype::PlaneStrain);
    double e = mat.v(1), nup = f.nu;
    TBLINT(model.extended.sets[0], index, current, e);
    TBLINT(model.extended.sets[1], index, current, nup);
    DMATEL(e, nup, d, model.ntype);
}

// Adds a Gauss point's share to the element's nodal forces: the weight and acceleration, and
// the thermal initial stress through the strain matrix when there is a thermal strain.
void addPointForces(const SolverModel &model, int n, const ShapeTable &shape, double r, double dv,
                    double by, double epsT, const ElementBodyForce &f, const Matrix4 &d, double *fx,
                    double *fy)
{
    std::array<double, 4> s0{};
    if (epsT != 0.0)
        thermalInitialStress(d, epsT, f.nu, model.ntype, s0);
    BMatrix b;
    if (epsT != 0.0)
        GPCOOR(model.ntype, n, b, shape, r);
    for (int k = 1; k <= n; ++k) {
        const double nk = shape(3, k);
        fx[k - 1] += nk * f.ax * dv;
        fy[k - 1] += nk * (by + f.ay) * dv;
        if (epsT != 0.0) {
            double tx = 0.0, ty = 0.0;
            for (int c = 1; c <= model.nstre; ++c) {
                tx += b(c, 2 * k - 1) * s0[static_cast<std::size_t>(c - 1)];
                ty += b(c, 2 * k) * s0[static_cast<std::size_t>(c - 1)];
            }
            fx[k - 1] += tx * dv;
            fy[k - 1] += ty * dv;
        }
    }
}

// The nodal body forces of an element (at `xy`) over its Gauss points, added to the load vector.
void addElementForces(int step, const ElementRecord &rec, const ElementCoords &xy, int index,
                      const ElementBodyForce &f, const MaterialRecord &mat, SolverModel &model,
                      Vec1<double> &load)
{
    const bool ext = model.extended.active;
    const ElementKind &kind = elementKind(rec.type());
    const int n = kind.nodes;
    Matrix4 d;
    if (f.thermal)
        DMATEL(mat.v(1), f.nu, d, model.ntype);
    GaussRule rule;
    GAUSPT(kind.shapeCode, rule);
    double fx[kMaxElementNodes] = {}, fy[kMaxElementNodes] = {};
    for (int ip = 0; ip < rule.count; ++ip) {
        ShapeTable shape;
        double det = 0.0;
        SHAPEF(kind.shapeCode, n, rule.xi[ip], rule.eta[ip], xy, det, shape);
        const double r = pointRadius(n, shape, xy);
        // The loads take the ring's 2 pi r with pi in double precision, unlike the stiffness.
        const double dv = model.ntype == ntype::Axisymmetric
                              ? det * rule.weight[ip] * 2.0 * kPi * r
                              : volumeFactor(model.ntype, det, rule.weight[ip], mat.thickness(), r);
        double by = -f.gamma;
        double epsT = f.thermal && !ext ? thermalStrain(mat, model.ntype) : 0.0;
        if (ext)
            extendedPointValues(step, model, rec, n, shape, index, f, mat, by, epsT, d);
        addPointForces(model, n, shape, r, dv, by, epsT, f, d, fx, fy);
    }
    addNodalForces(model, rec, n, fx, fy, load);
}

} // namespace

SolverStatus GEOSTR(int step, Vec1<double> &load, SolverModel &model, bool skipPlaced)
{
    const bool ext = model.extended.active;
    if (!anyBodyForce(step, model) && !ext)
        return {};

    for (int e = 1; e <= model.nelem; ++e) {
        const ElementRecord &rec = model.elements(e);
        const int type = rec.type();
        if (type < 1 || type > 3 || (skipPlaced && rec.words[0] < 0))
            continue;
        const MaterialRecord &mat = model.materials(rec.material());
        const ElementBodyForce f = bodyForceOf(step, mat, ext);
        if (!ext && std::fabs(f.gamma) + std::fabs(mat.v(15)) + std::fabs(mat.v(17)) == 0.0)
            continue;
        ElementCoords xy;
        gatherCoords(model, rec, elementKind(type).nodes, xy);
        int index = 0;
        SolverStatus st;
        if (ext && !extendedTableIndex(model, e, index, st))
            return st;
        addElementForces(step, rec, xy, index, f, mat, model, load);
    }
    return {};
}

} // namespace kx::solver
