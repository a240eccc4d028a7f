// The program's kernel: the linear path through the element, assembly and solution routines,
// with the stress records of continuum elements, bolts and beams written to the result file.

#include "solver/elements/bolt.h"
#include "solver/elements/continuum.h"
#include "solver/equations/assembly.h"
#include "solver/equations/equation_numbering.h"
#include "solver/equations/skyline_solver.h"
#include "solver/excavation/stress_block.h"
#include "solver/io/byte_order.h"
#include "solver/io/result_file.h"
#include "solver/io/result_layout.h"
#include "solver/io/solver_error.h"
#include "solver/loads/body_force.h"
#include "solver/loads/step_load.h"
#include "solver/material/resid1.h"
#include "solver/protocol/solver_protocol.h"
#include "solver/run/step_kernel.h"
#include "solver/update/displacement_update.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace kx::solver {

namespace {

namespace R = io::result_layout;

// Turns a routine's status into the end of the run.
void check(const SolverStatus &status, StepState &s)
{
    if (status.ok())
        return;
    if (status.code == err::StoppedByController)
        throw RunEnd(0, "stopped by the controller");
    throw RunEnd(static_cast<int16_t>(status.code), status.detail);
}

// Stored stress-point records of the result file for the element routines.
class ResultRecordSource final : public PointRecordSource
{
public:
    explicit ResultRecordSource(io::RecordFile &rst) : m_rst(rst) {}
    bool read(int record, PointState &out) override
    {
        std::byte rec[44] = {};
        if (!m_rst.read(record, std::span(rec, static_cast<std::size_t>(m_rst.recordLength()))))
            return false;
        out.state = io::readI4(rec, R::ContState);
        out.kappa = io::readR4(rec, R::ContKappa);
        for (std::size_t i = 0; i < 4; ++i)
            out.stress[i] = io::readR4(rec, R::ContStress + 4 * i);
        return true;
    }

private:
    io::RecordFile &m_rst;
};

std::vector<std::uint8_t> readWholeFile(io::ByteStream &data)
{
    const int64_t size = data.size();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size > 0 ? size : 0));
    if (!data.seek(0) ||
        !data.readBytes(std::as_writable_bytes(std::span(bytes.data(), bytes.size()))))
        throw RunEnd(protocol::err::GsiRead, "data file");
    return bytes;
}

class LinearKernel final : public StepKernel
{
public:
    void carryOver(StepState &s) override
    {
        const std::vector<int> map = buildNodeMap(s);
        writeNodeMap(s, map);
        readPreviousDisplacements(s, map);
        int32_t record = 0;
        const std::byte zero[16] = {};
        for (int e = 1; e <= s.model.nelem; ++e) {
            const int type = s.model.elements(e).type();
            if (type > etype::Infinite5)
                continue;
            for (int ip = 0; ip < elementKind(type).points; ++ip)
                if (!s.files->strain.write(++record, zero))
                    throw RunEnd(protocol::err::StnoutFile, "strain work file");
        }
        // The stress update reads the step's records from its first iteration on: they start
        // defined (zero), also in a run restarted at this step.
        if (!layOutStressBlock(s.files->result, s.step.nstep(), s.model))
            throw RunEnd(protocol::err::InoutResult, "stress block of the step");
    }

    void formStepLoads(StepState &s, double) override
    {
        EQNUM(s.model.dof, s.neq, s.model.npoin);
        s.load.assign(s.neq);
        const std::vector<std::uint8_t> bytes = readWholeFile(s.files->data);
        StepLoads loads;
        if (!readStepLoads(bytes, static_cast<std::size_t>(s.step.loadOffset()), loads))
            throw RunEnd(protocol::err::GsiRead, "load sections");
        for (const auto &item : loads.nodal)
            if (item.node < 1 || item.node > s.model.npoin)
                throw RunEnd(protocol::err::GsiRead, "load node outside the mesh");
        for (const auto &item : loads.edges)
            for (int n : item.nodes)
                if (n < 1 || n > s.model.npoin)
                    throw RunEnd(protocol::err::GsiRead, "edge load node outside the mesh");
        LOADIN(loads, s.load, s.model);
        check(GEOSTR(s.step.nstep(), s.load, s.model), s);
        if (s.step.releaseFlag() > 0)
            s.console->line("release loads of excavated elements are not part of the linear path");
    }

    void profile(StepState &s) override
    {
        PROFIL(s.model.nelem, s.neq, s.model.dof, s.model.elements, s.sky, s.nad,
               &s.console->stream());
        s.sky.neq = s.neq;
    }

    void assemble(StepState &s, int readFlag) override
    {
        s.sky.a.assign(s.nad);
        io::ResultEntry entry{};
        if (!io::readResultEntry(s.files->result, s.step.nstep(), entry, 3))
            throw RunEnd(protocol::err::PformRead, "PFORM entry");
        ResultRecordSource source(s.files->result);
        check(PFORM(s.model, s.sky, readFlag, &source, entry[2], s.link), s);
    }

    void factorise(StepState &s) override { check(SKYFAC(s.sky.a, s.sky.diag, s.neq), s); }

    void prescribedLoad(StepState &s, double factor) override
    {
        check(EFORM(s.rhs, s.model, factor), s);
    }

    void solve(StepState &s) override
    {
        check(SKYSOL(s.sky.a, s.rhs, s.sky.diag, s.neq, s.link), s);
    }

    void updateDisplacements(StepState &s, int iteration, double factor) override
    {
        m_iteration = iteration;
        UPDISP(iteration, factor, s.total, s.increment, s.rhs, s.model.dof, s.model.prescribed,
               s.model.npoin);
        for (int n = 1; n <= s.model.npoin; ++n) {
            const int eq = s.model.dof(3, n);
            if (eq > 0)
                s.rotation(n) += s.rhs(eq);
        }
    }

    void residual(StepState &s, int flag1, int, bool finalPass, double factor) override
    {
        if (s.input.yieldCriterion > 0 || s.input.njoin > 0) {
            plasticResidual(s, flag1, finalPass, factor);
            return;
        }
        io::RecordFile &rst = s.files->result;
        io::ResultEntry entry{};
        if (!io::readResultEntry(rst, s.step.nstep(), entry, 3))
            throw RunEnd(protocol::err::Resid1ResultRead, "RESID1 entry");
        int32_t r = entry[2];
        const SolverModel &model = s.model;
        const auto write = [&](const std::byte *rec, std::size_t bytes) {
            if (!rst.write(++r, std::span<const std::byte>(rec, bytes)))
                throw RunEnd(protocol::err::Resid1ResultWrite, "RESID1 record");
        };
        for (int e = 1; e <= model.nelem; ++e) {
            if (!s.link->tick())
                throw RunEnd(0, "stopped by the controller");
            const ElementRecord &el = model.elements(e);
            const int type = el.type();
            std::byte rec[44] = {};
            if (type <= etype::Infinite5) {
                std::array<ContinuumPoint, 4> points{};
                const int n = continuumStresses(model, e, s.total, points);
                for (int ip = 0; ip < n; ++ip) {
                    std::fill(std::begin(rec), std::end(rec), std::byte{0});
                    for (std::size_t i = 0; i < 4; ++i)
                        io::writeR4(rec, R::ContStress + 4 * i,
                                    float(points[static_cast<std::size_t>(ip)].stress[i]));
                    write(rec, 24);
                }
            } else if (type == etype::Bolt) {
                ElementCoords xy;
                gatherCoords(model, el, 3, xy);
                std::array<double, 6> u{};
                for (int k = 1; k <= 3; ++k) {
                    u[static_cast<std::size_t>(2 * k - 2)] = s.total(1, el.node(k));
                    u[static_cast<std::size_t>(2 * k - 1)] = s.total(2, el.node(k));
                }
                std::array<BoltPoint, 2> points{};
                boltStresses(xy, model.bolts(el.material()), u, {0.0, 0.0}, points);
                for (const BoltPoint &p : points) {
                    io::writeR4(rec, 0, float(p.stress));
                    io::writeR4(rec, 4, float(p.force));
                    io::writeR4(rec, 8, float(p.x));
                    io::writeR4(rec, 12, float(p.y));
                    write(rec, 16);
                }
            } else if (type == etype::Joint) {
                // Joints carry no stress in the linear path: sticking, unstressed records.
                write(rec, 12);
                write(rec, 12);
            } else {
                for (int k = 0; k < 2; ++k) {
                    const int n = el.node(k + 1);
                    io::writeR4(rec, 12 * std::size_t(k), float(s.total(1, n)));
                    io::writeR4(rec, 12 * std::size_t(k) + 4, float(s.total(2, n)));
                    io::writeR4(rec, 12 * std::size_t(k) + 8, float(s.rotation(n)));
                }
                write(rec, 24);
            }
        }
    }

    int convergence(StepState &s, int iteration, double factor, double &error) override
    {
        int nchek = 0;
        // Force criterion when the step has a load, displacement criterion otherwise; the test
        // itself takes one tenth of the input tolerance.
        int criterion = 0;
        for (int i = 1; i <= s.neq && criterion == 0; ++i)
            criterion = s.load(i) != 0.0 ? 1 : 0;
        check(CONVCHK(iteration, s.previousError, s.input.tolerance, nchek, factor, s.previous,
                      s.load, s.residual, s.total, s.model.dof, s.model.npoin, criterion, s.neq,
                      error, &s.console->stream()),
              s);
        // The negated out-of-balance forces are the next iteration's load.
        if (s.residual.size() == s.neq)
            s.rhs = s.residual;
        return nchek;
    }

    void saveState(StepState &) override {}

private:
    // The two mesh records of a step: its directory (element, node, group and boundary-list
    // bases) and its section record (group count in word 3).
    struct MeshStep
    {
        int32_t elementBase = 0;
        int32_t groupBase = 0;
        int groups = 0;
    };

    static MeshStep readMeshStep(io::RecordFile &mesh, int32_t step)
    {
        std::byte dir[40] = {}, sec[40] = {};
        if (!mesh.read(step + 1, dir) || !mesh.read(step + 21, sec))
            throw RunEnd(protocol::err::CsiMesh, "mesh records of a step");
        MeshStep m;
        m.elementBase = io::readI4(dir, 0);
        m.groupBase = io::readI4(dir, 8);
        m.groups = static_cast<int>(io::readR4(sec, 12));
        return m;
    }

    struct Group
    {
        int previous = 0, first = 0, last = 0;
    };

    static Group readGroup(io::RecordFile &mesh, const MeshStep &m, int g)
    {
        std::byte rec[40] = {};
        if (!mesh.read(m.groupBase + g, rec))
            throw RunEnd(protocol::err::CsiMesh, "group record");
        return {static_cast<int>(io::readR4(rec, 0)), static_cast<int>(io::readR4(rec, 4)),
                static_cast<int>(io::readR4(rec, 8))};
    }

    // Node map from the element groups: every group of the step names the previous step's group
    // it continues, whose elements correspond in order; the first group, element and node
    // position that reaches a node sets its previous number. Nodes of new groups start at rest.
    static std::vector<int> buildNodeMap(StepState &s)
    {
        io::RecordFile &mesh = s.files->mesh;
        const int32_t nstep = s.step.nstep();
        const MeshStep now = readMeshStep(mesh, nstep);
        const MeshStep before = readMeshStep(mesh, nstep - 1);
        std::vector<int> map(static_cast<std::size_t>(s.model.npoin) + 1, 0);
        for (int g = 1; g <= now.groups; ++g) {
            const Group group = readGroup(mesh, now, g);
            if (group.previous > before.groups) {
                // A group that names no previous group continues nothing.
                std::byte rec[40] = {};
                if (!mesh.read(now.groupBase + g, rec))
                    throw RunEnd(protocol::err::CsiMesh, "group record");
                io::writeR4(rec, 0, 0.0f);
                if (!mesh.write(now.groupBase + g, rec))
                    throw RunEnd(protocol::err::CsiMesh, "group record");
                continue;
            }
            if (group.previous <= 0)
                continue;
            const Group old = readGroup(mesh, before, group.previous);
            for (int e = group.first; e <= group.last; ++e) {
                if (e < 1 || e > s.model.nelem)
                    throw RunEnd(protocol::err::CsiMesh, "group element outside the mesh");
                std::byte rec[40] = {};
                if (!mesh.read(before.elementBase + old.first + (e - group.first), rec))
                    throw RunEnd(protocol::err::CsiMesh, "previous element record");
                const ElementRecord &el = s.model.elements(e);
                const int nodes = std::min(elementKind(el.type()).nodes, 8);
                for (int i = 1; i <= nodes; ++i) {
                    const int n = std::abs(el.node(i));
                    const int p = std::abs(io::readI2(rec, 2 * static_cast<std::size_t>(i - 1)));
                    if (n >= 1 && n <= s.model.npoin && map[static_cast<std::size_t>(n)] == 0)
                        map[static_cast<std::size_t>(n)] = p;
                }
            }
        }
        return map;
    }

    // The node-map block after the element types: the previous step's number of every node.
    static void writeNodeMap(StepState &s, const std::vector<int> &map)
    {
        io::RecordFile &rst = s.files->result;
        io::ResultEntry entry{};
        if (!io::readResultEntry(rst, s.step.nstep(), entry))
            throw RunEnd(protocol::err::InoutResult, "node map entry");
        int32_t record = entry[R::DirEndTypes];
        std::byte buf[2 * R::NodeMapPerRecord] = {};
        int filled = 0;
        for (int n = 1; n <= s.model.npoin; ++n) {
            io::writeI2(buf, 2 * static_cast<std::size_t>(filled),
                        int16_t(map[static_cast<std::size_t>(n)]));
            if (++filled == R::NodeMapPerRecord || n == s.model.npoin) {
                if (!rst.write(++record, buf))
                    throw RunEnd(protocol::err::InoutResult, "node map");
                filled = 0;
                std::fill(std::begin(buf), std::end(buf), std::byte{0});
            }
        }
        entry[R::DirEndNodeMap] = record;
        entry[R::DirEndStresses] = record;
        entry[R::DirEndDisplacements] = record;
        if (!io::writeResultEntry(rst, s.step.nstep(), entry))
            throw RunEnd(protocol::err::InoutResult, "node map entry");
    }

    // The previous step's totals, as stored in its displacement block, carried through the map.
    // Both a continuous run and one restarted at this step start from the stored values, so
    // their results agree to the byte.
    static void readPreviousDisplacements(StepState &s, const std::vector<int> &map)
    {
        // A second step that releases the first step's stresses starts from zero displacements.
        if (s.step.nstep() == 2 && s.step.releaseFlag() >= 1)
            return;
        io::RecordFile &rst = s.files->result;
        io::ResultEntry entry{};
        if (!io::readResultEntry(rst, s.step.nstep() - 1, entry))
            throw RunEnd(protocol::err::MeshRead, "previous step entry");
        const int prev = s.previousNpoin;
        Mat1<double> stored;
        stored.assign(2, prev > 0 ? prev : 1);
        std::byte rec[44] = {};
        const auto length = static_cast<std::size_t>(rst.recordLength());
        int32_t record = entry[R::DirEndStresses];
        int index = 0; // values read so far
        while (index < 2 * prev) {
            if (++record > entry[R::DirEndDisplacements] ||
                !rst.read(record, std::span(rec, std::min(length, sizeof rec))))
                throw RunEnd(protocol::err::MeshRead, "previous displacements");
            for (int k = 0; k < R::DisplacementsPerRecord && index < 2 * prev; ++k, ++index)
                stored(index % 2 + 1, index / 2 + 1) =
                    io::readR4(rec, 4 * static_cast<std::size_t>(k));
        }
        for (int n = 1; n <= s.model.npoin; ++n) {
            const int p = map[static_cast<std::size_t>(n)];
            if (p < 1 || p > prev)
                continue;
            s.total(1, n) = stored(1, p);
            s.total(2, n) = stored(2, p);
        }
    }

    // Elasto-plastic and joint steps: the stress update over the step's records, whose
    // out-of-balance forces become the next solve's load.
    void plasticResidual(StepState &s, int flag1, bool finalPass, double factor)
    {
        io::ResultEntry entry{};
        if (!io::readResultEntry(s.files->result, s.step.nstep(), entry, 3))
            throw RunEnd(protocol::err::Resid1ResultRead, "RESID1 entry");
        Resid1Input in;
        in.readFlag = flag1;
        in.initialStress = s.input.initialStress;
        in.ctx.firstStep = s.step.nstep() == 1;
        in.ctx.finalPass = finalPass;
        in.ctx.iteration = m_iteration;
        in.ctx.factor = factor;
        in.increment = &s.increment;
        in.solution = &s.rhs;
        in.firstRecord = entry[2];
        s.residual.assign(s.neq);
        bool reform = false;
        check(RESID1(s.model, s.files->result, in, s.residual, m_yieldFlags, reform, s.link), s);
        s.reform = s.reform || reform;
        if (!s.files->result.flush())
            throw RunEnd(protocol::err::Resid1ResultWrite, "RESID1 records");
        s.rhs = s.residual;
        for (int i = 1; i <= s.neq; ++i)
            s.rhs(i) = -s.rhs(i);
    }

    int m_iteration = 1;
    std::vector<int> m_yieldFlags;
};

} // namespace

std::unique_ptr<StepKernel> makeLinearKernel()
{
    return std::make_unique<LinearKernel>();
}

} // namespace kx::solver
