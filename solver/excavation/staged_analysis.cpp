/*
 * Solves construction steps one after another on a single master mesh, carrying displacements and
 * element states from step to step. For each step solveStep switches elements off or on, copies
 * the active ones into a step model with its own numbering, gathers the loads and iterates each
 * load increment to equilibrium. The vector map leads from a step element back to its master
 * element, whose number indexes the states, reference stresses and saved constants. Assembly reads
 * those same states through StateRecords, so a matrix formed during the iterations sees the latest
 * stresses. Each solved step leaves behind the constants it used, against which the next step
 * detects changes.
 */
#include "solver/excavation/staged_analysis.h"

#include "solver/elements/bolt.h"
#include "solver/elements/continuum.h"
#include "solver/equations/assembly.h"
#include "solver/equations/equation_numbering.h"
#include "solver/equations/skyline_solver.h"
#include "solver/excavation/excavation_load.h"
#include "solver/joint/joint_element.h"
#include "solver/loads/body_force.h"
#include "solver/material/stress_update.h"
#include "solver/update/displacement_update.h"

#include <ostream>
#include <string>

namespace kx::solver {

namespace {

using etype::isContinuum;

// The point states of the step's elements as the stiffness routines read them, record by record
// in element order.
class StateRecords final : public PointRecordSource
{
public:
    // Lists one (master element, point) pair per stress point, in step-element order. If the first
    // element has 4 points and the second 3, record 5 is point 0 of the second element. The states
    // are held by reference, so later reads return what the iterations have written since.
    StateRecords(const std::vector<ElementState> &states, const std::vector<int> &map,
                 const SolverModel &step)
        : m_states(states)
    {
        for (int se = 1; se <= step.nelem; ++se) {
            const int points = elementKind(step.elements(se).type()).points;
            for (int ip = 0; ip < points; ++ip)
                m_records.push_back({map[static_cast<std::size_t>(se)], ip});
        }
    }
    bool read(int record, PointState &out) override
    {
        // Records count from 1, hence the shift by one below; a number outside the list returns
        // false and leaves out untouched.
        if (record < 1 || record > static_cast<int>(m_records.size()))
            return false;
        const auto [e, ip] = m_records[static_cast<std::size_t>(record - 1)];
        const auto &points = m_states[static_cast<std::size_t>(e)].points;
        // Bolts and beams store no points, so their records come back as a default PointState
        // instead of reading past the end of the vector.
        out = ip < static_cast<int>(points.size()) ? points[static_cast<std::size_t>(ip)]
                                                   : PointState{};
        return true;
    }

private:
    const std::vector<ElementState> &m_states;
    std::vector<std::pair<int, int>> m_records;
};

SolverStatus fail(int code, const std::string &detail)
{
    SolverStatus st;
    st.code = code;
    st.detail = detail;
    return st;
}

// Adds an element's nodal forces to a global vector through its equation numbers. Freedoms with a
// number of zero or below have no equation, so their share is dropped.
void assembleForces(const SolverModel &model, int se, const ElementForces &f, Vec1<double> &v)
{
    ElementDofs dofs;
    elementDofs(model, model.elements(se), dofs);
    for (int a = 0; a < dofs.ndof; ++a) {
        const int p = dofs.eqs[static_cast<std::size_t>(a)];
        if (p > 0)
            v(p) += f[static_cast<std::size_t>(a)];
    }
}

// Exact inverse of fromJoint. Joint states pass through this pair whenever they are updated, so a
// field added to one must be added to the other or it is lost between iterations.
JointPoint toJoint(const PointState &p)
{
    JointPoint j;
    j.state = p.state;
    j.tau = p.kappa;
    j.sn = p.stress[0];
    j.x = p.stress[1];
    j.y = p.stress[2];
    return j;
}

// The fourth stress component has no joint meaning and is stored as zero.
PointState fromJoint(const JointPoint &j)
{
    PointState p;
    p.state = j.state;
    p.kappa = j.tau;
    p.stress = {j.sn, j.x, j.y, 0.0};
    return p;
}

} // namespace

// Per-element arrays get nelem + 1 entries so that they can be indexed by the 1-based element
// number; entry 0 is unused and marked inactive. The states must be sized before the loop that
// calls resetState, which indexes them. Inactive elements get an initial state too.
StagedAnalysis::StagedAnalysis(SolverModel model, const std::vector<int> &inactive)
    : m_model(std::move(model))
{
    std::string problem;
    KX_SOLVER_CHECK(m_model.validate(&problem), problem);
    m_model.nstre = m_model.ntype == ntype::Axisymmetric ? 4 : 3;
    const std::size_t n = static_cast<std::size_t>(m_model.nelem) + 1;
    m_active.assign(n, 1);
    m_active[0] = 0;
    for (int e : inactive) {
        KX_SOLVER_CHECK(e >= 1 && e <= m_model.nelem, "inactive element " << e);
        m_active[static_cast<std::size_t>(e)] = 0;
    }
    m_states.assign(n, ElementState{});
    m_reference.assign(n, {});
    for (int e = 1; e <= m_model.nelem; ++e)
        resetState(e);
    m_total.assign(2, m_model.npoin);
    m_stepChange.assign(2, m_model.npoin);
    m_rotation.assign(m_model.npoin);
}

// Puts an element back to its unloaded state, both at construction and whenever it is placed.
// Continuum elements get one default point per stress point of their kind and joints get two;
// bolts and beams keep an empty point list and use only boltStress or beamEnd.
void StagedAnalysis::resetState(int e)
{
    ElementState &s = m_states[static_cast<std::size_t>(e)];
    s = ElementState{};
    const int type = m_model.elements(e).type();
    if (isContinuum(type))
        s.points.assign(static_cast<std::size_t>(elementKind(type).points), PointState{});
    else if (type == etype::Joint)
        s.points.assign(2, fromJoint(JointPoint{}));
}

// The step count rises only after success, so a call after a failed step runs under the same step
// number. Activity flags, states and displacements changed before the failure stay changed.
SolverStatus StagedAnalysis::runStep(const StageControl &control, const StepLoads &loads,
                                     StageReport *report, std::ostream *console)
{
    StageReport local;
    SolverStatus st = solveStep(control, loads, report ? *report : local, console);
    if (st.ok())
        ++m_step;
    return st;
}

SolverStatus StagedAnalysis::solveStep(const StageControl &control, const StepLoads &loads,
                                       StageReport &report, std::ostream *console)
{
    const int nstep = m_step + 1;
    const int npoin = m_model.npoin;
    double releaseFac = 0.0;
    // The ratio is examined only when there are boundary nodes, and before any member changes, so
    // a refused ratio leaves the analysis as it was.
    if (!control.boundaryNodes.empty() && !releaseFactor(control.releaseRatio, releaseFac))
        return fail(err::Unexpected,
                    "negative release ratio " + std::to_string(control.releaseRatio) + " %");

    // The release stresses: the state at the end of the previous step, by element identity.
    if (!control.boundaryNodes.empty() && control.newReference) {
        // Must run before the activity flags change. An element placed in this step is still
        // inactive here and gets an empty record, which keeps it out of the release; afterwards it
        // would count as a continuum element with a fresh state.
        for (int e = 1; e <= m_model.nelem; ++e) {
            const bool keep = active(e) && isContinuum(m_model.elements(e).type());
            m_reference[static_cast<std::size_t>(e)] =
                keep ? m_states[static_cast<std::size_t>(e)].points : std::vector<PointState>{};
        }
    }
    for (int e : control.excavated) {
        KX_SOLVER_CHECK(e >= 1 && e <= m_model.nelem, "excavated element " << e);
        m_active[static_cast<std::size_t>(e)] = 0;
    }
    std::vector<char> placedNow(m_active.size(), 0);
    // Placement follows excavation, so an element named in both lists ends up active with a fresh
    // state, as when one material replaces another.
    for (int e : control.placed) {
        KX_SOLVER_CHECK(e >= 1 && e <= m_model.nelem, "placed element " << e);
        m_active[static_cast<std::size_t>(e)] = 1;
        placedNow[static_cast<std::size_t>(e)] = 1;
        resetState(e);
    }

    // The step's model: the active elements in their order, the restraints numbered anew.
    SolverModel sm = m_model;
    sm.nstep = nstep;
    // Entry 0 is a filler, so that map can be indexed by the 1-based step element number.
    std::vector<int> map(1, 0);
    std::vector<ElementRecord> kept;
    sm.njoin = 0;
    for (int e = 1; e <= m_model.nelem; ++e) {
        if (!active(e))
            continue;
        map.push_back(e);
        kept.push_back(m_model.elements(e));
        if (m_model.elements(e).type() == etype::Joint)
            ++sm.njoin;
    }
    sm.resizeElements(static_cast<int>(kept.size()));
    for (int se = 1; se <= sm.nelem; ++se)
        sm.elements(se) = kept[static_cast<std::size_t>(se - 1)];
    const auto master = [&](int se) { return map[static_cast<std::size_t>(se)]; };

    int neq = 0;
    EQNUM(sm.dof, neq, npoin);
    report.neq = neq;
    Vec1<double> load(neq);
    LOADIN(loads, load, sm);
    SolverStatus st = GEOSTR(nstep, load, sm);
    if (!st.ok())
        return st;

    // Excavation release and placement weight.
    Mat1<double> release(2, npoin), placement(2, npoin);
    if (!control.boundaryNodes.empty()) {
        std::vector<char> released(static_cast<std::size_t>(sm.nelem) + 1, 0);
        // Only elements with stored reference points take part. With newReference false these are
        // the records of an earlier step, still found by master number although the step numbering
        // may have moved.
        for (int se = 1; se <= sm.nelem; ++se)
            released[static_cast<std::size_t>(se)] =
                !m_reference[static_cast<std::size_t>(master(se))].empty();
        const ReferenceStresses reference = [&](int se, std::array<std::array<double, 4>, 4> &out) {
            const auto &pts = m_reference[static_cast<std::size_t>(master(se))];
            for (std::size_t ip = 0; ip < pts.size() && ip < 4; ++ip)
                out[ip] = pts[ip].stress;
            // Returns the stored count even if it is above the 4 copied, so that excavationRelease
            // can compare it with the element's stress points and refuse a mismatch.
            return static_cast<int>(pts.size());
        };
        st = excavationRelease(sm, released, control.boundaryNodes, reference, release);
        if (!st.ok())
            return st;
    }
    std::vector<int> placedStep;
    for (int se = 1; se <= sm.nelem; ++se)
        if (placedNow[static_cast<std::size_t>(master(se))])
            placedStep.push_back(se);
    placementWeight(sm, placedStep, placement);
    // Called without boundary nodes as well, since the placement weight has to reach the load;
    // releaseFac is then still 0.
    addReleaseLoads(sm, release, placement, releaseFac, load);

    // Elements whose constants changed since the last step release the stress difference.
    if (nstep > 1) {
        for (int se = 1; se <= sm.nelem; ++se) {
            const int e = master(se);
            const ElementRecord &rec = sm.elements(se);
            // A placed element has just been reset and holds no stress from its former constants.
            if (placedNow[static_cast<std::size_t>(e)])
                continue;
            ElementForces forces{};
            if (isContinuum(rec.type())) {
                const MaterialRecord &old = m_savedMaterials[static_cast<std::size_t>(e)];
                // Compares the values and not the material number, so an element moved to another
                // material with equal constants is left alone.
                if (old.values == sm.materials(rec.material()).values)
                    continue;
                st = convertContinuumElement(sm, se, old, m_states[std::size_t(e)].points, forces);
                if (!st.ok())
                    return st;
            } else if (rec.type() == etype::Joint) {
                const JointRecord &old = m_savedJoints[static_cast<std::size_t>(e)];
                if (old.values == sm.joints(rec.material()).values)
                    continue;
                ElementCoords xy;
                gatherCoords(sm, rec, 6, xy);
                const MaterialRecord &adj = sm.materials(rec.jointAdjacentMaterial());
                std::array<JointPoint, 2> pts;
                auto &stored = m_states[static_cast<std::size_t>(e)].points;
                for (std::size_t ip = 0; ip < 2; ++ip)
                    pts[ip] = toJoint(stored[ip]);
                JointVector jf{};
                // This flag is not passed on: the first iteration of every increment forms the
                // matrix anyway.
                bool reform = false;
                jointConstantsChange(xy, old, adj, sm.joints(rec.material()), adj, sm.ntype, pts,
                                     jf, reform);
                for (std::size_t ip = 0; ip < 2; ++ip)
                    stored[ip] = fromJoint(pts[ip]);
                for (std::size_t i = 0; i < 12; ++i)
                    forces[i] = jf[i];
            } else {
                continue;
            }
            // The forces join the step's load and are therefore spread over its increments like
            // the other loads.
            assembleForces(sm, se, forces, load);
        }
    }

    // Runs only in the first step, so elements placed in a later step start without the initial
    // stress.
    if (nstep == 1) {
        const auto &s0 = control.initialStress;
        for (int e = 1; e <= m_model.nelem; ++e)
            if (active(e) && isContinuum(m_model.elements(e).type()))
                for (PointState &p : m_states[static_cast<std::size_t>(e)].points)
                    p.stress = s0;
    }

    const Mat1<double> start = m_total;
    bool loaded = false;
    for (int i = 1; i <= neq; ++i)
        loaded = loaded || load(i) != 0.0;
    // Taken before the next loop widens loaded, so that CONVCHK can tell a step with load from one
    // driven by prescribed displacements alone.
    const int criterionFlag = loaded ? 1 : 0;
    // A negative code marks a prescribed displacement, which calls for a solution even when the
    // load vector is zero. With neither, the iterations are skipped and the displacements stay as
    // they were.
    for (int n = 1; n <= npoin && !loaded; ++n)
        loaded = sm.dof(1, n) < 0 || sm.dof(2, n) < 0;

    if (loaded && neq > 0) {
        Skyline sky;
        int nad = 0;
        // The matrix profile depends only on the elements and the numbering, both fixed within the
        // step, so it is found once and serves each refactoring.
        PROFIL(sm.nelem, neq, sm.dof, sm.elements, sky, nad, nullptr);
        sky.neq = neq;
        // The count iter restarts with each increment, so the default limit of 5 allows 100
        // iterations in every increment.
        const int miter = 20 * control.iterationLimit;
        if (miter < 1)
            return fail(err::NotConverged, "iteration limit below 1");
        // A list with a single factor counts as no list: {0.5} still applies the whole load in one
        // increment.
        const int mincs = control.factors.size() < 2 ? 1 : static_cast<int>(control.factors.size());
        Mat1<double> increment(2, npoin), previous(2, npoin);
        Vec1<double> rhs(neq), residual(neq);
        double previousError = 0.0;
        double sum = 0.0;
        StateRecords records(m_states, map, sm);
        for (int inc = 1; inc <= mincs; ++inc) {
            double factor = mincs == 1 ? 1.0 : control.factors[static_cast<std::size_t>(inc - 1)];
            // Cuts the factor so that the sum stops at 1. With factors 0.5, 0.3 and 0.4 the sum
            // before the third is 0.8, and 0.8 + 0.4 exceeds 1, so the third becomes 0.2. A sum
            // that stays below 1 is not filled up.
            if (sum + factor > 1.0)
                factor = 1.0 - sum;
            sum += factor;
            for (int i = 1; i <= neq; ++i)
                rhs(i) = factor * load(i);
            bool finalPass = false;
            bool reform = false;
            int iter = 1;
            ++report.increments;
            for (;;) {
                ++report.iterations;
                // The factored matrix is kept for the following iterations, which then cost only a
                // back substitution. It is rebuilt at the start of an increment and after a joint
                // update has raised reform.
                if (iter == 1 || reform) {
                    if (iter == 1 && sm.prescribed.size() > 0) {
                        st = EFORM(rhs, sm, factor);
                        if (!st.ok())
                            return st;
                    }
                    // Cleared before each assembly, because SKYFAC has replaced the previous
                    // coefficients with their factors.
                    sky.a.assign(nad);
                    st = PFORM(sm, sky, 1, &records, 0);
                    if (st.ok())
                        st = SKYFAC(sky.a, sky.diag, neq);
                    if (!st.ok())
                        return st;
                    reform = false;
                }
                // The solution overwrites rhs: from here until it is reloaded with the residual,
                // rhs holds displacement changes by equation number.
                st = SKYSOL(sky.a, rhs, sky.diag, neq);
                if (!st.ok())
                    return st;
                Vec1<double> rotationIncrement(npoin);
                for (int n = 1; n <= npoin; ++n) {
                    // The third freedom of a node is its rotation. It is collected here for the
                    // beam ends, which need the change of this iteration alone.
                    const int eq = sm.dof(3, n);
                    if (eq > 0) {
                        rotationIncrement(n) = rhs(eq);
                        m_rotation(n) += rhs(eq);
                    }
                }
                UPDISP(iter, factor, m_total, increment, rhs, sm.dof, sm.prescribed, npoin);

                // Rebuilt from zero in each iteration out of the forces the elements return.
                residual.fill(0.0);
                IterationContext ctx;
                ctx.firstStep = nstep == 1;
                ctx.finalPass = finalPass;
                ctx.iteration = iter;
                ctx.factor = factor;
                for (int se = 1; se <= sm.nelem; ++se) {
                    const ElementRecord &rec = sm.elements(se);
                    ElementState &es = m_states[static_cast<std::size_t>(master(se))];
                    ElementForces forces{};
                    const int type = rec.type();
                    if (isContinuum(type)) {
                        st = updateContinuumElement(sm, se, increment, es.points, ctx, forces,
                                                    es.yieldFlag);
                        if (!st.ok())
                            return st;
                    } else if (type == etype::Joint) {
                        ElementCoords xy;
                        gatherCoords(sm, rec, 6, xy);
                        JointPoints g;
                        jointPoints(xy, sm.joints(rec.material()),
                                    sm.materials(rec.jointAdjacentMaterial()), sm.ntype, g);
                        JointVector du{};
                        for (int k = 1; k <= 6; ++k) {
                            // Node k fills entries 2k - 2 and 2k - 1, so node 6 fills 10 and 11,
                            // the last of the 12.
                            du[static_cast<std::size_t>(2 * k - 2)] = increment(1, rec.node(k));
                            du[static_cast<std::size_t>(2 * k - 1)] = increment(2, rec.node(k));
                        }
                        std::array<JointPoint, 2> pts;
                        for (std::size_t ip = 0; ip < 2; ++ip)
                            pts[ip] = toJoint(es.points[ip]);
                        JointVector jf{};
                        // REDJN may raise reform, which makes the next iteration assemble and
                        // factor the matrix with the joint states just stored.
                        es.yieldFlag = REDJN(g, sm.joints(rec.material()), du, pts, jf, reform);
                        for (std::size_t ip = 0; ip < 2; ++ip)
                            es.points[ip] = fromJoint(pts[ip]);
                        for (std::size_t i = 0; i < 12; ++i)
                            forces[i] = jf[i];
                    } else if (type == etype::Bolt) {
                        ElementCoords xy;
                        gatherCoords(sm, rec, 3, xy);
                        std::array<double, 6> u{};
                        for (int k = 1; k <= 3; ++k) {
                            u[static_cast<std::size_t>(2 * k - 2)] = increment(1, rec.node(k));
                            u[static_cast<std::size_t>(2 * k - 1)] = increment(2, rec.node(k));
                        }
                        std::array<BoltPoint, 2> pts{};
                        // Only the stresses are updated. The forces of bolts and beams stay zero,
                        // so neither kind adds to the residual.
                        boltStresses(xy, sm.bolts(rec.material()), u, es.boltStress, pts);
                        es.boltStress = {pts[0].stress, pts[1].stress};
                    } else {
                        for (int k = 0; k < 2; ++k) {
                            const int n = rec.node(k + 1);
                            const std::size_t b = static_cast<std::size_t>(3 * k);
                            // End k starts at entry 3k, so the second end fills entries 3 to 5.
                            // The values accumulate over iterations, increments and steps until
                            // the element is reset.
                            es.beamEnd[b] += increment(1, n);
                            es.beamEnd[b + 1] += increment(2, n);
                            es.beamEnd[b + 2] += rotationIncrement(n);
                        }
                    }
                    assembleForces(sm, se, forces, residual);
                }

                int nchek = 0;
                double error = 0.0;
                st = CONVCHK(iter, previousError, control.tolerance, nchek, factor, previous, load,
                             residual, m_total, sm.dof, npoin, criterionFlag, neq, error, console);
                if (!st.ok())
                    return st;
                report.lastError = error;
                // The unbalanced forces become the next right-hand side, so each further iteration
                // solves for a correction only.
                rhs = residual;
                if (finalPass)
                    break;
                // Convergence after the first iteration ends the increment at once. Later
                // convergence leads to one more solution with ctx.finalPass set, after which the
                // loop ends whatever the test says; that extra pass is not held against the
                // iteration limit.
                if (nchek == nchek::Converged) {
                    finalPass = true;
                    if (iter == 1)
                        break;
                    ++iter;
                    continue;
                }
                if (++iter > miter)
                    return fail(err::NotConverged, "increment " + std::to_string(inc) +
                                                       " did not converge in " +
                                                       std::to_string(miter) + " iterations");
            }
        }
    }

    // Measured against the totals copied before the increments, so it covers the whole step.
    for (int n = 1; n <= npoin; ++n)
        for (int f = 1; f <= 2; ++f)
            m_stepChange(f, n) = m_total(f, n) - start(f, n);
    report.yieldedPoints = 0;
    for (int e = 1; e <= m_model.nelem; ++e)
        if (active(e) && isContinuum(m_model.elements(e).type()))
            for (const PointState &p : m_states[static_cast<std::size_t>(e)].points)
                report.yieldedPoints += p.state != pstate::Elastic ? 1 : 0;

    // Residual Mohr-Coulomb values completed by the update belong to the model.
    m_model.materials = sm.materials;
    // The constants each element had in this step, for the conversion at the next step start.
    m_savedMaterials.assign(m_active.size(), MaterialRecord{});
    m_savedJoints.assign(m_active.size(), JointRecord{});
    // Has to follow the copy of the materials above. Constants saved without the completed values
    // would differ from the model's at the next step, and unchanged elements would be converted.
    // Inactive elements are saved as well.
    for (int e = 1; e <= m_model.nelem; ++e) {
        const ElementRecord &rec = m_model.elements(e);
        if (isContinuum(rec.type()))
            m_savedMaterials[static_cast<std::size_t>(e)] = m_model.materials(rec.material());
        else if (rec.type() == etype::Joint)
            m_savedJoints[static_cast<std::size_t>(e)] = m_model.joints(rec.material());
    }
    return {};
}

} // namespace kx::solver
