#include "driver/run/solver_run.h"

#include "driver/resources/driver_string_ids.h"
#include "library/errors/file_reason.h"
#include "library/strings/string_table.h"
#include "library/strings/text_format.h"
#include "platform/files/atomic_replace.h"
#include "platform/files/file_calls.h"
#include "platform/files/file_tree.h"
#include "platform/text/number_text.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace kx::run {

namespace P = solver::protocol;
using namespace std::chrono_literals;

namespace {

// Marks the time a handler is entered and left; a hang is counted only between handlers, so
// that a box the user keeps open never looks like a hung solver.
class ActivityScope
{
public:
    ActivityScope(std::atomic<bool> &inHandler, std::atomic<int64_t> &last, int64_t now)
        : m_inHandler(inHandler), m_last(last)
    {
        m_last = now;
        m_inHandler = true;
    }
    ~ActivityScope()
    {
        m_last = std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::steady_clock::now().time_since_epoch())
                     .count();
        m_inHandler = false;
    }

private:
    std::atomic<bool> &m_inHandler;
    std::atomic<int64_t> &m_last;
};

} // namespace

SolverRun::SolverRun(RunSettings settings, RunObserver *observer)
    : m_settings(std::move(settings)), m_observer(observer ? observer : &m_silent),
      m_layout(normalResultLayout(m_settings.resultLayoutSetting)),
      m_server([this](uint32_t msg, int32_t w, int32_t l) { return handleMessage(msg, w, l); },
               [this](int pid) {
                   if (pid == m_process.pid())
                       m_linkBroken = true;
               })
{}

SolverRun::~SolverRun()
{
    if (m_waiter.joinable()) {
        requestStop();
        m_hold = false;
        m_waiter.join();
    }
    m_server.close();
}

int64_t SolverRun::nowMs() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::vector<std::string> SolverRun::solverArguments() const
{
    return {std::string(P::StartToken), m_work.baseName(),
            std::to_string(m_server.handle() & ipc::MaxHandle), m_work.folder()};
}

bool SolverRun::start()
{
    const auto fail = [&](RunOutcome outcome, std::string detail, int error = 0) {
        m_work.remove();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_result.outcome = outcome;
        m_result.detail = std::move(detail);
        m_result.systemError = error;
        m_ended = true;
        return false;
    };
    // Before a work set is made: a FIFO or a device is never opened or waited on, and a model
    // that cannot be read is told by its own reason, not by what fails later with it.
    if (std::string refusal = cannotReadMessage(m_settings.modelPath); !refusal.empty())
        return fail(RunOutcome::CannotRead, std::move(refusal));
    int error = 0;
    std::optional<WorkSet> work =
        WorkSet::make(m_settings.kind == ControllerKind::Driver ? DriverWorkNames : PreWorkNames,
                      m_settings.workFolder, &error);
    if (!work)
        return fail(RunOutcome::NoWorkName, workParentFolder(m_settings.workFolder).string(),
                    error);
    m_work = std::move(*work);
    m_startFolder = platform::currentFolder();
    try {
        m_copy = copyOutSolverInput(m_settings.modelPath, m_work, m_layout);
    } catch (const ModelNotWritable &e) {
        if (e.problem() == ModelWriteProblem::FolderReadOnly)
            return fail(RunOutcome::ModelFolderReadOnly, modelFolder(m_settings.modelPath),
                        e.systemError());
        return fail(RunOutcome::ModelReadOnly, m_settings.modelPath, e.systemError());
    } catch (const ModelUnreadable &e) {
        // The file's own fault, not the work files'.
        return fail(RunOutcome::CannotRead, e.what());
    } catch (const TransferError &e) {
        return fail(RunOutcome::InputFailed, e.what());
    }
    if (m_settings.convertOnly) {
        m_success = m_results = m_layoutAnswered = true;
        m_waiter = std::thread([this] { finish(0, false, RunOutcome::SolverEnded); });
        return true;
    }
    // The window is bound before the solver starts, so that the solver can always reach it: a
    // solver whose messages went nowhere would read every answer as 0 and use a wrong layout.
    if (!m_server.bind(0))
        return fail(RunOutcome::StartFailed, "no window handle is free for the run");
    m_lastActivity = nowMs();
    if (!m_process.start(m_settings.solverProgram, solverArguments(),
                         m_settings.debug ? std::string() : m_work.path(".LOG"))) {
        m_server.close();
        return fail(RunOutcome::StartFailed, "the solver program cannot be started");
    }
    m_waiter = std::thread([this] { follow(); });
    return true;
}

void SolverRun::requestStop()
{
    if (!m_abort.exchange(true))
        m_stopAt = nowMs();
}

void SolverRun::follow()
{
    bool killed = false;
    RunOutcome failure = RunOutcome::SolverEnded; // the outcome a kill gives, unless stopped
    std::optional<int> exit;
    // Silence alone is no hang: the factorisation of a large model sends nothing while it
    // works. A solver that uses processor time is alive, so each new tick counts as activity.
    long long ticks = -1;
    int64_t ticksReadAt = 0;
    for (;;) {
        exit = m_process.wait(20ms);
        if (exit)
            break;
        const int64_t now = nowMs();
        if (now - ticksReadAt >= 1000) {
            ticksReadAt = now;
            const long long used = m_process.processorTicks().value_or(ticks);
            if (used != ticks && ticks >= 0)
                m_lastActivity = std::max(m_lastActivity.load(), now);
            ticks = used;
        }
        const int64_t stopAt = m_stopAt.load();
        if (m_linkBroken) {
            killed = true;
            failure = RunOutcome::LinkBroken;
        } else if (m_abort && stopAt != 0 && now - stopAt > m_settings.stopGrace.count()) {
            killed = true;
        } else if (!m_inHandler && now - m_lastActivity.load() > m_settings.hangTimeout.count()) {
            killed = true;
            // A solver stopped by a signal (by the user or a debugger) did not fail: say so.
            failure = m_process.stopped() ? RunOutcome::Suspended : RunOutcome::Hung;
        }
        if (killed) {
            m_process.terminate(1s);
            exit = m_process.wait();
            break;
        }
    }
    finish(exit, killed, failure);
}

void SolverRun::finish(std::optional<int> exit, bool killed, RunOutcome failure)
{
    // No more messages: a solver that is gone cannot be waiting for an answer.
    m_server.close();
    m_exited = true;
    while (m_hold)
        std::this_thread::sleep_for(20ms);
    RunResult r;
    r.exitStatus = exit;
    r.errorCode = m_errorCode;
    // A stop confirmed after the solver had reported success comes too late to stop anything:
    // the analysis is complete and is stored as a successful one.
    const bool endedByItself = !killed && exit && *exit < 128;
    if (m_success && endedByItself)
        r.outcome = RunOutcome::Succeeded;
    else if (failure != RunOutcome::SolverEnded)
        r.outcome = failure;
    else if (r.errorCode != 0)
        r.outcome = RunOutcome::SolverError;
    else if (m_abort)
        r.outcome = RunOutcome::Stopped;
    else
        r.outcome = RunOutcome::SolverEnded;

    // Results are stored when the solver reported them, ended by itself (its files are closed)
    // and was told the layout that is written beside them. A solver ended otherwise (stopped,
    // hung, crashed, cut off) may have been writing a step: the steps it had reported written are
    // stored as they were when it reported them, never the step it had begun since.
    const bool reportedOnly =
        !endedByItself && m_reportedKept && m_layoutAnswered && restoreReportedResults(m_work);
    if ((endedByItself && (m_success || m_results) && m_layoutAnswered) || reportedOnly) {
        m_observer->resultsReady(m_work);
        try {
            // Finished steps of a failed run are marked as well: the post-processor shows them.
            r.storedSteps = StoreResultsBack(m_copy, m_work, m_layout, m_settings.storedModelCheck);
            r.storedBack = true;
            r.markedAnalysed = true;
        } catch (const ResultsNotStored &e) {
            r.outcome = RunOutcome::StoreFailed;
            r.detail = e.what();
            r.keptResults = e.keptAt();
        } catch (const TransferError &e) {
            r.outcome = RunOutcome::StoreFailed;
            r.detail = e.what();
        }
    }
    const std::string current = platform::currentFolder();
    r.recordsNotKept =
        m_work.keepRunRecords(current.empty() ? m_startFolder : std::filesystem::path(current));
    m_work.remove();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_result = r;
    }
    m_ended = true;
    m_observer->finished(r);
}

RunResult SolverRun::wait()
{
    if (m_waiter.joinable())
        m_waiter.join();
    return result();
}

RunResult SolverRun::result() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_result;
}

void SolverRun::refresh()
{
    const int p = m_settings.kind == ControllerKind::PreProcessor ? m_counters.percentSingle()
                                                                  : m_counters.percent();
    // The pre-processor's bar moves only when the number changes; the driver sets it every time.
    if (m_settings.kind == ControllerKind::PreProcessor && p == m_shown.load())
        return;
    m_shown = p;
    m_observer->progress(p);
}

int32_t SolverRun::handleMessage(uint32_t msg, int32_t wParam, int32_t lParam)
{
    ActivityScope activity(m_inHandler, m_lastActivity, nowMs());
    m_messages.fetch_add(1, std::memory_order_relaxed);
    switch (msg) {
    case P::WM_SOLV_TEMPFILE: {
        // The path cannot be handed back across processes; the file is made in the work set,
        // so it goes with it.
        const std::string path = m_work.path("." + std::to_string(++m_extraFiles) + ".TMP");
        (void)platform::writeNewFile(path, {}, 0600);
        return 0;
    }
    case P::WM_SOLV_ERROR: {
        const int code = static_cast<int16_t>(wParam);
        m_errorCode = code;
        // A model held but not enough: the solver left where it can move.
        std::string text = code == P::err::NoRestraint
                               ? mechanismText(m_work.path(P::MechanismFileExtension))
                               : std::string();
        if (text.empty())
            text = solverErrorText(code, m_settings.kind);
        m_observer->solverError(code, text);
        return 0;
    }
    case P::WM_SOLV_MSGBOX:
        return m_observer->solverMessageBox(lParam & 0xFFFF,
                                            static_cast<int>(static_cast<uint32_t>(lParam) >> 16),
                                            static_cast<unsigned>(wParam));
    case P::WM_SOLV_SETSTEPS:
    case P::WM_SOLV_SETINCS:
    case P::WM_SOLV_SETITERS:
    case P::WM_SOLV_NEXTSTEP:
    case P::WM_SOLV_NEXTINC:
    case P::WM_SOLV_PROGRESS:
        if (!m_settings.ignoreProgress && m_counters.apply(msg, wParam, lParam))
            refresh();
        return m_abort ? 1 : 0;
    case P::WM_SOLV_RESULTSOUT:
        m_results = true;
        // The solver waits for this answer with the reported steps written and flushed: their
        // copy now is what is stored if it is ended before it ends by itself.
        m_reportedKept = keepReportedResults(m_work);
        return 0;
    case P::WM_SOLV_GETFILEVER:
        return m_copy.fileVersion;
    case P::WM_SOLV_GETRSTVER:
        m_layoutAnswered = true;
        return m_layout;
    case P::WM_SOLV_GETEXTPMODEL:
        return readExtendedModelValue(m_settings.modelPath, lParam, wParam);
    case P::WmCommand:
        if (wParam == P::IDM_SUCCESSSOLV)
            m_success = true;
        else if (wParam == P::IDM_ENDSOLV)
            requestStop();
        return 0;
    default:
        return 0;
    }
}

RunResult runSolver(const RunSettings &settings, RunObserver *observer)
{
    SolverRun run(settings, observer);
    if (!run.start())
        return run.result();
    return run.wait();
}

namespace {

// Each record left in the shared folder's place with why it is not there.
std::string recordsNotKeptText(const RunResult &result)
{
    std::string text;
    for (const WorkSet::RecordNotKept &record : result.recordsNotKept)
        text +=
            "\n" + withFileErrorReason(kx::text(record.error == EPERM ? driverstr::RecordNameTaken
                                                                      : driverstr::RecordNotKept),
                                       record.error == EPERM ? 0 : record.error, record.path);
    return text;
}

std::string outcomeTextOnly(const RunResult &result, const RunSettings &settings)
{
    switch (result.outcome) {
    case RunOutcome::StartFailed:
        if (settings.kind == ControllerKind::Driver)
            return kx::text(driverstr::DriverStartFailed);
        return kx::formatText(driverstr::PreStartFailed, settings.solverProgram.c_str(),
                              settings.modelPath.c_str());
    case RunOutcome::NoWorkName:
        return withFileErrorReason(kx::text(driverstr::WorkFolderFailed), result.systemError,
                                   result.detail);
    case RunOutcome::InputFailed:
        return kx::formatText(driverstr::WorkFilesFailed, result.detail.c_str());
    case RunOutcome::CannotRead:
        return result.detail;
    case RunOutcome::StoreFailed:
        return kx::formatText(driverstr::StoreFailed, result.detail.c_str());
    case RunOutcome::ModelReadOnly:
        return kx::formatText(driverstr::ModelReadOnly, result.detail.c_str());
    case RunOutcome::ModelFolderReadOnly:
        // Another user's link at the model's name is refused whatever the folder allows.
        if (platform::stopsAtOthersLink(settings.modelPath))
            return withWriteErrorReason(kx::text(driverstr::ModelNotStorable), result.systemError,
                                        settings.modelPath);
        return withFileErrorReason(kx::text(driverstr::ModelFolderReadOnly), result.systemError,
                                   result.detail);
    case RunOutcome::Hung:
        return kx::text(driverstr::Hung);
    case RunOutcome::Suspended:
        return kx::formatText(
            driverstr::StoppedProcess,
            static_cast<int>(
                std::chrono::ceil<std::chrono::seconds>(settings.hangTimeout).count()));
    case RunOutcome::LinkBroken:
        return kx::text(driverstr::LinkBroken);
    case RunOutcome::SolverEnded:
        // Nothing the solver said explains the end: say how the process ended.
        if (!result.exitStatus)
            return {};
        if (*result.exitStatus >= 128)
            return kx::formatText(driverstr::Signalled, *result.exitStatus - 128);
        return kx::formatText(driverstr::EndedEarly, *result.exitStatus);
    default:
        return {};
    }
}

} // namespace

std::string outcomeText(const RunResult &result, const RunSettings &settings)
{
    std::string text = outcomeTextOnly(result, settings);
    // A failed run keeps the steps it finished: the user learns that they are there to see.
    if (!result.succeeded() && result.storedBack && result.storedSteps > 0)
        text +=
            (text.empty() ? "" : "\n") + kx::formatText(driverstr::StepsStored, result.storedSteps);
    if (const std::string records = recordsNotKeptText(result); !records.empty())
        text += (text.empty() ? records.substr(1) : "\n" + records);
    return text;
}

} // namespace kx::run
