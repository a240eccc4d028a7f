#pragma once
// One analysis run as a controller carries it out: a private work set, the solver input copied
// out of the model file, the solver program started as a child that reports to this run's
// window handle, the solver's messages answered, and at the end the results stored back into
// the model file and the work set removed. Both the pre-processor's run dialog and the driver
// use it; the windows only show what the observer is told.
//
// Threads: the solver's messages are answered on the thread of its connection, which waits on
// the memory it shares with the solver, or on the socket for a sender that shares none (the
// solver waits in each message until the handler returns, so the answer never waits for a
// window's event loop: windows see the run through the observer and publish what the answers
// need, the stop request, in atomics); a wait thread follows the process. A solver
// that breaks off in the middle of a message is ended as a hung one is. The results are
// stored only after the process has ended by itself, so nothing is copied while the solver may
// still write. A stop request is answered to the solver's next progress message, so the solver
// ends through its own end routine; only when it does not end in time is it killed, and a
// killed or crashed run stores nothing.

#include "driver/run/model_transfer.h"
#include "driver/run/solver_error_text.h"
#include "driver/run/work_set.h"
#include "platform/ipc/message_server.h"
#include "platform/process/process.h"
#include "solver/protocol/solver_protocol.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kx::run {

struct RunSettings
{
    ControllerKind kind = ControllerKind::Driver;
    std::string modelPath;
    std::string solverProgram;
    std::string workFolder;          // preferred folder of the work set; empty: system temp
    int32_t resultLayoutSetting = 1; // the setting of the result layout version
    bool debug = false;              // the solver's console goes to ours instead of a log
    // No solver runs: the copied-out results are stored straight back, re-laid to the layout.
    bool convertOnly = false;
    // A solver that sends nothing and uses no processor time for this long (while no answer
    // of ours is pending) is hung.
    std::chrono::milliseconds hangTimeout{std::chrono::minutes(2)};
    // After a stop request the solver has this long to end itself before it is killed.
    std::chrono::milliseconds stopGrace{std::chrono::seconds(10)};
    // Progress messages are answered but not counted or shown: the benchmark's reference run,
    // against which the cost of following the progress is measured.
    bool ignoreProgress = false;
    // The model with the results must read as the result windows read it before it is stored.
    StoredModelCheck storedModelCheck;
};

enum class RunOutcome {
    Succeeded,           // the solver reported success and ended; results stored, model analysed
    SolverError,         // the solver reported an error code and ended
    Stopped,             // ended on the user's request
    SolverEnded,         // the solver ended (or crashed) without success and without an error code
    Hung,                // the solver stopped answering and was killed
    Suspended,           // the same, its process found stopped by a signal (SIGSTOP) when killed
    LinkBroken,          // the solver broke off in the middle of a message and was killed
    NoWorkName,          // no work set could be made
    InputFailed,         // the solver input could not be copied out of the model file
    StartFailed,         // the solver program could not be started
    StoreFailed,         // the results could not be stored back into the model file
    ModelReadOnly,       // the model file may not be written: no solver started
    ModelFolderReadOnly, // the model's folder cannot take the results: no solver started
    CannotRead,          // the model path is no regular file this user may read, no model file
                         // at all, or one that cannot be read as one: nothing run
};

struct [[nodiscard]] RunResult
{
    RunOutcome outcome = RunOutcome::StartFailed;
    int errorCode = 0;             // the last code the solver reported, 0 for none
    bool storedBack = false;       // results written into the model file
    bool markedAnalysed = false;   // the analysed signature written
    int storedSteps = 0;           // the steps stored back marked analysed
    std::optional<int> exitStatus; // the solver's exit status (128 + signal when killed)
    std::string detail;            // what failed, for the outcomes the controller words itself
    int systemError = 0;           // why a path could not be used (errno), 0 when not told
    std::string keptResults;       // where results that could not be stored were kept instead
    // The listings and the iteration log that could not be left where the user looks for them.
    std::vector<WorkSet::RecordNotKept> recordsNotKept;

    bool succeeded() const { return outcome == RunOutcome::Succeeded; }
};

class RunObserver
{
public:
    virtual ~RunObserver() = default;
    // On the message thread while the solver waits for the answer.
    virtual void progress(int /*percent*/) {}
    virtual void solverError(int /*code*/, const std::string & /*text*/) {}
    // The answer is the box's result (an id:: value).
    virtual int solverMessageBox(int /*textId*/, int /*captionId*/, unsigned /*style*/)
    {
        return 1;
    }
    // On the wait thread: the solver has ended and its files are complete, before the store.
    virtual void resultsReady(const WorkSet & /*work*/) {}
    // On the wait thread, once, after the store and the removal of the work set.
    virtual void finished(const RunResult & /*result*/) {}
};

class SolverRun
{
public:
    SolverRun(RunSettings settings, RunObserver *observer);
    ~SolverRun(); // a run still going is stopped and waited for
    SolverRun(const SolverRun &) = delete;
    SolverRun &operator=(const SolverRun &) = delete;

    // Makes the work set, copies the input out and starts the solver. False when the run could
    // not start; result() then tells why, and nothing is left in the work folder.
    bool start();
    // Asks the solver to end: the next progress message is answered non-zero.
    void requestStop();
    // While held, a solver that has ended is not yet judged: a stop asked for before the hold
    // is released still counts, and its results are then not stored (the stop question is open).
    void holdEnd(bool hold) { m_hold = hold; }
    bool solverExited() const { return m_exited.load(); }
    // Blocks until the run has ended, the results are stored and the work set is gone.
    RunResult wait();
    bool ended() const { return m_ended.load(); }
    RunResult result() const;

    // The protocol's handlers (what the message server calls; tests call it directly).
    int32_t handleMessage(uint32_t msg, int32_t wParam, int32_t lParam);

    const RunSettings &settings() const { return m_settings; }
    int16_t resultLayout() const { return m_layout; }
    int16_t fileVersion() const { return m_copy.fileVersion; }
    bool abortRequested() const { return m_abort.load(); }
    // Messages answered so far (the benchmark's count of round trips).
    long messagesHandled() const { return m_messages.load(std::memory_order_relaxed); }
    // The command line's arguments after the program (for the driver's log and tests).
    std::vector<std::string> solverArguments() const;

private:
    void refresh();
    void follow();
    void finish(std::optional<int> exit, bool killed, RunOutcome failure);
    int64_t nowMs() const;

    RunSettings m_settings;
    RunObserver *m_observer;
    RunObserver m_silent;
    int16_t m_layout = 1;
    WorkSet m_work;
    CopyOutInfo m_copy;
    ipc::MessageServer m_server;
    process::Process m_process;
    std::thread m_waiter;

    solver::protocol::ProgressCounters m_counters; // message thread only
    std::atomic<int> m_shown{-1};
    std::atomic<bool> m_abort{false};
    std::atomic<bool> m_success{false};
    std::atomic<bool> m_results{false};
    std::atomic<bool> m_reportedKept{false}; // a copy of the files at the last report of results
    std::atomic<bool> m_layoutAnswered{false};
    std::atomic<int> m_errorCode{0};
    std::atomic<bool> m_inHandler{false};
    std::atomic<int64_t> m_lastActivity{0};
    std::atomic<int64_t> m_stopAt{0};
    std::atomic<bool> m_ended{false};
    std::atomic<bool> m_hold{false};
    std::atomic<bool> m_exited{false};
    std::atomic<bool> m_linkBroken{false};
    std::atomic<long> m_messages{0};
    int m_extraFiles = 0;
    // The current folder when the run started: where the iteration log goes if that folder is
    // gone by the end (the log is then told as not kept there).
    std::filesystem::path m_startFolder;

    mutable std::mutex m_mutex;
    RunResult m_result;
};

// start() and wait() in one call.
RunResult runSolver(const RunSettings &settings, RunObserver *observer = nullptr);

// The text a controller shows for an outcome it words itself (start failure, store failure),
// followed by the steps a failed run stored and the run's records that could not be kept; empty
// when there is nothing to say.
std::string outcomeText(const RunResult &result, const RunSettings &settings);

} // namespace kx::run
