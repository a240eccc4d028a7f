#include "solver/run/step_start.h"

#include "solver/equations/assembly.h"
#include "solver/io/byte_order.h"
#include "solver/io/result_file.h"
#include "solver/io/result_layout.h"
#include "solver/io/solver_error.h"
#include "solver/material/stress_update.h"
#include "solver/protocol/solver_protocol.h"

#include <functional>

namespace kx::solver::carry {

namespace {

namespace perr = protocol::err;
namespace R = io::result_layout;
constexpr int16_t kWriteFailed = 116;

bool isContinuum(int type)
{
    return type >= 1 && type <= 3;
}

// Walks the step's stress block: every continuum element for which `convert` is given its stored
// points gets them written back and its released forces added to the load vector.
void convertStoredStresses(
    StepState &s,
    const std::function<SolverStatus(int, std::vector<PointState> &, ElementForces &)> &convert,
    const std::function<bool(int)> &affected)
{
    io::RecordFile &rst = s.files->result;
    io::ResultEntry entry{};
    if (!io::readResultEntry(rst, s.step.nstep(), entry, 3))
        throw RunEnd(perr::Resid1ResultRead, "step-start entry");
    int32_t r = entry[2];
    std::vector<std::byte> rec(static_cast<std::size_t>(rst.recordLength()));
    SolverModel &model = s.model;
    for (int e = 1; e <= model.nelem; ++e) {
        const ElementRecord &el = model.elements(e);
        const int points = io::stressPoints(el.type());
        if (!isContinuum(el.type()) || !affected(e)) {
            r += points;
            continue;
        }
        std::vector<PointState> pts(static_cast<std::size_t>(points));
        for (int ip = 0; ip < points; ++ip) {
            if (!rst.read(r + 1 + ip, rec))
                throw RunEnd(perr::Resid1ResultRead, "stored stress of element " + std::to_string(e));
            PointState &p = pts[static_cast<std::size_t>(ip)];
            p.state = io::readI4(rec, R::ContState);
            p.kappa = io::readR4(rec, R::ContKappa);
            for (std::size_t i = 0; i < 4; ++i)
                p.stress[i] = io::readR4(rec, R::ContStress + 4 * i);
        }
        ElementForces forces{};
        const SolverStatus st = convert(e, pts, forces);
        if (!st.ok())
            throw RunEnd(static_cast<int16_t>(st.code), st.detail);
        for (int ip = 0; ip < points; ++ip) {
            const PointState &p = pts[static_cast<std::size_t>(ip)];
            if (!rst.read(r + 1 + ip, rec))
                throw RunEnd(perr::Resid1ResultRead, "stored stress of element " + std::to_string(e));
            io::writeI4(rec, R::ContState, p.state);
            io::writeR4(rec, R::ContKappa, float(p.kappa));
            for (std::size_t i = 0; i < 4; ++i)
                io::writeR4(rec, R::ContStress + 4 * i, float(p.stress[i]));
            if (!rst.write(r + 1 + ip, rec))
                throw RunEnd(kWriteFailed, "stored stress of element " + std::to_string(e));
        }
        r += points;
        ElementDofs dofs;
        elementDofs(model, el, dofs);
        for (int a = 0; a < dofs.ndof; ++a) {
            const int p = dofs.eqs[static_cast<std::size_t>(a)];
            if (p > 0)
                s.load(p) += forces[static_cast<std::size_t>(a)];
        }
    }
}

} // namespace

void ELSTRS(StepState &s)
{
    s.console->line("_/_/ Enter ELSTRS. _/_/");
    convertStoredStresses(
        s,
        [&](int e, std::vector<PointState> &pts, ElementForces &f) {
            return convertExtendedElement(s.model, e, pts, f);
        },
        [](int) { return true; });
}

void STPRES(StepState &s)
{
    s.console->line("_/_/ Enter STPRES. _/_/");
    const auto predecessor = [&](int e) {
        return e < static_cast<int>(s.predecessors.size()) ? s.predecessors[std::size_t(e)] : 0;
    };
    convertStoredStresses(
        s,
        [&](int e, std::vector<PointState> &pts, ElementForces &f) {
            const int was = predecessor(e);
            const int m = was < static_cast<int>(s.savedPairs.size())
                              ? s.savedPairs[static_cast<std::size_t>(was)][0]
                              : 0;
            if (m < 1 || m > static_cast<int>(s.savedMaterials.size()))
                throw RunEnd(perr::Unexpected, "element " + std::to_string(e) +
                                                   " continues an element without saved material");
            return convertContinuumElement(s.model, e, s.savedMaterials[std::size_t(m - 1)], pts,
                                           f);
        },
        [&](int e) { return predecessor(e) > 0; });
}

void SAVSTA(StepState &s)
{
    const SolverModel &model = s.model;
    s.savedMaterials.assign(model.materials.data(), model.materials.data() + model.materials.size());
    s.savedPairs.assign(static_cast<std::size_t>(model.nelem) + 1, {0, 0});
    for (int e = 1; e <= model.nelem; ++e) {
        const ElementRecord &el = model.elements(e);
        s.savedPairs[static_cast<std::size_t>(e)] = {
            el.material(), el.type() == etype::Joint ? el.jointAdjacentMaterial() : 1};
    }
}

} // namespace kx::solver::carry
