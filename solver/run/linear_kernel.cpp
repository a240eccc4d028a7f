// The program's kernel: the element, assembly, solution and stress-update routines over the
// run's files, and the carry-over and excavation loads of later construction steps.

#include "platform/files/file_calls.h"
#include "platform/formats/little_endian.h"
#include "solver/equations/assembly.h"
#include "solver/equations/equation_numbering.h"
#include "solver/equations/skyline_solver.h"
#include "solver/io/result_file.h"
#include "solver/io/result_layout.h"
#include "solver/io/solver_error.h"
#include "solver/loads/body_force.h"
#include "solver/loads/step_load.h"
#include "solver/material/resid1.h"
#include "solver/protocol/solver_protocol.h"
#include "solver/run/step_carry.h"
#include "solver/run/step_kernel.h"
#include "solver/run/step_start.h"
#include "solver/update/displacement_update.h"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

namespace kx::solver {

namespace {

namespace R = io::result_layout;

// Leaves the node and direction of equation `equation` for the controller's words on error 109.
void leaveMechanismPlace(const StepState &s, int equation)
{
    if (!s.files || equation < 1)
        return;
    for (int n = 1; n <= s.model.npoin; ++n)
        for (int f = 1; f <= s.model.dof.rows(); ++f)
            if (s.model.dof(f, n) == equation) {
                const std::string line = std::to_string(n) + " " + std::to_string(f) + "\n";
                (void)platform::writeWholeFile(
                    s.files->path(std::string(protocol::MechanismFileExtension)),
                    std::as_bytes(std::span(line.data(), line.size())), 0600);
                return;
            }
}

// Turns a routine's status into the end of the run.
void check(const SolverStatus &status, StepState &s)
{
    if (status.ok())
        return;
    if (status.code == err::StoppedByController)
        throw RunEnd(0, "stopped by the controller");
    if (status.code == err::NoSupport)
        leaveMechanismPlace(s, status.where);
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
        out.state = readLeInt32(rec, R::ContState);
        out.kappa = readLeFloat(rec, R::ContKappa);
        for (std::size_t i = 0; i < 4; ++i)
            out.stress[i] = readLeFloat(rec, R::ContStress + 4 * i);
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
    void carryOver(StepState &s) override { carry::carryIntoStep(s); }

    void formStepLoads(StepState &s) override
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
        // With the release flag set the release loads carry the weight of the ground placed in
        // the step; in the first step the self weight must not count it a second time.
        const bool release = s.step.releaseFlag() > 0;
        check(GEOSTR(s.step.nstep(), s.load, s.model, release && s.step.nstep() == 1), s);
        if (release)
            carry::addExcavationLoads(s);
    }

    void stepStart(StepState &s) override
    {
        if (s.step.nstep() < 2)
            return;
        if (s.extendedStep)
            carry::ELSTRS(s);
        else if (s.memberChange && s.input.modulusOption == 0)
            carry::STPRES(s);
    }

    void profile(StepState &s) override
    {
        PROFIL(s.model.nelem, s.neq, s.model.dof, s.model.elements, s.sky, s.nad,
               &s.console->stream());
        s.sky.neq = s.neq;
    }

    void assemble(StepState &s, int readFlag) override
    {
        allocateSkyline(s.sky.a, s.nad);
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
    }

    // RESID1 in every step, elastic ones included: the stress of a point is its stored (or
    // initial) stress plus the change of the iteration.
    void residual(StepState &s, int flag1, int flag2, bool finalPass, double factor) override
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
        in.stateFlag = flag2;
        in.state = &s.files->state;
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

    void saveState(StepState &s) override { carry::SAVSTA(s); }

private:
    int m_iteration = 1;
    std::vector<int> m_yieldFlags;
};

} // namespace

std::unique_ptr<StepKernel> makeLinearKernel()
{
    return std::make_unique<LinearKernel>();
}

} // namespace kx::solver
