#include "solver/run/run_control.h"

#include "platform/files/file_tree.h"
#include "platform/files/folder_entries.h"
#include "platform/files/owned_folder.h"
#include "platform/formats/little_endian.h"
#include "solver/equations/skyline_solver.h"
#include "solver/excavation/step_status.h"
#include "solver/io/extended_input.h"
#include "solver/io/input_reader.h"
#include "solver/io/listing.h"
#include "solver/io/result_file.h"
#include "solver/io/solver_error.h"
#include "solver/io/work_files.h"
#include "solver/protocol/solver_protocol.h"
#include "solver/run/controller_link.h"
#include "solver/run/float_mode.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>

namespace kx::solver {

namespace perr = protocol::err;

namespace {

// Every file of the run (base name and any extension, and the iteration log) and then the
// folder, when that leaves it empty: a controller gives each run a folder of its own, but a
// shared folder keeps the rest.
void removeWorkSet(const std::string &folder, const std::string &base, const std::string &log)
{
    namespace fs = std::filesystem;
    const fs::path dir = folder.empty() ? fs::path(".") : fs::path(folder);
    std::vector<fs::path> files;
    for (const platform::FolderEntry &e : platform::folderEntries(dir.string()).entries) {
        const std::string &name = e.name;
        if (name.size() > base.size() && name.compare(0, base.size(), base) == 0 &&
            name[base.size()] == '.')
            files.push_back(dir / name);
    }
    for (const fs::path &f : files)
        platform::removePath(f.string());
    if (!log.empty())
        platform::removePath(log);
    if (!folder.empty()) {
        platform::removePath((dir / platform::FolderOwnerLock).string()); // its holder is gone
        platform::removePath(dir.string()); // only an empty folder goes
    }
}

// The work set of a run whose controller has gone: the controller that made it would have
// removed it. The run learns the loss at its next message and ends through its end routine; a
// factorisation sends none for as long as it lasts, so a run that has not ended shortly after
// the loss is ended from the connection's thread, its work set removed as the end routine would.
class OrphanedRun
{
public:
    static constexpr std::chrono::milliseconds kGrace{250};

    void setWorkSet(std::string folder, std::string base, std::string log)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_folder = std::move(folder);
        m_base = std::move(base);
        m_log = std::move(log);
    }
    // The end routine's last act.
    void ended(bool controllerLost)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ended = true;
        m_endedCondition.notify_all();
        if (controllerLost)
            removeFiles();
    }
    // On the connection's thread.
    void controllerLost()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_endedCondition.wait_for(lock, kGrace, [this] { return m_ended; }))
            return;
        removeFiles();
        std::_Exit(static_cast<int>(RunOutcome::EndedQuietly));
    }

private:
    void removeFiles()
    {
        if (!m_base.empty())
            removeWorkSet(m_folder, m_base, m_log);
    }

    std::mutex m_mutex;
    std::condition_variable m_endedCondition;
    bool m_ended = false;
    std::string m_folder, m_base, m_log;
};

std::string trimRight(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.pop_back();
    return s;
}

// Scratch of the run control (".004"): the displacement vectors of an iteration, one R4 each.
void writeScratch(io::RecordFile &unit7, const Mat1<double> &v, int npoin)
{
    int32_t r = 0;
    for (int n = 1; n <= npoin; ++n)
        for (int c = 1; c <= 2; ++c) {
            std::byte b[4];
            writeLeFloat(b, 0, float(v(c, n)));
            unit7.write(++r, b);
        }
}

class Run
{
public:
    Run(Console &console, ControllerLink &link, StepKernel &kernel, io::WorkFiles &files)
        : m_console(console), m_link(link), m_kernel(kernel), m_files(files)
    {}

    void execute(int32_t mstep, int32_t firstStep);
    void setRstVersion(int version) { m_rstVersion = version; }

private:
    // How a step's load is applied: in increments, each iterated to convergence.
    struct IncrementPlan
    {
        bool linear = false;
        int lload = 0; // 1: the step has a load vector
        bool initialStress = false;
        bool loaded = false;
        int miter = 0;
        int mincs = 0;
    };
    void analyseStep(StepState &s, int32_t mstep);
    IncrementPlan loadPlan(StepState &s, bool linear);
    void prepareSolution(StepState &s);
    void planIncrements(StepState &s, IncrementPlan &plan);
    // The iterations of one increment; true when a single pass ended the whole step.
    bool iterate(StepState &s, const IncrementPlan &plan, int iincs, double factor, int32_t mstep);
    void formAndFactorise(StepState &s, int readFlag)
    {
        m_kernel.assemble(s, readFlag);
        m_kernel.factorise(s);
    }
    void stepEnd(StepState &s, int32_t mstep);
    void readExtendedStep(StepState &s);
    void readMemberChange(StepState &s);
    // The step file named by a list line (unit 60), which must exist.
    auto openStepFile(const std::string &name)
    {
        auto in = m_files.openStepFile(name);
        if (!in.is_open())
            throw RunEnd(perr::CannotOpen, "extended input file " + name);
        return in;
    }

    Console &m_console;
    ControllerLink &m_link;
    StepKernel &m_kernel;
    io::WorkFiles &m_files;
    int m_nchek = 0;
    int m_rstVersion = 0;
    bool m_reform = false;
};

void Run::execute(int32_t mstep, int32_t firstStep)
{
    // STPMAX: the largest step sizes the node and element arrays.
    io::InputReader reader(m_files.mesh, m_files.data, m_link, m_console);
    int32_t maxel = 0, maxnp = 0;
    for (int32_t n = 1; n <= mstep; ++n) {
        StepRecord scratch;
        reader.gsi(n, scratch);
        maxel = std::max(maxel, scratch.nelem());
        maxnp = std::max(maxnp, scratch.npoin());
    }
    m_console.line("MAXEL,MAXNP,MAXDOF=", maxel, maxnp, 3 * maxnp);

    if (firstStep > 1)
        m_link.SETRES();
    m_link.SETNSTP(mstep - firstStep + 1);
    // Later steps' results rest on the steps solved now: none of them stays marked analysed.
    if (!resetLaterSteps(m_files.mesh, firstStep, mstep))
        throw RunEnd(perr::OutputMeshWrite, "step status of later steps");
    m_reform = false;
    m_files.log.line("start step.");

    StepState s;
    s.files = &m_files;
    s.link = &m_link;
    s.console = &m_console;
    s.rstVersion = m_rstVersion;
    for (int32_t nstep = 1; nstep <= mstep; ++nstep) {
        m_files.log.line("step =", nstep);
        // The previous step's node count, for the carry-over.
        s.previousNpoin = nstep > 1 ? s.model.npoin : 0;
        reader.gsi(nstep, s.step);
        s.step.w[0] = nstep;
        s.input = reader.indata(s.step, s.model);
        readExtendedStep(s);
        readMemberChange(s);
        if (nstep < firstStep)
            continue; // replayed for its input only
        analyseStep(s, mstep);
        stepEnd(s, mstep);
        if (nstep < mstep)
            m_link.NXTSTEP();
    }
}

void Run::readExtendedStep(StepState &s)
{
    s.extendedStep = false;
    s.model.extended = ExtendedTables{};
    if (!m_files.extendedList.is_open())
        return;
    io::ListLine line;
    if (!io::readListLine(m_files.extendedList, line))
        throw RunEnd(perr::ExtendedRead, ".EXT step line");
    if (line.step != s.step.nstep())
        throw RunEnd(perr::ExtendedStep, ".EXT names step " + std::to_string(line.step));
    if (line.flag != 0) {
        auto in = openStepFile(line.file);
        const io::ExtendedReadResult r =
            io::readExtendedTables(in, s.model.nelem, s.model.npoin, s.model.extended);
        if (r.code != 0) {
            if (!r.log.empty())
                m_files.log.line(r.log);
            throw RunEnd(static_cast<int16_t>(r.code), r.detail);
        }
        s.extendedStep = true;
    }
    m_console.line("heat");
}

void Run::readMemberChange(StepState &s)
{
    s.memberChange = false;
    if (!m_files.memberChangeList.is_open())
        return;
    io::ListLine line;
    if (!io::readListLine(m_files.memberChangeList, line))
        throw RunEnd(perr::ExtendedRead, ".EMA step line");
    s.memberChange = line.flag != 0;
    // Every step's line names its file, whatever its flag: a missing one ends the run (158).
    auto in = openStepFile(line.file);
    const io::ExtendedReadResult r = io::readMemberChanges(in, s.model.joints);
    if (r.code != 0)
        throw RunEnd(static_cast<int16_t>(r.code), r.detail);
}

void Run::analyseStep(StepState &s, int32_t mstep)
{
    const int32_t nstep = s.step.nstep();
    SolverModel &model = s.model;
    const int npoin = model.npoin;
    m_console.line("************ MSTEP,NSTEP ***********", mstep, nstep);
    if (s.input.njoin == 0)
        m_reform = false;
    const bool linear =
        s.input.yieldCriterion == 0 && s.input.modulusOption == 0 && s.input.njoin == 0;
    m_nchek = 0;
    s.total.assign(2, npoin);
    s.increment.assign(2, npoin);
    s.previous.assign(2, npoin);
    s.previousError = 0.0;

    io::TYPOUT(m_files.result, s.step, model);
    if (nstep >= 2)
        m_kernel.carryOver(s);
    m_kernel.formStepLoads(s);
    m_kernel.stepStart(s);

    IncrementPlan plan = loadPlan(s, linear);
    prepareSolution(s);
    planIncrements(s, plan);
    m_files.log.line("    start load increment loop.");

    double sum = 0.0;
    for (int iincs = 1; iincs <= plan.mincs; ++iincs) {
        m_files.log.line("    increment count =", iincs);
        m_link.NXTINC();
        m_link.SETNITR(model.nelem, s.neq, plan.miter);
        double factor =
            plan.mincs == 1 ? 1.0 : s.input.factors[static_cast<std::size_t>(iincs - 1)];
        if (sum + factor > 1.0)
            factor = 1.0 - sum;
        if (plan.lload == 0) {
            s.rhs.fill(0.0);
            s.increment.fill(0.0);
        } else {
            for (int i = 1; i <= s.neq; ++i)
                s.rhs(i) = factor * s.load(i);
        }
        sum += factor;

        if (iterate(s, plan, iincs, factor, mstep))
            return; // a single pass ends the step
        if (!linear) {
            io::RSTINT(m_files.result, m_files.state, s.step, model, m_console);
            writeScratch(m_files.unit7, s.total, npoin);
        }
    }
    m_files.log.line("    end load increment loop.");
}

Run::IncrementPlan Run::loadPlan(StepState &s, bool linear)
{
    IncrementPlan plan;
    plan.linear = linear;
    double loadSum = 0.0;
    for (int i = 1; i <= s.neq; ++i)
        loadSum += std::abs(s.load(i));
    plan.lload = s.neq < 1 || loadSum == 0.0 ? 0 : 1;
    double initialSum = 0.0;
    for (double v : s.input.initialStress)
        initialSum += std::abs(v);
    plan.initialStress = s.step.nstep() == 1 && initialSum > 0.0;
    m_console.line("LLOAD,NPRSV=", plan.lload, s.input.nprsv);
    plan.loaded = plan.lload == 1 || s.input.nprsv != 0;
    if (!plan.loaded && !plan.initialStress && !s.extendedStep && !s.memberChange)
        throw RunEnd(perr::NoLoad);
    return plan;
}

void Run::prepareSolution(StepState &s)
{
    s.rhs.assign(s.neq);
    s.residual.assign(s.neq);
    m_kernel.profile(s);
    try {
        reserveSkyline(s.sky.a, s.nad); // zeroed where the stiffness is formed
    } catch (const std::bad_alloc &) {
        m_files.log.line("No Memory, NAD=", s.nad);
        throw RunEnd(perr::SkylineMemory);
    }
}

void Run::planIncrements(StepState &s, IncrementPlan &plan)
{
    int miter = s.input.iterationLimit;
    int mincs = s.input.mincs;
    std::vector<double> &factors = s.input.factors;
    if (plan.linear) {
        miter = 1;
        mincs = 1;
    }
    if (mincs < 2)
        mincs = 1;
    if (s.input.modulusOption == 3 && mincs < 5) {
        mincs = 5;
        for (int i = 0; i < 5; ++i)
            factors[static_cast<std::size_t>(i)] = static_cast<double>(0.2f);
    }
    m_link.SETNINC(mincs);
    miter *= 20;
    plan.miter = miter;
    plan.mincs = mincs;
}

bool Run::iterate(StepState &s, const IncrementPlan &plan, int iincs, double factor, int32_t mstep)
{
    const int32_t nstep = s.step.nstep();
    SolverModel &model = s.model;
    const int npoin = model.npoin;
    const bool linear = plan.linear;
    const int miter = plan.miter;
    bool finalPass = false;
    m_files.log.line("        start iteration loop.");
    int iiter = 1;
    if (miter < 1) {
        m_files.log.line("        end iteration loop. Not Converged!");
        throw RunEnd(perr::NotConverged);
    }
    for (;;) {
        m_files.log.line("        iteration count =", iiter);
        m_console.line("IITER/MITER=", iiter, "/", miter, "IINCS/MINCS=", iincs, "/", plan.mincs,
                       "NSTEP/MSTEP=", nstep, "/", mstep);
        m_link.setIteration(miter, iiter, model.nelem, s.neq);
        m_link.PRGSET();
        int flag1 = 1, flag2 = 1;
        if (nstep == 1 && iincs == 1) {
            flag1 = iiter == 1 ? 0 : 1;
            flag2 = 0;
        }
        if (linear)
            flag2 = 0;
        if (plan.loaded || !plan.initialStress) {
            if (s.input.nprsv == 0) {
                if (iiter == 1 || m_reform)
                    formAndFactorise(s, flag1);
            } else if (iiter == 1) {
                m_kernel.prescribedLoad(s, factor);
                formAndFactorise(s, flag1);
            } else if (m_reform) {
                formAndFactorise(s, flag1);
            }
            m_kernel.solve(s);
            if (iiter == 1 && !linear)
                writeScratch(m_files.unit7, s.total, npoin);
        }
        m_kernel.updateDisplacements(s, iiter, factor);
        if (iiter == 1 && !linear)
            writeScratch(m_files.unit7, s.increment, npoin);
        m_kernel.residual(s, flag1, flag2, finalPass, factor);
        if (s.reform) {
            m_reform = true;
            s.reform = false;
        }
        io::STNOUT(m_files.strain, flag1, s.increment, model);
        if ((!plan.loaded && plan.initialStress) || linear)
            return true;
        m_nchek = 0;
        double error = 0.0;
        if (s.input.modulusOption == 0)
            m_nchek = m_kernel.convergence(s, iiter, factor, error);
        if (finalPass)
            return false;
        m_files.log.line("            Error=", 10.0 * error);
        if (m_nchek == 0) {
            finalPass = true;
            if (iiter == 1)
                return false;
            ++iiter; // the final pass runs even when the test passed at the limit
            continue;
        }
        if (++iiter > miter) {
            m_files.log.line("        end iteration loop. Not Converged!");
            throw RunEnd(perr::NotConverged);
        }
    }
}

void Run::stepEnd(StepState &s, int32_t mstep)
{
    const int32_t nstep = s.step.nstep();
    const std::string listing = m_files.listingPath(nstep);
    m_console.line(listing);
    m_console.line("CPT", listing);
    {
        auto out = m_files.openListing(nstep);
        // The listing is written to a stream in any case: an element it cannot list ends the
        // run whether the file could be opened or not.
        const SolverStatus st = io::PRPOUT(out, s.model, nstep);
        if (!st.ok())
            throw RunEnd(static_cast<int16_t>(st.code), st.detail);
    }
    // The result layout was fixed when the file was opened; each output still sends the query,
    // but a different answer cannot change the record length in the middle of a run.
    io::OutputFiles files{m_files.result, m_files.strain, m_files.mesh};
    m_link.GETRVER();
    io::OUTPUT(1, s.step, m_nchek, s.model, s.total, s.rstVersion, files, m_console, &m_link);
    m_link.GETRVER();
    io::OUTPUT(2, s.step, m_nchek, s.model, s.total, s.rstVersion, files, m_console);
    m_files.log.line("end step.");
    m_link.SETRES();
    m_kernel.saveState(s);
    // A final pass whose test failed leaves the step unconverged (status 0): the run must not
    // go on and report success.
    if (m_nchek != 0)
        throw RunEnd(perr::NotConverged, "the final pass did not converge");
    (void)mstep;
}

// The step the run starts from: the data set's, or the first when a member changes in any
// step. Reads the title lines of the extended lists.
int32_t firstStepOf(io::WorkFiles &files, const io::DataFileInfo &info)
{
    int32_t firstStep = info.nstep;
    if (files.extendedList.is_open()) {
        files.log.line("Extended Mode(Heat Stress, Hydro Pressure)");
        if (!io::skipLine(files.extendedList))
            throw RunEnd(perr::ExtendedRead, ".EXT title line");
    }
    if (files.memberChangeList.is_open()) {
        // A member change in any step makes the run start again from the first step.
        std::istream &list = files.memberChangeList;
        if (!io::skipLine(list))
            throw RunEnd(perr::ExtendedRead, ".EMA title line");
        for (int32_t n = 1; n <= info.mstep; ++n) {
            io::ListLine line;
            if (!io::readListLine(list, line))
                throw RunEnd(perr::ExtendedRead, ".EMA step line");
            if (line.flag != 0) {
                firstStep = 1;
                break;
            }
        }
        list.clear();
        list.seekg(0);
        if (!io::skipLine(list))
            throw RunEnd(perr::ExtendedRead, ".EMA title line");
    }
    return firstStep;
}

} // namespace

namespace {

// The sink the run reports progress to: the caller's, else one of its own in `own`, to the
// controller's window when the arguments name one (losing it leaves the run orphaned).
ProgressSink &chooseSink(const RunOptions &options, uint32_t hwnd, OrphanedRun &orphan,
                         std::unique_ptr<ProgressSink> &own)
{
    if (options.sink)
        return *options.sink;
    if (hwnd == 0)
        own = std::make_unique<NullProgressSink>();
    else
        own = std::make_unique<WindowProgressSink>(hwnd, [&orphan] { orphan.controllerLost(); });
    return *own;
}

// The kernel that computes the steps: the caller's, else the linear one in `own`.
StepKernel &chooseKernel(const RunOptions &options, std::unique_ptr<StepKernel> &own)
{
    if (options.kernel)
        return *options.kernel;
    own = makeLinearKernel();
    return *own;
}

// The work folder (ending in '/' unless empty) and base name the arguments give; a base name
// is a file name: a separator in it would put the work files elsewhere.
std::pair<std::string, std::string> workSetOf(const std::string &folderArg,
                                              const std::string &baseArg)
{
    std::string folder = trimRight(folderArg);
    const std::string base = trimRight(baseArg);
    if (base.empty() || base.find('/') != std::string::npos)
        throw RunEnd(perr::CannotOpen, "bad work base name");
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return {folder, base};
}

// Opens the work set into `files`, runs every step from the first that must run and reports
// success to the controller. A fault ends it by an exception.
void runWorkSet(const std::string &folder, const std::string &base, Console &console,
                ControllerLink &link, StepKernel &kernel, OrphanedRun &orphan,
                std::unique_ptr<io::WorkFiles> &files)
{
    files = std::make_unique<io::WorkFiles>(folder + base, folder);
    orphan.setWorkSet(folder, base, files->logPath());
    const io::DataFileInfo info = io::readDataFileInfo(folder + base + ".MSH", console);
    int rstVersion = 0;
    const bool opened = files->openAll(
        [&] {
            rstVersion = link.GETRVER();
            const int recl = protocol::recordLengthForRstVersion(rstVersion);
            console.line("RSTVer,RecLen=", rstVersion, recl);
            return recl;
        },
        console);
    if (!opened)
        throw RunEnd(perr::CannotOpen, "work files");
    const int32_t firstStep = firstStepOf(*files, info);
    Run run(console, link, kernel, *files);
    run.setRstVersion(rstVersion);
    run.execute(info.mstep, firstStep);
    console.line("SOLVED()");
    console.line("Enter SendSuccess.");
    link.SendSuccess();
}

// The outcome of a run that ended by the exception `fault`, reported to the controller: a run
// end with a code is an error and one without is a quiet end; a broken invariant and any other
// exception are the unexpected error, a failed allocation the out-of-memory one.
RunOutcome reportEnd(const std::exception_ptr &fault, Console &console, ControllerLink &link,
                     io::WorkFiles *files)
{
    try {
        std::rethrow_exception(fault);
    } catch (const RunEnd &end) {
        if (end.code() == 0) {
            console.line(end.what());
            return RunOutcome::EndedQuietly;
        }
        console.line("error", end.code(), end.what());
        link.SENDERR(end.code());
    } catch (const CheckError &e) {
        console.line("error", perr::Unexpected, e.what());
        link.SENDERR(perr::Unexpected);
    } catch (const std::bad_alloc &) {
        if (files)
            files->log.line("alloc1");
        link.SENDERR(perr::NoMemory);
    } catch (const std::exception &e) {
        console.line("error", perr::Unexpected, e.what());
        link.SENDERR(perr::Unexpected);
    }
    return RunOutcome::Error;
}

} // namespace

RunOutcome MAIN(const std::vector<std::string> &args, Console &console, const RunOptions &options)
{
    const DenormalsFlushed floatMode;
    console.line("_/_/ Version 2.6.0 _/_/");
    const auto arg = [&](std::size_t i) { return i < args.size() ? args[i] : std::string(); };
    const uint32_t hwnd = GETHWND(arg(3));

    OrphanedRun orphan; // outlives the sink, whose thread may call it
    std::unique_ptr<ProgressSink> ownSink;
    ControllerLink link(chooseSink(options, hwnd, orphan, ownSink), console);
    std::unique_ptr<StepKernel> ownKernel;
    StepKernel &kernel = chooseKernel(options, ownKernel);

    RunOutcome outcome = RunOutcome::Solved;
    std::unique_ptr<io::WorkFiles> files;
    if (arg(1) != protocol::StartToken) {
        outcome = RunOutcome::EndedQuietly;
    } else {
        try {
            const auto [folder, base] = workSetOf(arg(4), arg(2));
            runWorkSet(folder, base, console, link, kernel, orphan, files);
        } catch (...) {
            outcome = reportEnd(std::current_exception(), console, link, files.get());
        }
    }
    if (files)
        files->closeAtEnd();
    console.line(hwnd, protocol::WmCommand, protocol::IDM_ENDSOLV, 0);
    orphan.ended(link.controllerLost());
    return outcome;
}

} // namespace kx::solver
