/*
 * Updates the stored state of the elements for one iteration's displacement corrections and sums
 * the element forces into the residual. RESID1 walks the elements in number order and hands each
 * to a routine for its kind. A shared StressRecords cursor carries the record number from element
 * to element, so each routine must leave it on the last record it used. Continuum, joint and bolt
 * routines read their points first, compute, then rewind the cursor and write; a beam changes its
 * single record directly. A failure ends the walk at once, with the records of earlier elements
 * already rewritten.
 */
#include "solver/material/resid1.h"

#include "platform/formats/little_endian.h"
#include "solver/elements/bolt.h"
#include "solver/elements/continuum.h"
#include "solver/equations/assembly.h"
#include "solver/io/result_layout.h"
#include "solver/joint/joint_element.h"
#include "solver/protocol/solver_protocol.h"

#include <string>

namespace kx::solver {

namespace {

namespace R = io::result_layout;
namespace perr = protocol::err;

SolverStatus fileError(int code, int element, const char *what)
{
    SolverStatus st;
    st.code = code;
    st.where = element;
    st.detail = std::string(what) + " (element " + std::to_string(element) + ")";
    return st;
}

// The element's stress records in the result file, read and written in turn from record r + 1.
struct StressRecords
{
    io::RecordFile &rst;
    const Resid1Input &in;
    std::vector<std::byte> rec;
    // Number of the record last used. It is raised before each access, so a start at firstRecord =
    // 5 makes record 6 the first one touched.
    int32_t r = 0;
    std::vector<std::byte> stateRec = {};

    SolverStatus read(int code, int e)
    {
        // Clearing first gives the caller a zero record when readFlag is 0, and keeps bytes of the
        // previous point out of fields the caller does not set.
        std::fill(rec.begin(), rec.end(), std::byte{0});
        if (in.readFlag > 0 && !rst.read(r, rec))
            return fileError(code, e, "stress record not read");
        return {};
    }
    SolverStatus write(int code, int e)
    {
        if (!rst.write(r, rec))
            return fileError(code, e, "stress record not written");
        return {};
    }
    // The element-state file counts the same points from record 1.
    SolverStatus readState(int code, int e)
    {
        if (in.stateFlag <= 0)
            return {};
        stateRec.resize(static_cast<std::size_t>(in.state->recordLength()));
        // With firstRecord = 5, result record 8 pairs with state record 3, so both files must hold
        // the points in the same order.
        if (!in.state->read(r - in.firstRecord, stateRec))
            return fileError(code, e, "element-state record not read");
        return {};
    }
};

SolverStatus continuumResidual(StressRecords &io, SolverModel &model, int e,
                               const ElementKind &kind, ElementForces &forces,
                               std::vector<int> &yieldFlags)
{
    const Mat1<double> &du = *io.in.increment;
    SolverStatus st;
    std::vector<PointState> points(static_cast<std::size_t>(kind.points));
    const int32_t first = io.r;
    for (PointState &p : points) {
        ++io.r;
        if (!(st = io.read(perr::Resid1ResultRead, e)).ok() ||
            !(st = io.readState(perr::Resid1State, e)).ok())
            return st;
        if (io.in.readFlag > 0) {
            p.state = readLeInt32(io.rec, R::ContState);
            p.kappa = readLeFloat(io.rec, R::ContKappa);
            for (std::size_t i = 0; i < 4; ++i)
                p.stress[i] = readLeFloat(io.rec, R::ContStress + 4 * i);
        } else if (io.in.ctx.firstStep) {
            // Reached only when nothing was read; in a later step without stored records the
            // points keep their default values.
            p.stress = io.in.initialStress;
        }
    }
    // The update starts from the flag the caller's vector already holds, and the new value is
    // stored only on success.
    int flag = yieldFlags[static_cast<std::size_t>(e)];
    st = updateContinuumElement(model, e, du, points, io.in.ctx, forces, flag);
    if (!st.ok())
        return st;
    yieldFlags[static_cast<std::size_t>(e)] = flag;
    io.r = first;
    for (const PointState &p : points) {
        ++io.r;
        // The record is read again because the buffer holds the bytes of another point by now;
        // this preserves the fields that are not rewritten below. With readFlag at 0 they become
        // zero.
        if (!(st = io.read(perr::Resid1ResultRead, e)).ok())
            return st;
        writeLeInt32(io.rec, R::ContState, p.state);
        writeLeFloat(io.rec, R::ContKappa, float(p.kappa));
        for (std::size_t i = 0; i < 4; ++i)
            writeLeFloat(io.rec, R::ContStress + 4 * i, float(p.stress[i]));
        if (!(st = io.write(perr::Resid1ResultWrite, e)).ok())
            return st;
    }
    return {};
}

// Updates the two points of a six-node joint. Both are read before REDJN is called, because it
// takes them together with the twelve nodal displacement corrections and yields the forces and the
// element's yield flag in one call.
SolverStatus jointResidual(StressRecords &io, SolverModel &model, int e, ElementForces &forces,
                           std::vector<int> &yieldFlags, bool &reform)
{
    const Mat1<double> &du = *io.in.increment;
    const ElementRecord &el = model.elements(e);
    SolverStatus st;
    ElementCoords xy;
    gatherCoords(model, el, 6, xy);
    JointPoints g;
    jointPoints(xy, model.joints(el.material()), model.materials(el.jointAdjacentMaterial()),
                model.ntype, g);
    JointVector u{};
    for (int k = 1; k <= 6; ++k) {
        u[static_cast<std::size_t>(2 * k - 2)] = du(1, el.node(k));
        u[static_cast<std::size_t>(2 * k - 1)] = du(2, el.node(k));
    }
    std::array<JointPoint, 2> pts;
    const int32_t first = io.r;
    for (JointPoint &p : pts) {
        ++io.r;
        // The state file is checked before the stress record, so a point absent from both is
        // reported as RedjnState; the continuum and bolt routines report the stress record first.
        if (!(st = io.readState(perr::RedjnState, e)).ok() ||
            !(st = io.read(perr::RedjnRead, e)).ok())
            return st;
        if (io.in.readFlag > 0) {
            p.state = readLeInt32(io.rec, R::JointState);
            p.tau = readLeFloat(io.rec, R::JointShear);
            p.sn = readLeFloat(io.rec, R::JointNormal);
        }
    }
    JointVector jf{};
    yieldFlags[static_cast<std::size_t>(e)] =
        REDJN(g, model.joints(el.material()), u, pts, jf, reform);
    for (std::size_t i = 0; i < 12; ++i)
        forces[i] = jf[i];
    io.r = first;
    for (const JointPoint &p : pts) {
        ++io.r;
        if (!(st = io.read(perr::RedjnRead, e)).ok())
            return st;
        writeLeInt32(io.rec, R::JointState, p.state);
        writeLeFloat(io.rec, R::JointShear, float(p.tau));
        writeLeFloat(io.rec, R::JointNormal, float(p.sn));
        writeLeFloat(io.rec, R::JointX, float(p.x));
        writeLeFloat(io.rec, R::JointY, float(p.y));
        if (!(st = io.write(perr::RedjnWrite, e)).ok())
            return st;
    }
    return {};
}

// Computes stress and force at the two points of a three-node bolt from the old stresses and the
// displacement corrections. It receives no force array, so the zeros set in RESID1 are what the
// residual gets for this element.
SolverStatus boltResidual(StressRecords &io, SolverModel &model, int e)
{
    const Mat1<double> &du = *io.in.increment;
    const ElementRecord &el = model.elements(e);
    SolverStatus st;
    ElementCoords xy;
    gatherCoords(model, el, 3, xy);
    std::array<double, 6> u{};
    for (int k = 1; k <= 3; ++k) {
        u[static_cast<std::size_t>(2 * k - 2)] = du(1, el.node(k));
        u[static_cast<std::size_t>(2 * k - 1)] = du(2, el.node(k));
    }
    std::array<double, 2> old{};
    const int32_t first = io.r;
    for (double &s : old) {
        ++io.r;
        if (!(st = io.read(perr::RedbtRead, e)).ok() ||
            !(st = io.readState(perr::RedbtState, e)).ok())
            return st;
        s = io.in.readFlag > 0 ? readLeFloat(io.rec, R::BoltStress) : 0.0;
    }
    std::array<BoltPoint, 2> pts{};
    boltStresses(xy, model.bolts(el.material()), u, old, pts);
    io.r = first;
    for (const BoltPoint &p : pts) {
        ++io.r;
        if (!(st = io.read(perr::RedbtRead, e)).ok())
            return st;
        writeLeFloat(io.rec, R::BoltStress, float(p.stress));
        writeLeFloat(io.rec, R::BoltForce, float(p.force));
        writeLeFloat(io.rec, R::BoltX, float(p.x));
        writeLeFloat(io.rec, R::BoltY, float(p.y));
        if (!(st = io.write(perr::RedbtWrite, e)).ok())
            return st;
    }
    return {};
}

// A beam's record holds its nodes' displacements and rotations: the corrections are added.
SolverStatus beamRecord(StressRecords &io, SolverModel &model, int e)
{
    const Mat1<double> &du = *io.in.increment;
    const Vec1<double> &sol = *io.in.solution;
    const ElementRecord &el = model.elements(e);
    SolverStatus st;
    ++io.r;
    if (!(st = io.read(perr::Resid1ResultRead, e)).ok() ||
        !(st = io.readState(perr::Resid1State, e)).ok())
        return st;
    // Each node takes 12 bytes, two displacements and a rotation, so the second node starts at
    // byte 12. With readFlag at 0 the buffer is zero and the corrections themselves are stored.
    for (int k = 0; k < 2; ++k) {
        const int n = el.node(k + 1);
        const std::size_t at = 12 * static_cast<std::size_t>(k);
        // The increment array has rows for the two displacements only, so the rotation comes from
        // the solution by equation number; a node without a rotation equation adds 0.
        const int eq = model.dof(3, n);
        const double rot = eq > 0 ? sol(eq) : 0.0;
        writeLeFloat(io.rec, at, float(readLeFloat(io.rec, at) + du(1, n)));
        writeLeFloat(io.rec, at + 4, float(readLeFloat(io.rec, at + 4) + du(2, n)));
        writeLeFloat(io.rec, at + 8, float(readLeFloat(io.rec, at + 8) + rot));
    }
    if (!(st = io.write(perr::Resid1ResultWrite, e)).ok())
        return st;
    return {};
}

} // namespace

// `reform` is passed on to the joints without being cleared here, so a true value from an earlier
// call can survive unless the caller resets it. After an early return `residual` holds only the
// elements completed so far.
SolverStatus RESID1(SolverModel &model, io::RecordFile &rst, const Resid1Input &in,
                    Vec1<double> &residual, std::vector<int> &yieldFlags, bool &reform,
                    IterationProgress *progress)
{
    KX_SOLVER_CHECK(in.increment && in.solution, "RESID1 without displacement corrections");
    KX_SOLVER_CHECK(in.stateFlag <= 0 || in.state, "RESID1 without its element-state file");
    residual.fill(0.0);
    // Elements count from 1, hence the extra entry. Resizing keeps flags already present, and
    // bolts and beams leave theirs unchanged.
    yieldFlags.resize(static_cast<std::size_t>(model.nelem) + 1, 0);
    StressRecords io{rst, in, std::vector<std::byte>(static_cast<std::size_t>(rst.recordLength())),
                     in.firstRecord};
    for (int e = 1; e <= model.nelem; ++e) {
        if (progress && !progress->tick()) {
            SolverStatus st;
            st.code = err::StoppedByController;
            st.detail = "stopped by the controller";
            return st;
        }
        const ElementRecord &el = model.elements(e);
        const int type = el.type();
        const ElementKind &kind = elementKind(type);
        ElementForces forces{};
        SolverStatus st;
        // This relies on the order of the type codes: those up to Infinite5 are treated as
        // continuum, and whatever is neither that, a joint nor a bolt is handled as a beam.
        if (type <= etype::Infinite5)
            st = continuumResidual(io, model, e, kind, forces, yieldFlags);
        else if (type == etype::Joint)
            st = jointResidual(io, model, e, forces, yieldFlags, reform);
        else if (type == etype::Bolt)
            st = boltResidual(io, model, e);
        else
            st = beamRecord(io, model, e);
        if (!st.ok())
            return st;
        ElementDofs dofs;
        elementDofs(model, el, dofs);
        for (int a = 0; a < dofs.ndof; ++a) {
            const int p = dofs.eqs[static_cast<std::size_t>(a)];
            if (p > 0)
                residual(p) += forces[static_cast<std::size_t>(a)];
        }
    }
    return {};
}

} // namespace kx::solver
