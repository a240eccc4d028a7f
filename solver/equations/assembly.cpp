/*
 * Computes element stiffnesses and either adds them to the global skyline (PFORM) or turns them
 * into the load of prescribed displacements (EFORM). Both take the matrix from elementStiffness
 * and the numbering from elementDofs, so the two must agree on the order of freedoms. The codes
 * must already be numbered: positive is an equation, 0 is fixed, and negative points into the
 * prescribed values. PFORM carries one record counter through the elements, so skipping or
 * reordering an element shifts the records read after it.
 */
#include "solver/equations/assembly.h"

#include "solver/elements/beam.h"
#include "solver/elements/bolt.h"
#include "solver/elements/continuum.h"
#include "solver/equations/skyline_solver.h"
#include "solver/joint/joint_element.h"

namespace kx::solver {

void elementDofs(const SolverModel &model, const ElementRecord &rec, ElementDofs &dofs)
{
    const ElementKind &kind = elementKind(rec.type());
    dofs.ndof = kind.dofs();
    dofs.eqs.fill(0);
    dofs.codes.fill(0);
    for (int k = 1; k <= kind.nodes; ++k) {
        const int node = rec.node(k);
        for (int f = 1; f <= kind.dofPerNode; ++f) {
            // A node number of 0 gets code 0, the same as a fixed freedom.
            const int code = node != 0 ? model.dof(f, node) : 0;
            // Freedoms are stored node by node: with two per node, the first freedom of node 2
            // lands in slot 2.
            const std::size_t a = static_cast<std::size_t>((k - 1) * kind.dofPerNode + f - 1);
            dofs.codes[a] = code;
            dofs.eqs[a] = code > 0 ? code : 0;
        }
    }
}

SolverStatus elementStiffness(SolverModel &model, int element, int readFlag,
                              PointRecordSource *source, int &counter, ElementMatrix &ek)
{
    const ElementRecord &rec = model.elements(element);
    const int type = rec.type();
    const ElementKind &kind = elementKind(type);
    ek.clear();
    ElementCoords xy;
    gatherCoords(model, rec, kind.nodes, xy);
    switch (type) {
    case etype::Quad8:
    case etype::Tri6:
    case etype::Infinite5:
        return ELEM8(counter, ek, xy, rec.material(), model, readFlag, source, type, element);
    case etype::Bolt:
        // The counter moves on whatever the read flag is; without this, later elements would read
        // records that belong to the bolt.
        counter += 2;
        ELEBT(ek, xy, model.bolts(rec.material()));
        return {};
    case etype::Beam:
        counter += 1;
        ELEBM(rec.reducedInertia(), ek, xy, model.beams(rec.material()));
        return {};
    default: {
        // Both points start as sticking, and this state stands when the read flag is 0. With a
        // positive flag the stored states replace it, and source must not be null.
        std::array<int, 2> states = {jstate::Sticking, jstate::Sticking};
        for (std::size_t ip = 0; ip < 2 && readFlag > 0; ++ip) {
            PointState point;
            // The counter is raised before the read, so between elements it holds the last record
            // used, not the next one.
            ++counter;
            if (!source->read(counter, point)) {
                SolverStatus st;
                st.code = 132;
                st.where = element;
                st.detail = "reading unit 8 failed (ELEJN)";
                return st;
            }
            states[ip] = point.state;
        }
        JointPoints g;
        jointPoints(xy, model.joints(rec.material()), model.materials(rec.jointAdjacentMaterial()),
                    model.ntype, g);
        ELEJN(g, states, ek);
        return {};
    }
    }
}

SolverStatus PFORM(SolverModel &model, Skyline &sky, int readFlag, PointRecordSource *source,
                   int counter, IterationProgress *progress)
{
    const int flag =
        (model.yieldCriterion == 0 && model.modulusOption == 0 && model.njoin == 0) ? 0 : readFlag;
    KX_SOLVER_CHECK(model.nelem <= model.elements.size(), "NELEM " << model.nelem);
    for (int e = 1; e <= model.nelem; ++e) {
        // Stopping here, or on a failed element, leaves sky.a with the elements added so far, so
        // it must be cleared before another assembly.
        if (progress && !progress->tick()) {
            SolverStatus st;
            st.code = err::StoppedByController;
            st.where = e;
            st.detail = "stopped by the controller";
            return st;
        }
        ElementMatrix ek;
        SolverStatus st = elementStiffness(model, e, flag, source, counter, ek);
        if (!st.ok())
            return st;
        ElementDofs dofs;
        elementDofs(model, model.elements(e), dofs);
        skylineAdd(sky, ek, dofs.eqs, dofs.ndof);
    }
    return {};
}

SolverStatus EFORM(Vec1<double> &rhs, SolverModel &model, double factor)
{
    KX_SOLVER_CHECK(model.nelem <= model.elements.size(), "NELEM " << model.nelem);
    for (int e = 1; e <= model.nelem; ++e) {
        const ElementRecord &rec = model.elements(e);
        // The input marks the continuum elements that take part by a type word that is not
        // positive; members always do.
        if (rec.word(10) > 0 && rec.type() <= 3)
            continue;
        ElementDofs dofs;
        elementDofs(model, rec, dofs);
        bool prescribed = false;
        for (int b = 0; b < dofs.ndof; ++b)
            prescribed = prescribed || dofs.codes[static_cast<std::size_t>(b)] < 0;
        if (!prescribed)
            continue; // its share would be zero
        ElementMatrix ek;
        int counter = 0;
        // With read flag 0 a bolt, beam or joint does not touch the null source, and the local
        // counter is thrown away.
        SolverStatus st = elementStiffness(model, e, 0, nullptr, counter, ek);
        if (!st.ok())
            return st;
        for (int a = 1; a <= dofs.ndof; ++a) {
            const int p = dofs.eqs[static_cast<std::size_t>(a - 1)];
            if (p <= 0)
                continue;
            for (int b = 1; b <= dofs.ndof; ++b) {
                const int code = dofs.codes[static_cast<std::size_t>(b - 1)];
                if (code >= 0)
                    continue;
                // The known displacement moves to the right-hand side, hence the minus sign. Code
                // -3 takes prescribed(3); a stiffness of 100, a factor of 0.5 and a value of 0.02
                // take 1 off the load.
                rhs(p) -= ek(a, b) * factor * model.prescribed(-code);
            }
        }
    }
    return {};
}

} // namespace kx::solver
