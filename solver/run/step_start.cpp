/*
 * Brings the stored stresses of a step into line with the step's own material constants and adds
 * the forces this sets free to the load vector. ELSTRS and STPRES share one walk over the result
 * file's stress block: it tracks where an element's records begin, hands them to a conversion
 * chosen by element type, and assembles the forces that come back through the element's equation
 * numbers. STPRES takes the old constants from the tables in StepState that SAVSTA filled at an
 * earlier step, so SAVSTA must run after STPRES has finished with them.
 */
#include "solver/run/step_start.h"

#include "platform/formats/little_endian.h"
#include "solver/elements/beam.h"
#include "solver/elements/bolt.h"
#include "solver/elements/continuum.h"
#include "solver/equations/assembly.h"
#include "solver/io/result_file.h"
#include "solver/io/result_layout.h"
#include "solver/io/solver_error.h"
#include "solver/joint/joint_element.h"
#include "solver/material/stress_update.h"
#include "solver/protocol/solver_protocol.h"

#include <algorithm>
#include <functional>
#include <string>

namespace kx::solver::carry {

namespace {

namespace perr = protocol::err;
namespace R = io::result_layout;
constexpr int16_t kWriteFailed = 116;

using etype::isContinuum;

// The stress block of the step in the result file, read and written record by record.
class StressBlock
{
public:
    explicit StressBlock(io::RecordFile &rst)
        : m_rst(rst), m_rec(static_cast<std::size_t>(rst.recordLength()))
    {}

    // The returned span views the one shared buffer, so the next read overwrites it; copy out what
    // is needed before reading another record.
    std::span<std::byte> read(int32_t record, int16_t code, int element)
    {
        if (!m_rst.read(record, m_rec))
            throw RunEnd(code, "stored state of element " + std::to_string(element));
        return m_rec;
    }

    // Writes whatever the buffer holds, so it must follow a read of the same record: the words the
    // caller leaves alone then go back unchanged.
    void write(int32_t record, int16_t code, int element)
    {
        if (!m_rst.write(record, m_rec))
            throw RunEnd(code, "stored state of element " + std::to_string(element));
    }

private:
    io::RecordFile &m_rst;
    std::vector<std::byte> m_rec;
};

// Handles one element whose stress-point records follow record `before`; returns false when the
// element releases nothing.
using ElementConversion =
    std::function<bool(int element, int32_t before, StressBlock &block, ElementForces &forces)>;

// Walks the step's stress block element by element and adds what each conversion releases to
// the step's load vector.
void convertStressBlock(StepState &s, const ElementConversion &convert)
{
    io::RecordFile &rst = s.files->result;
    io::ResultEntry entry{};
    if (!io::readResultEntry(rst, s.step.nstep(), entry, 3))
        throw RunEnd(perr::Resid1ResultRead, "step-start entry");
    // r is the record just before the current element's first stress point, so point ip (from 0)
    // lies at r + 1 + ip.
    int32_t r = entry[2];
    StressBlock block(rst);
    SolverModel &model = s.model;
    for (int e = 1; e <= model.nelem; ++e) {
        const ElementRecord &el = model.elements(e);
        ElementForces forces{};
        const bool released = convert(e, r, block, forces);
        // Advances before the test below, so an element that releases nothing still skips its own
        // records. With r = 100 and two stress points, the element owns records 101 and 102 and
        // the next one starts from r = 102.
        r += io::stressPoints(el.type());
        if (!released)
            continue;
        ElementDofs dofs;
        elementDofs(model, el, dofs);
        for (int a = 0; a < dofs.ndof; ++a) {
            const int p = dofs.eqs[static_cast<std::size_t>(a)];
            // Only positive equation numbers have a place in the load vector; the force on any
            // other degree of freedom is dropped. The sum keeps loads already formed for the step.
            if (p > 0)
                s.load(p) += forces[static_cast<std::size_t>(a)];
        }
    }
}

// Continuum points: read, converted by `convert`, written back.
bool convertContinuum(
    SolverModel &model, int e, int32_t before, StressBlock &block, ElementForces &forces,
    const std::function<SolverStatus(std::vector<PointState> &, ElementForces &)> &convert)
{
    const int points = io::stressPoints(model.elements(e).type());
    std::vector<PointState> pts(static_cast<std::size_t>(points));
    // All points are gathered first because the conversion works on the whole element and returns
    // one force vector for it.
    for (int ip = 0; ip < points; ++ip) {
        const auto rec = block.read(before + 1 + ip, perr::Resid1ResultRead, e);
        PointState &p = pts[static_cast<std::size_t>(ip)];
        p.state = readLeInt32(rec, R::ContState);
        p.kappa = readLeFloat(rec, R::ContKappa);
        for (std::size_t i = 0; i < 4; ++i)
            p.stress[i] = readLeFloat(rec, R::ContStress + 4 * i);
    }
    const SolverStatus st = convert(pts, forces);
    // Thrown before the write loop, so a failed conversion leaves this element's records as they
    // were.
    if (!st.ok())
        throw RunEnd(static_cast<int16_t>(st.code), st.detail);
    for (int ip = 0; ip < points; ++ip) {
        const PointState &p = pts[static_cast<std::size_t>(ip)];
        // Read again because the buffer now holds another point's record; only state, kappa and
        // the four stresses are replaced in it.
        const auto rec = block.read(before + 1 + ip, perr::Resid1ResultRead, e);
        writeLeInt32(rec, R::ContState, p.state);
        writeLeFloat(rec, R::ContKappa, float(p.kappa));
        for (std::size_t i = 0; i < 4; ++i)
            writeLeFloat(rec, R::ContStress + 4 * i, float(p.stress[i]));
        block.write(before + 1 + ip, kWriteFailed, e);
    }
    return true;
}

// Bolt: each point's axial stress scaled with the modulus; only the stress word is rewritten.
bool convertBolt(SolverModel &model, int e, int32_t before, StressBlock &block,
                 const BoltRecord &old, ElementForces &forces)
{
    const ElementRecord &el = model.elements(e);
    std::array<double, 2> stress{};
    for (std::size_t ip = 0; ip < 2; ++ip)
        stress[ip] =
            readLeFloat(block.read(before + 1 + int(ip), perr::RedbtRead, e), R::BoltStress);
    ElementCoords xy;
    gatherCoords(model, el, 3, xy);
    std::array<double, 6> f{};
    // Takes the old and the new bolt row, changes stress in place and fills f, so the loop below
    // stores the converted values.
    boltMaterialChange(xy, old, model.bolts(el.material()), stress, f);
    for (std::size_t ip = 0; ip < 2; ++ip) {
        const auto rec = block.read(before + 1 + int(ip), perr::RedbtRead, e);
        writeLeFloat(rec, R::BoltStress, float(stress[ip]));
        block.write(before + 1 + int(ip), perr::RedbtWrite, e);
    }
    // Fills the first six entries; the rest of forces stays at the zeros set by
    // convertStressBlock.
    std::copy(f.begin(), f.end(), forces.begin());
    return true;
}

// Re-evaluates both joint points from the old to the new constants. A joint depends on its own row
// and on the material beside it, so both are passed in their old and new form, and state, shear
// and normal stress are all rewritten.
bool convertJoint(StepState &s, int e, int32_t before, StressBlock &block,
                  const JointRecord &oldJoint, const MaterialRecord &oldAdjacent,
                  ElementForces &forces)
{
    SolverModel &model = s.model;
    const ElementRecord &el = model.elements(e);
    std::array<JointPoint, 2> pts;
    for (std::size_t ip = 0; ip < 2; ++ip) {
        const auto rec = block.read(before + 1 + int(ip), perr::RedjnRead, e);
        pts[ip].state = readLeInt32(rec, R::JointState);
        pts[ip].tau = readLeFloat(rec, R::JointShear);
        pts[ip].sn = readLeFloat(rec, R::JointNormal);
    }
    ElementCoords xy;
    gatherCoords(model, el, 6, xy);
    JointVector f{};
    bool reform = false;
    jointConstantsChange(xy, oldJoint, oldAdjacent, model.joints(el.material()),
                         model.materials(el.jointAdjacentMaterial()), model.ntype, pts, f, reform);
    // Accumulated with "or", so a later joint that needs no re-forming cannot clear the flag an
    // earlier one set.
    s.reform = s.reform || reform;
    for (std::size_t ip = 0; ip < 2; ++ip) {
        const auto rec = block.read(before + 1 + int(ip), perr::RedjnRead, e);
        writeLeInt32(rec, R::JointState, pts[ip].state);
        writeLeFloat(rec, R::JointShear, float(pts[ip].tau));
        writeLeFloat(rec, R::JointNormal, float(pts[ip].sn));
        block.write(before + 1 + int(ip), perr::RedjnWrite, e);
    }
    std::copy(f.begin(), f.end(), forces.begin());
    return true;
}

// Beam: its accumulated end displacements release (K_old - K_new) u; the record stays.
bool convertBeam(SolverModel &model, int e, int32_t before, StressBlock &block,
                 const BeamRecord &old, ElementForces &forces)
{
    const ElementRecord &el = model.elements(e);
    // A beam's six end displacements sit in its first record. They are totals and do not depend on
    // the constants, so nothing is written back.
    const auto rec = block.read(before + 1, perr::RedbtRead, e);
    std::array<double, 6> u{};
    for (std::size_t i = 0; i < 6; ++i)
        u[i] = readLeFloat(rec, R::BeamEndDisplacements + 4 * i);
    ElementCoords xy;
    gatherCoords(model, el, 2, xy);
    std::array<double, 6> f{};
    BMFORC2(el.reducedInertia(), u, f, xy, old, model.beams(el.material()));
    std::copy(f.begin(), f.end(), forces.begin());
    return true;
}

// Row `number` (1-based) of a saved table; a number outside it cannot come from a saved step.
template <typename T> const T &savedRow(const std::vector<T> &table, int number, int element)
{
    if (number < 1 || number > static_cast<int>(table.size()))
        throw RunEnd(perr::Unexpected, "element " + std::to_string(element) +
                                           " continues an element without saved material");
    // Row numbers start at 1 and the vector at 0: row 3 is read from index 2.
    return table[static_cast<std::size_t>(number - 1)];
}

// Keeps the row order, so row n of the model's table lands at index n - 1, where savedRow looks
// for it.
template <typename T> std::vector<T> tableCopy(const Vec1<T> &table)
{
    return {table.data(), table.data() + table.size()};
}

} // namespace

// Needs no predecessor or saved table: the conversion gets only the current model and the points.
// Elements other than continuum return false, and their records stay untouched.
void ELSTRS(StepState &s)
{
    s.console->line("_/_/ Enter ELSTRS. _/_/");
    convertStressBlock(s, [&](int e, int32_t before, StressBlock &block, ElementForces &forces) {
        if (!isContinuum(s.model.elements(e).type()))
            return false;
        return convertContinuum(s.model, e, before, block, forces,
                                [&](std::vector<PointState> &pts, ElementForces &f) {
                                    return convertExtendedElement(s.model, e, pts, f);
                                });
    });
}

// Relies on the predecessors set by the carry-over and on the tables and pairs saved from the
// previous step; both must be in place before the call.
void STPRES(StepState &s)
{
    s.console->line("_/_/ Enter STPRES. _/_/");
    convertStressBlock(s, [&](int e, int32_t before, StressBlock &block, ElementForces &forces) {
        // An element beyond the end of the list counts as new, so an empty list makes the whole
        // walk release nothing.
        const int was =
            e < static_cast<int>(s.predecessors.size()) ? s.predecessors[std::size_t(e)] : 0;
        if (was < 1)
            return false;
        // savedPairs has an unused slot 0, so with 10 saved elements its size is 11: predecessor
        // 10 is accepted and 11 ends the run.
        if (was >= static_cast<int>(s.savedPairs.size()))
            throw RunEnd(perr::Unexpected,
                         "element " + std::to_string(e) + " continues an element of no saved step");
        const auto [oldMaterial, oldAdjacent] = s.savedPairs[static_cast<std::size_t>(was)];
        SolverModel &model = s.model;
        // The type of the present element picks the saved table that oldMaterial indexes. This
        // holds only because elementPredecessors refuses a predecessor of another type; otherwise
        // a bolt row number could be looked up among the beams.
        switch (model.elements(e).type()) {
        case etype::Bolt:
            return convertBolt(model, e, before, block, savedRow(s.savedBolts, oldMaterial, e),
                               forces);
        case etype::Joint:
            return convertJoint(s, e, before, block, savedRow(s.savedJoints, oldMaterial, e),
                                savedRow(s.savedMaterials, oldAdjacent, e), forces);
        case etype::Beam:
            return convertBeam(model, e, before, block, savedRow(s.savedBeams, oldMaterial, e),
                               forces);
        default: {
            const MaterialRecord &old = savedRow(s.savedMaterials, oldMaterial, e);
            return convertContinuum(model, e, before, block, forces,
                                    [&](std::vector<PointState> &pts, ElementForces &f) {
                                        return convertContinuumElement(model, e, old, pts, f);
                                    });
        }
        }
    });
}

// Copies rather than refers to the tables, since the model they come from is that of the current
// step and the next step compares against them.
void SAVSTA(StepState &s)
{
    const SolverModel &model = s.model;
    s.savedMaterials = tableCopy(model.materials);
    s.savedBolts = tableCopy(model.bolts);
    s.savedBeams = tableCopy(model.beams);
    s.savedJoints = tableCopy(model.joints);
    s.savedPairs.assign(static_cast<std::size_t>(model.nelem) + 1, {0, 0});
    for (int e = 1; e <= model.nelem; ++e) {
        const ElementRecord &el = model.elements(e);
        // Only joints have an adjacent material; the 1 stored for other types is a filler that
        // STPRES does not look up.
        s.savedPairs[static_cast<std::size_t>(e)] = {
            el.material(), el.type() == etype::Joint ? el.jointAdjacentMaterial() : 1};
    }
}

} // namespace kx::solver::carry
