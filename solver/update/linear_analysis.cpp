/*
 * Runs one linear finite-element step from numbering to stress recovery. solveLinearStep numbers
 * the unknowns in model.dof, builds the load vector, lays out and fills a skyline matrix,
 * factorises it, solves for rhs and spreads the solution over the nodes. The order is fixed
 * because stages read what earlier ones wrote: PROFIL needs the numbered dof, and recoverElement
 * reads the finished displacement table. A failing status ends the step at once and leaves result
 * partly filled.
 */
#include "solver/update/linear_analysis.h"

#include "solver/elements/beam.h"
#include "solver/equations/assembly.h"
#include "solver/equations/equation_numbering.h"
#include "solver/equations/skyline_solver.h"
#include "solver/loads/body_force.h"
#include "solver/update/displacement_update.h"

namespace kx::solver {

namespace {

// Fills only the part of ElementResult that belongs to the element's type; the rest keeps its
// defaults. Bolts and beams need a local displacement vector in node order, gathered here from the
// global table.
void recoverElement(const SolverModel &model, int e, const LinearResult &result, ElementResult &out)
{
    const ElementRecord &rec = model.elements(e);
    const int type = rec.type();
    const ElementKind &kind = elementKind(type);
    out.points = kind.points;
    if (type >= 1 && type <= 3) {
        continuumStresses(model, e, result.displacement, out.continuum);
        return;
    }
    ElementCoords xy;
    gatherCoords(model, rec, kind.nodes, xy);
    if (type == etype::Bolt) {
        std::array<double, 6> u{};
        for (int k = 1; k <= 3; ++k) {
            u[static_cast<std::size_t>(2 * k - 2)] = result.displacement(1, rec.node(k));
            u[static_cast<std::size_t>(2 * k - 1)] = result.displacement(2, rec.node(k));
        }
        boltStresses(xy, model.bolts(rec.material()), u, {0.0, 0.0}, out.bolt);
    } else if (type == etype::Beam) {
        std::array<double, 6> u{};
        for (int k = 1; k <= 2; ++k)
            for (int f = 1; f <= 3; ++f)
                u[static_cast<std::size_t>(3 * (k - 1) + f - 1)] =
                    result.displacement(f, rec.node(k));
        std::array<double, 6> minus{};
        BMFORCE(rec.reducedInertia(), u, minus, xy, model.beams(rec.material()));
        // BMFORCE leaves the negative of K u in minus, so the sign is turned here to match
        // beamEndForces.
        for (std::size_t i = 0; i < 6; ++i)
            out.beamEndForces[i] = -minus[i];
    }
}

} // namespace

SolverStatus solveLinearStep(SolverModel &model, const StepLoads &loads, LinearResult &result,
                             IterationProgress *progress, std::ostream *console)
{
    std::string problem;
    KX_SOLVER_CHECK(model.validate(&problem), problem);
    // The fourth component is the hoop stress, counted only for axisymmetric models.
    model.nstre = model.ntype == ntype::Axisymmetric ? 4 : 3;

    int neq = 0;
    EQNUM(model.dof, neq, model.npoin);
    result.neq = neq;

    result.load.assign(neq);
    LOADIN(loads, result.load, model);
    SolverStatus st = GEOSTR(model.nstep, result.load, model);
    if (!st.ok())
        return st;

    Skyline sky;
    int nad = 0;
    PROFIL(model.nelem, neq, model.dof, model.elements, sky, nad, console);
    result.nad = nad;
    sky.a.assign(nad);

    // Solved on a copy: rhs first gains the prescribed-displacement load and then becomes the
    // solution, while result.load keeps the applied load.
    Vec1<double> rhs = result.load;
    // With no free equations rhs stays empty, and the displacements come from the prescribed
    // values alone.
    if (neq > 0) {
        st = PFORM(model, sky, 0, nullptr, 0, progress);
        if (!st.ok())
            return st;
        st = SKYFAC(sky.a, sky.diag, neq);
        if (!st.ok()) {
            st.detail += " (" + describeEquation(model.dof, st.where) + ")";
            return st;
        }
        if (model.prescribed.size() > 0) {
            st = EFORM(rhs, model, 1.0);
            if (!st.ok())
                return st;
        }
        st = SKYSOL(sky.a, rhs, sky.diag, neq, progress);
        if (!st.ok())
            return st;
    }

    Mat1<double> total(2, model.npoin);
    Mat1<double> increment(2, model.npoin);
    UPDISP(1, 1.0, total, increment, rhs, model.dof, model.prescribed, model.npoin);
    result.displacement.assign(3, model.npoin);
    for (int n = 1; n <= model.npoin; ++n) {
        result.displacement(1, n) = total(1, n);
        result.displacement(2, n) = total(2, n);
        // total has two rows, so the rotation is taken from the solution by its equation number.
        const int r = model.dof(3, n);
        result.displacement(3, n) = r > 0 ? rhs(r) : 0.0;
    }

    result.elements.assign(model.nelem);
    for (int e = 1; e <= model.nelem; ++e)
        recoverElement(model, e, result, result.elements(e));
    return {};
}

} // namespace kx::solver
