#include "solver/material/resid1.h"

#include "platform/formats/little_endian.h"
#include "solver/elements/bolt.h"
#include "solver/elements/continuum.h"
#include "solver/equations/assembly.h"
#include "solver/io/result_layout.h"
#include "solver/joint/joint_element.h"

#include <string>

namespace kx::solver {

namespace {

namespace R = io::result_layout;

SolverStatus fileError(int code, int element, const char *what)
{
    SolverStatus st;
    st.code = code;
    st.where = element;
    st.detail = std::string(what) + " (element " + std::to_string(element) + ")";
    return st;
}

} // namespace

SolverStatus RESID1(SolverModel &model, io::RecordFile &rst, const Resid1Input &in,
                    Vec1<double> &residual, std::vector<int> &yieldFlags, bool &reform,
                    IterationProgress *progress)
{
    KX_SOLVER_CHECK(in.increment && in.solution, "RESID1 without displacement corrections");
    const Mat1<double> &du = *in.increment;
    const Vec1<double> &sol = *in.solution;
    residual.fill(0.0);
    yieldFlags.resize(static_cast<std::size_t>(model.nelem) + 1, 0);
    const std::size_t recl = static_cast<std::size_t>(rst.recordLength());
    std::vector<std::byte> rec(recl);
    int32_t r = in.firstRecord;
    const auto readRecord = [&](int code, int e) -> SolverStatus {
        std::fill(rec.begin(), rec.end(), std::byte{0});
        if (in.readFlag > 0 && !rst.read(r, rec))
            return fileError(code, e, "stress record not read");
        return {};
    };
    const auto writeRecord = [&](int code, int e) -> SolverStatus {
        if (!rst.write(r, rec))
            return fileError(code, e, "stress record not written");
        return {};
    };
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
        if (type <= etype::Infinite5) {
            std::vector<PointState> points(static_cast<std::size_t>(kind.points));
            const int32_t first = r;
            for (PointState &p : points) {
                ++r;
                if (!(st = readRecord(143, e)).ok())
                    return st;
                if (in.readFlag > 0) {
                    p.state = readLeInt32(rec, R::ContState);
                    p.kappa = readLeFloat(rec, R::ContKappa);
                    for (std::size_t i = 0; i < 4; ++i)
                        p.stress[i] = readLeFloat(rec, R::ContStress + 4 * i);
                } else if (in.ctx.firstStep) {
                    p.stress = in.initialStress;
                }
            }
            int flag = yieldFlags[static_cast<std::size_t>(e)];
            st = updateContinuumElement(model, e, du, points, in.ctx, forces, flag);
            if (!st.ok())
                return st;
            yieldFlags[static_cast<std::size_t>(e)] = flag;
            r = first;
            for (const PointState &p : points) {
                ++r;
                if (!(st = readRecord(143, e)).ok())
                    return st;
                writeLeInt32(rec, R::ContState, p.state);
                writeLeFloat(rec, R::ContKappa, float(p.kappa));
                for (std::size_t i = 0; i < 4; ++i)
                    writeLeFloat(rec, R::ContStress + 4 * i, float(p.stress[i]));
                if (!(st = writeRecord(144, e)).ok())
                    return st;
            }
        } else if (type == etype::Joint) {
            ElementCoords xy;
            gatherCoords(model, el, 6, xy);
            JointPoints g;
            jointPoints(xy, model.joints(el.material()),
                        model.materials(el.jointAdjacentMaterial()), model.ntype, g);
            JointVector u{};
            for (int k = 1; k <= 6; ++k) {
                u[static_cast<std::size_t>(2 * k - 2)] = du(1, el.node(k));
                u[static_cast<std::size_t>(2 * k - 1)] = du(2, el.node(k));
            }
            std::array<JointPoint, 2> pts;
            const int32_t first = r;
            for (JointPoint &p : pts) {
                ++r;
                if (!(st = readRecord(125, e)).ok())
                    return st;
                if (in.readFlag > 0) {
                    p.state = readLeInt32(rec, R::JointState);
                    p.tau = readLeFloat(rec, R::JointShear);
                    p.sn = readLeFloat(rec, R::JointNormal);
                }
            }
            JointVector jf{};
            yieldFlags[static_cast<std::size_t>(e)] =
                REDJN(g, model.joints(el.material()), u, pts, jf, reform);
            for (std::size_t i = 0; i < 12; ++i)
                forces[i] = jf[i];
            r = first;
            for (const JointPoint &p : pts) {
                ++r;
                if (!(st = readRecord(125, e)).ok())
                    return st;
                writeLeInt32(rec, R::JointState, p.state);
                writeLeFloat(rec, R::JointShear, float(p.tau));
                writeLeFloat(rec, R::JointNormal, float(p.sn));
                writeLeFloat(rec, R::JointX, float(p.x));
                writeLeFloat(rec, R::JointY, float(p.y));
                if (!(st = writeRecord(124, e)).ok())
                    return st;
            }
        } else if (type == etype::Bolt) {
            ElementCoords xy;
            gatherCoords(model, el, 3, xy);
            std::array<double, 6> u{};
            for (int k = 1; k <= 3; ++k) {
                u[static_cast<std::size_t>(2 * k - 2)] = du(1, el.node(k));
                u[static_cast<std::size_t>(2 * k - 1)] = du(2, el.node(k));
            }
            std::array<double, 2> old{};
            const int32_t first = r;
            for (double &s : old) {
                ++r;
                if (!(st = readRecord(143, e)).ok())
                    return st;
                s = in.readFlag > 0 ? readLeFloat(rec, R::BoltStress) : 0.0;
            }
            std::array<BoltPoint, 2> pts{};
            boltStresses(xy, model.bolts(el.material()), u, old, pts);
            r = first;
            for (const BoltPoint &p : pts) {
                ++r;
                if (!(st = readRecord(143, e)).ok())
                    return st;
                writeLeFloat(rec, R::BoltStress, float(p.stress));
                writeLeFloat(rec, R::BoltForce, float(p.force));
                writeLeFloat(rec, R::BoltX, float(p.x));
                writeLeFloat(rec, R::BoltY, float(p.y));
                if (!(st = writeRecord(144, e)).ok())
                    return st;
            }
        } else {
            ++r;
            if (!(st = readRecord(143, e)).ok())
                return st;
            for (int k = 0; k < 2; ++k) {
                const int n = el.node(k + 1);
                const std::size_t at = 12 * static_cast<std::size_t>(k);
                const int eq = model.dof(3, n);
                const double rot = eq > 0 ? sol(eq) : 0.0;
                writeLeFloat(rec, at, float(readLeFloat(rec, at) + du(1, n)));
                writeLeFloat(rec, at + 4, float(readLeFloat(rec, at + 4) + du(2, n)));
                writeLeFloat(rec, at + 8, float(readLeFloat(rec, at + 8) + rot));
            }
            if (!(st = writeRecord(144, e)).ok())
                return st;
        }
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
