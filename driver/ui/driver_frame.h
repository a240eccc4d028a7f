#pragma once
// The driver's frame: runs one analysis of the model named on the command line and ends when
// the run has ended, with a status that says whether the analysis succeeded. A caller named on
// the command line is told the outcome with WM_SOLV_FINISHED.

#include "driver/run/solver_run.h"
#include "driver/ui/driver_progress_dlg.h"
#include "driver/ui/run_bridge.h"

#include <QObject>

#include <memory>

namespace kx::ui {

// Exit statuses of the driver program.
inline constexpr int DriverSucceeded = 0;
inline constexpr int DriverFailed = 1;
inline constexpr int DriverUsage = 2;

class CDriverFrame : public QObject
{
    Q_OBJECT
public:
    CDriverFrame(run::RunSettings settings, uint32_t callerWindow, QObject *parent = nullptr);
    ~CDriverFrame() override;

    // Starts the run and shows the progress dialog for its solver (or ends at once when it
    // cannot start).
    void start();
    CDriverProgressDlg *progressDialog() const { return m_dialog.get(); }
    run::SolverRun *solverRun() const { return m_run.get(); }
    const run::RunResult &result() const { return m_result; }

signals:
    // The run has ended; the program ends with `status`.
    void closed(int status);

private:
    void showProgressDialog();
    void end(const run::RunResult &result);
    void close();

    run::RunSettings m_settings;
    uint32_t m_caller;
    RunBridge m_bridge;
    std::unique_ptr<run::SolverRun> m_run;
    std::unique_ptr<CDriverProgressDlg> m_dialog;
    run::RunResult m_result;
    bool m_ended = false;
    bool m_closed = false;
};

} // namespace kx::ui
