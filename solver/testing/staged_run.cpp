/*
 * Turns one model and a list of stages into solver work files, runs the solver on them in process,
 * and reads stresses and displacements back from the result file. Each add() renumbers the active
 * nodes and elements from 1 and keeps those maps with the step's input. run() writes all steps
 * together and loads the result bytes. The query methods then use the kept maps to turn model
 * numbers into record positions, so they have data only after run(). Stages must be added in
 * calculation order, because each one builds on the active set and numbering left by the one
 * before.
 */
#include "solver/testing/staged_run.h"

#include "platform/formats/little_endian.h"
#include "platform/formats/solver_input_layout.h"
#include "solver/io/result_file.h"
#include "solver/io/result_layout.h"
#include "solver/material/stress_point.h"
#include "solver/protocol/solver_protocol.h"
#include "solver/testing/extended_input_writer.h"
#include "solver/testing/fake_controller.h"
#include "solver/testing/program_run.h"

#include <cmath>
#include <fstream>
#include <span>
#include <type_traits>
#include <utility>

namespace kx::solver::testing {

namespace {

namespace R = io::result_layout;

constexpr int kRecordLength = 44; // the fake controller asks for the 44-byte layout

// A word of a record (from 1) of the result file's bytes; false when the file does not hold it.
template <typename T>
bool resultWord(const std::vector<char> &rst, int32_t record, std::size_t offset, T &out)
{
    // Record 3 at offset 4 starts at byte 2 * 44 + 4 = 92. For a record below 1 this unsigned
    // value wraps, so the next test checks the record number before it looks at the position.
    const std::size_t at = (static_cast<std::size_t>(record) - 1) * kRecordLength + offset;
    if (record < 1 || at + 4 > rst.size())
        return false;
    const auto bytes = std::as_bytes(std::span(rst.data(), rst.size()));
    if constexpr (std::is_same_v<T, float>)
        out = readLeFloat(bytes, at);
    else
        out = readLeInt32(bytes, at);
    return true;
}

// Words count from 0 and are 4 bytes each. A result of -1 means the file does not reach that word.
int32_t directoryWord(const std::vector<char> &rst, int step, int word)
{
    int32_t v = 0;
    return resultWord(rst, R::directoryRecord(step), 4 * static_cast<std::size_t>(word), v) ? v
                                                                                            : -1;
}

float asFloat(double v)
{
    return static_cast<float>(v);
}

// The element group kind of an element type.
float groupKind(int type)
{
    switch (type) {
    case etype::Bolt:
        return msh::kGroupWire;
    case etype::Joint:
        return msh::kGroupContact;
    case etype::Beam:
        return msh::kGroupBeam;
    default:
        return msh::kGroupRegion;
    }
}

// The property tables as the model holds them.
void propertyTables(const SolverModel &m, BuilderStep &b)
{
    // The model's tables count from 1 and the builder's vectors from 0. Pushing in order keeps a
    // property number equal to its position in the file, which the element words rely on.
    for (int i = 1; i <= m.materials.size(); ++i) {
        std::array<float, 20> v{};
        for (int k = 1; k <= 20; ++k)
            v[static_cast<std::size_t>(k - 1)] = asFloat(m.materials(i).v(k));
        b.materials.push_back(v);
    }
    for (int i = 1; i <= m.bolts.size(); ++i)
        b.bolts.push_back({asFloat(m.bolts(i).values[0]), asFloat(m.bolts(i).values[1])});
    for (int i = 1; i <= m.beams.size(); ++i) {
        std::array<float, 5> v{};
        for (std::size_t k = 0; k < 5; ++k)
            v[k] = asFloat(m.beams(i).values[k]);
        b.beams.push_back(v);
    }
    for (int i = 1; i <= m.joints.size(); ++i) {
        std::array<float, 5> v{};
        for (std::size_t k = 0; k < 5; ++k)
            v[k] = asFloat(m.joints(i).values[k]);
        b.joints.push_back(v);
    }
}

// Restraints (fixed directions and prescribed values) and loads of the step's nodes; `number`
// gives each model node its number in the step (0: not in the step).
void conditions(const SolverModel &m, const StepLoads &loads, const std::vector<int> &number,
                BuilderStep &b)
{
    // Gives 0 for a node outside the step. Loads must therefore name nodes of active elements: the
    // builder closes each load list with a row of node 0, and such a load would look the same.
    const auto node = [&](int n) {
        return static_cast<int16_t>(number.at(static_cast<std::size_t>(n)));
    };
    for (int n = 1; n <= m.npoin; ++n) {
        if (!node(n))
            continue;
        const int cx = m.dof(1, n), cy = m.dof(2, n);
        if (cx == 0 && cy == 0)
            continue;
        // A nonzero code fixes the direction. A negative one also points into the prescribed
        // values, so -3 takes prescribed(3), while a positive one holds the direction at zero.
        const auto value = [&](int code) { return code < 0 ? asFloat(m.prescribed(-code)) : 0.0f; };
        const auto kind =
            static_cast<int16_t>((cx != 0 ? dat::kCodeX : 0) | (cy != 0 ? dat::kCodeY : 0));
        b.restraints.push_back({node(n), kind, value(cx), value(cy)});
    }
    for (const NodalLoadItem &l : loads.nodal)
        b.pointLoads.push_back({node(l.node), asFloat(l.fx), asFloat(l.fy)});
    for (const EdgeLoadItem &l : loads.edges) {
        BuilderStep::EdgeLoad item{};
        for (std::size_t k = 0; k < 3; ++k) {
            item.nodes[k] = node(l.nodes[k]);
            item.normal[k] = asFloat(l.normal[k]);
            item.tangential[k] = asFloat(l.tangential[k]);
        }
        b.edgeLoads.push_back(item);
    }
}

} // namespace

StagedRun::StagedRun(SolverModel model, const std::vector<int> &inactive)
    : m_model(std::move(model))
{
    // Flags are indexed by model element number from 1; slot 0 is a filler. An inactive number
    // outside the model throws through at().
    m_active.assign(static_cast<std::size_t>(m_model.nelem) + 1, 1);
    m_active[0] = 0;
    for (int e : inactive)
        m_active.at(static_cast<std::size_t>(e)) = 0;
}

// Appends one step to the input without running anything. Elements placed here stay active for the
// stages added later.
void StagedRun::add(const Stage &stage)
{
    const SolverModel &m = m_model;
    const int number = static_cast<int>(m_steps.size()) + 1;
    const WrittenStep *previous = m_steps.empty() ? nullptr : &m_steps.back();
    std::vector<char> placedNow(m_active.size(), 0);
    for (int e : stage.placed) {
        m_active.at(static_cast<std::size_t>(e)) = 1;
        placedNow[static_cast<std::size_t>(e)] = 1;
    }

    WrittenStep w;
    w.memberChange = stage.memberChange;
    BuilderStep &b = w.input;
    b.ntype = static_cast<int16_t>(m.ntype);
    b.yieldCriterion = static_cast<int16_t>(m.yieldCriterion);
    b.modulusOption = static_cast<int16_t>(m.modulusOption);
    b.iterationLimit = static_cast<int16_t>(stage.iterationLimit);
    b.tolerance = static_cast<int16_t>(stage.tolerance);
    // A single factor is not passed on: the step stays at one increment, and for that the builder
    // writes no factors.
    if (stage.factors.size() >= 2) {
        b.mincs = static_cast<int16_t>(stage.factors.size());
        for (double f : stage.factors)
            b.factors.push_back(asFloat(f));
    }
    for (std::size_t i = 0; i < 4; ++i)
        b.initialStress[i] = asFloat(stage.initialStress[i]);
    if (!stage.placed.empty()) {
        // The weight of placed ground is one of the release loads.
        b.releaseFlag = 1;
        // Names the step before this one, so ground placed in step 3 gets 2.
        b.referenceStep = float(number - 1);
    }

    // The nodes of the active elements, in the model's order.
    w.node.assign(static_cast<std::size_t>(m.npoin) + 1, 0);
    // First pass: mark used nodes with 1. The next loop replaces the marks by running numbers, so
    // if only nodes 1, 4 and 6 are used, node 4 becomes 2 and the others in between stay 0.
    for (int e = 1; e <= m.nelem; ++e) {
        if (!m_active[static_cast<std::size_t>(e)])
            continue;
        const ElementRecord &rec = m.elements(e);
        for (int k = 1; k <= elementKind(rec.type()).nodes; ++k)
            w.node.at(static_cast<std::size_t>(rec.node(k))) = 1;
    }
    for (int n = 1; n <= m.npoin; ++n) {
        if (!w.node[static_cast<std::size_t>(n)])
            continue;
        b.nodes.push_back({asFloat(m.coord(1, n)), asFloat(m.coord(2, n))});
        w.node[static_cast<std::size_t>(n)] = static_cast<int>(b.nodes.size());
    }
    const auto node = [&](int n) {
        return static_cast<int16_t>(w.node[static_cast<std::size_t>(n)]);
    };

    // The active elements, each in a group of its own that continues its group of the previous
    // step.
    w.element.assign(static_cast<std::size_t>(m.nelem) + 1, 0);
    // The leading 0 is a filler, so that the table can be indexed by step element numbers, which
    // start at 1.
    w.before.assign(1, 0);
    int32_t records = 0;
    for (int e = 1; e <= m.nelem; ++e) {
        if (!m_active[static_cast<std::size_t>(e)])
            continue;
        const ElementRecord &rec = m.elements(e);
        const int type = rec.type();
        std::array<int16_t, 10> words = rec.words;
        for (int k = 0; k < elementKind(type).nodes; ++k)
            words[static_cast<std::size_t>(k)] = node(rec.node(k + 1));
        // The minus sign on the first node marks a continuum element as placed in this step. It
        // must follow the renumbering, which would overwrite it. The builder compares absolute
        // node numbers when it looks for restrained nodes, so the sign does not disturb that.
        if (placedNow[static_cast<std::size_t>(e)] && etype::isContinuum(type))
            words[0] = static_cast<int16_t>(-words[0]);
        b.elements.push_back(words);
        const int at = static_cast<int>(b.elements.size());
        w.element[static_cast<std::size_t>(e)] = at;
        // Stores the stress records that precede this element within the step. If the first two
        // elements have 4 and 3 points, the entries are 0 and 4, and a third element gets 7.
        w.before.push_back(records);
        records += io::stressPoints(type);
        // An element absent from the previous step gets 0 here, and in the first step each element
        // refers to itself. One that was second before and is third now gives the group 2, 3, 3.
        const int was = previous ? previous->element[static_cast<std::size_t>(e)] : at;
        b.groups.push_back({float(was), float(at), float(at), groupKind(type)});
        b.njoin += type == etype::Joint ? 1 : 0;
        b.nbolt += type == etype::Bolt ? 1 : 0;
        b.nbeam += type == etype::Beam ? 1 : 0;
    }

    propertyTables(m, b);
    conditions(m, stage.loads, w.node, b);
    m_steps.push_back(std::move(w));
}

const StagedRun::WrittenStep &StagedRun::written(int step) const
{
    return m_steps.at(static_cast<std::size_t>(step - 1));
}

// Returns Error without starting the solver when the input files cannot be written. Otherwise the
// result bytes are loaded whatever the outcome, so a run that stopped early can still be queried
// for what it stored.
RunOutcome StagedRun::run()
{
    SolverInputBuilder builder;
    bool changes = false;
    for (const WrittenStep &w : m_steps) {
        builder.steps.push_back(w.input);
        changes = changes || w.memberChange;
    }
    const std::string rst = m_dir.file(workFile(".RST"));
    if (!builder.write(m_dir.file(workFile(".DAT")), m_dir.file(workFile(".MSH"))))
        return RunOutcome::Error;
    if (changes) {
        // The member-change list: every step names its (empty) change file, flagged or not.
        std::string list = "member changes\n";
        for (std::size_t k = 0; k < m_steps.size(); ++k) {
            const int step = static_cast<int>(k) + 1;
            const std::string name = "change" + std::to_string(step) + ".txt";
            list += listLine(step, m_steps[k].memberChange ? 1 : 0, name);
            std::ofstream(m_dir.file(name), std::ios::binary) << "member changes\n";
        }
        std::ofstream(m_dir.file(workFile(".EMA")), std::ios::binary) << list;
    }

    FakeController controller;
    m_history.assign(m_steps.size(), {});
    int step = 1, increment = 0;
    // The script only observes: it returns false throughout, which leaves the replies to the
    // controller's defaults.
    controller.script = [&](const RecordedMessage &m, int32_t &) {
        if (m.msg == protocol::WM_SOLV_NEXTSTEP) {
            ++step;
            // The first of these messages in a step has no finished increment behind it, so it is
            // only counted. With one message at the start of each of 3 increments, the second and
            // third store the states after increments 1 and 2.
            increment = 0;
        } else if (m.msg == protocol::WM_SOLV_NEXTINC && increment++ > 0 && m_watched > 0) {
            // The stress update has flushed the records of the increment that just ended.
            m_history[static_cast<std::size_t>(step - 1)].push_back(
                readPoints(readFileBytes(rst), step, m_watched));
        }
        return false;
    };
    const ProgramRun r = runProgram(m_dir, controller);
    m_errors = controller.errors();
    m_console = r.console;
    m_result = readFileBytes(rst);
    // No further increment message follows the last increment of a step, so its state is taken
    // from the finished file. A run that was not solved keeps just the states stored on the way.
    if (r.outcome == RunOutcome::Solved && m_watched > 0)
        for (std::size_t k = 0; k < m_steps.size(); ++k)
            m_history[k].push_back(readPoints(m_result, static_cast<int>(k) + 1, m_watched));
    return r.outcome;
}

// Takes the bytes as an argument because it serves both the file read during a run and the final
// result. An element that is not in the step, or whose records the file does not hold yet, gives
// an empty list.
std::vector<PointState> StagedRun::readPoints(const std::vector<char> &rst, int step,
                                              int element) const
{
    const WrittenStep &w = written(step);
    const int at = w.element.at(static_cast<std::size_t>(element));
    if (at == 0)
        return {};
    // Stress records follow the node map, in step element order. If the map ends at record 100 and
    // 4 records precede the element, its first point is in record 105.
    const int32_t before =
        directoryWord(rst, step, R::DirEndNodeMap) + w.before[static_cast<std::size_t>(at)];
    std::vector<PointState> points(
        static_cast<std::size_t>(io::stressPoints(m_model.elements(element).type())));
    int32_t record = before;
    for (PointState &p : points) {
        ++record;
        // Continuum and joint records alike: state, then four values.
        float kappa = 0.0f;
        if (!resultWord(rst, record, R::ContState, p.state) ||
            !resultWord(rst, record, R::ContKappa, kappa))
            return {};
        p.kappa = kappa;
        for (std::size_t i = 0; i < 4; ++i) {
            float v = 0.0f;
            resultWord(rst, record, R::ContStress + 4 * i, v);
            p.stress[i] = v;
        }
    }
    return points;
}

double StagedRun::displacement(int step, int node, int f) const
{
    // Displacements are stored in pairs by step node number, so direction 2 of step node 4 is
    // value 7 counted from 0. Quotient and remainder then give the record and the word. NaN
    // reports a node outside the step or a value the file does not hold.
    const int at = written(step).node.at(static_cast<std::size_t>(node));
    const int k = 2 * (at - 1) + (f - 1);
    float v = 0.0f;
    if (at == 0 || !resultWord(m_result,
                               directoryWord(m_result, step, R::DirEndStresses) + 1 +
                                   k / R::DisplacementsPerRecord,
                               4 * static_cast<std::size_t>(k % R::DisplacementsPerRecord), v))
        return std::nan("");
    return v;
}

std::vector<PointState> StagedRun::points(int step, int element) const
{
    return readPoints(m_result, step, element);
}

// One record holds one point, so the length of the stress section is the count. If the file lacks
// the step's directory record, both words are -1 and the result is 0.
int StagedRun::storedPoints(int step) const
{
    return directoryWord(m_result, step, R::DirEndStresses) -
           directoryWord(m_result, step, R::DirEndNodeMap);
}

int StagedRun::yieldedPoints(int step) const
{
    int yielded = 0;
    // Inactive elements add nothing, since points() returns an empty list for them. Joints, bolts
    // and beams are left out of the count.
    for (int e = 1; e <= m_model.nelem; ++e)
        if (etype::isContinuum(m_model.elements(e).type()))
            for (const PointState &p : points(step, e))
                yielded += p.state != pstate::Elastic ? 1 : 0;
    return yielded;
}

// Joins the steps into one sequence in calculation order, so step boundaries are no longer
// visible. It is empty when no element was watched.
std::vector<std::vector<PointState>> StagedRun::history() const
{
    std::vector<std::vector<PointState>> all;
    for (const auto &step : m_history)
        all.insert(all.end(), step.begin(), step.end());
    return all;
}

} // namespace kx::solver::testing
