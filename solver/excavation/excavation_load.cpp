/*
 * Turns stored stresses and unit weights into nodal forces for a step that excavates or places
 * elements. Both force routines integrate over the stress points through one shared loop, and both
 * take the unit weight from the same lookup, which can fail in an extended step. Their results are
 * 2 x npoin matrices by node, which addReleaseLoads then maps to equations, scaling only the
 * release part. A matrix is complete only when the returned status is ok, because an error leaves
 * the sums half done.
 */
#include "solver/excavation/excavation_load.h"

#include "solver/elements/continuum.h"
#include "solver/elements/element_library.h"
#include "solver/elements/property_table.h"

#include <string>

namespace kx::solver {

bool releaseFactor(double ratioPercent, double &factor)
{
    // The negated test also refuses NaN. The factor is set to 0 so that a caller that ignores the
    // result releases nothing.
    if (!(ratioPercent >= 0.0)) {
        factor = 0.0;
        return false;
    }
    // There is no upper limit: 50 gives about 0.5 and 150 about 1.5. The float product is widened
    // afterwards, so 30 does not give exactly the double 0.3.
    factor = static_cast<double>(static_cast<float>(ratioPercent) * 0.01f);
    return true;
}

namespace {

// Calls `visit(ip, shape, b, dv)` for every stress point of continuum element `e`.
template <typename Visit> void forEachPoint(const SolverModel &model, int e, Visit visit)
{
    const ElementRecord &rec = model.elements(e);
    const ElementKind &kind = elementKind(rec.type());
    ElementCoords xy;
    gatherCoords(model, rec, kind.nodes, xy);
    GaussRule rule;
    GAUSPT(kind.shapeCode, rule);
    const double t = model.materials(rec.material()).thickness();
    for (int ip = 0; ip < rule.count; ++ip) {
        ShapeTable shape;
        double det = 0.0;
        SHAPEF(kind.shapeCode, kind.nodes, rule.xi[ip], rule.eta[ip], xy, det, shape);
        const double r = pointRadius(kind.nodes, shape, xy);
        BMatrix b;
        GPCOOR(model.ntype, kind.nodes, b, shape, r);
        // The visitor cannot end the loop, so one that has failed must itself skip the points that
        // follow.
        visit(ip, shape, b, volumeFactor(model.ntype, det, rule.weight[ip], t, r));
    }
}

// The unit weight at a stress point of element `e`: the material's, or in an extended step its
// table's at the point's current value. False (error in `st`) for an element of an extended step
// without a table index.
bool pointUnitWeight(const SolverModel &model, int e, int nodes, const ShapeTable &shape,
                     double &gamma, SolverStatus &st)
{
    // The material's value is the starting point and stays in force unless the step is extended.
    gamma = model.materials(model.elements(e).material()).v(4);
    if (!model.extended.active)
        return true;
    ExtendedPoint xp;
    if (!extendedPoint(model, e, nodes, shape, xp, st))
        return false;
    TBLINT(model.extended.sets[2], xp.index, xp.current, gamma);
    return true;
}

bool isActive(const std::vector<char> &active, int e)
{
    // Indexed by the element number itself, so a non-empty vector needs nelem + 1 entries.
    return active.empty() || active[static_cast<std::size_t>(e)] != 0;
}

} // namespace

// Marks the boundary nodes, then adds up the contributions of the active elements that touch them.
// A node listed twice in boundaryNodes counts once, since it only sets a flag.
SolverStatus excavationRelease(const SolverModel &model, const std::vector<char> &active,
                               const std::vector<int> &boundaryNodes,
                               const ReferenceStresses &reference, Mat1<double> &nodal)
{
    nodal.assign(2, model.npoin);
    std::vector<char> flagged(static_cast<std::size_t>(model.npoin) + 1, 0);
    for (int n : boundaryNodes) {
        KX_SOLVER_CHECK(n >= 1 && n <= model.npoin, "boundary node " << n);
        flagged[static_cast<std::size_t>(n)] = 1;
    }
    for (int e = 1; e <= model.nelem; ++e) {
        const ElementRecord &rec = model.elements(e);
        if (!isActive(active, e) || rec.type() > etype::Infinite5)
            continue;
        const ElementKind &kind = elementKind(rec.type());
        bool touches = false;
        for (int k = 1; k <= kind.nodes; ++k)
            touches = touches || flagged[static_cast<std::size_t>(rec.node(k))];
        // Leaving here, before the stresses are requested, means that elements away from the
        // boundary need no stored records.
        if (!touches)
            continue;
        // Room for four stress points with four components each, which limits both kind.points and
        // model.nstre to 4.
        std::array<std::array<double, 4>, 4> stress{};
        const int stored = reference(e, stress);
        // An element without records returns 0 and is refused here, instead of releasing zero
        // stresses unnoticed.
        if (stored != kind.points) {
            SolverStatus st;
            st.code = 123;
            st.where = e;
            st.detail = "element " + std::to_string(e) + ": " + std::to_string(stored) +
                        " release records for " + std::to_string(kind.points) + " stress points";
            return st;
        }
        SolverStatus st;
        forEachPoint(model, e, [&](int ip, const ShapeTable &shape, const BMatrix &b, double dv) {
            const auto &s = stress[static_cast<std::size_t>(ip)];
            double gamma = 0.0;
            // Once a point has failed, the remaining ones do nothing, which preserves the first
            // error.
            if (!st.ok() || !pointUnitWeight(model, e, kind.nodes, shape, gamma, st))
                return;
            for (int k = 1; k <= kind.nodes; ++k) {
                const int node = rec.node(k);
                if (!flagged[static_cast<std::size_t>(node)])
                    continue;
                for (int f = 1; f <= 2; ++f) {
                    double sum = 0.0;
                    // Two columns of b belong to each node: node 3 in direction 2 uses column 2 *
                    // 2 + 2 = 6.
                    for (int m = 1; m <= model.nstre; ++m)
                        sum += b(m, 2 * (k - 1) + f) * s[static_cast<std::size_t>(m - 1)];
                    nodal(f, node) -= dv * sum;
                }
                // A positive unit weight acts against y, hence the minus sign.
                nodal(2, node) += shape(3, k) * (-gamma) * dv;
            }
        });
        if (!st.ok())
            return st;
    }
    return {};
}

// Unlike the release, the weight goes to all nodes of an element. An element listed twice is
// weighed twice.
SolverStatus placementWeight(const SolverModel &model, const std::vector<int> &placed,
                             Mat1<double> &nodal)
{
    nodal.assign(2, model.npoin);
    for (int e : placed) {
        const ElementRecord &rec = model.elements(e);
        if (rec.type() > etype::Infinite5)
            continue;
        const ElementKind &kind = elementKind(rec.type());
        SolverStatus st;
        forEachPoint(model, e, [&](int, const ShapeTable &shape, const BMatrix &, double dv) {
            double gamma = 0.0;
            if (!st.ok() || !pointUnitWeight(model, e, kind.nodes, shape, gamma, st))
                return;
            for (int k = 1; k <= kind.nodes; ++k)
                nodal(2, rec.node(k)) += shape(3, k) * (-gamma) * dv;
        });
        if (!st.ok())
            return st;
    }
    return {};
}

void addReleaseLoads(const SolverModel &model, const Mat1<double> &release,
                     const Mat1<double> &placement, double factor, Vec1<double> &load)
{
    for (int n = 1; n <= model.npoin; ++n)
        for (int f = 1; f <= 2; ++f) {
            const int p = model.dof(f, n);
            if (p <= 0)
                continue;
            // A matrix that was never sized has no columns and counts as zero, so a step may
            // supply only one of the two.
            const double r = release.cols() >= n ? release(f, n) : 0.0;
            const double w = placement.cols() >= n ? placement(f, n) : 0.0;
            // Adds to the loads already present. With w = -2, r = 10 and a factor of 0.5 the
            // equation gains 3: the weight acts in full, the release by half.
            load(p) += w + r * factor;
        }
}

} // namespace kx::solver
