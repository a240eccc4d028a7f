#include "driver/ui/driver_frame.h"

#include "library/host/host.h"
#include "platform/ipc/window_message.h"
#include "solver/protocol/solver_protocol.h"

#include <QString>

namespace kx::ui {

CDriverFrame::CDriverFrame(run::RunSettings settings, uint32_t callerWindow, QObject *parent)
    : QObject(parent), m_settings(std::move(settings)), m_caller(callerWindow)
{
    m_settings.kind = run::ControllerKind::Driver;
    m_bridge.showThroughHost(DriverTitle, m_settings.kind);
    connect(&m_bridge, &RunBridge::progressChanged, this, [this](int p) {
        if (m_dialog)
            m_dialog->setProgress(p);
    });
    connect(&m_bridge, &RunBridge::runFinished, this, &CDriverFrame::end);
}

CDriverFrame::~CDriverFrame() = default;

void CDriverFrame::start()
{
    m_run = std::make_unique<run::SolverRun>(m_settings, &m_bridge);
    const bool started = m_run->start();
    // The gauge is for a solver that was started: a model refused before (or a conversion that
    // runs none) says so without a progress window. Its messages and its end reach this frame
    // through the event loop, after the dialog is there.
    if (started ? !m_settings.convertOnly : m_run->result().outcome == run::RunOutcome::StartFailed)
        showProgressDialog();
    if (!started)
        end(m_run->result());
}

void CDriverFrame::showProgressDialog()
{
    m_dialog = std::make_unique<CDriverProgressDlg>(m_settings.modelPath);
    // While the question is open a solver that ends is not judged yet, so that a Yes given at
    // the last moment still stops the run instead of vanishing under a success.
    connect(m_dialog.get(), &CDriverProgressDlg::questionOpened, this, [this] {
        if (m_run)
            m_run->holdEnd(true);
    });
    connect(m_dialog.get(), &CDriverProgressDlg::cancelConfirmed, this, [this] {
        if (m_run)
            m_run->requestStop();
    });
    connect(m_dialog.get(), &CDriverProgressDlg::questionClosed, this, [this] {
        if (m_run)
            m_run->holdEnd(false);
    });
    // Queued: the dialog is deleted only after its question has returned into it.
    connect(
        m_dialog.get(), &CDriverProgressDlg::questionClosed, this,
        [this] {
            if (m_ended)
                close();
        },
        Qt::QueuedConnection);
    m_dialog->show();
}

void CDriverFrame::end(const run::RunResult &result)
{
    if (m_ended)
        return;
    m_ended = true;
    m_result = result;
    // A stop question still open (the run ended just before it could be held) is answered
    // first; its box returns into the dialog, so the rest waits for it.
    if (m_dialog) {
        m_dialog->runEnded();
        if (m_dialog->asking())
            return;
    }
    close();
}

void CDriverFrame::close()
{
    if (m_closed)
        return;
    m_closed = true;
    const run::RunResult &result = m_result;
    // A solver that never started is told over the gauge as it stood; any other run is over,
    // however it ended, before its box says why.
    const bool startFailed = result.outcome == run::RunOutcome::StartFailed;
    if (m_dialog && !startFailed)
        m_dialog->setProgress(100);
    const std::string text = run::outcomeText(result, m_settings);
    if (!text.empty())
        host().messageBox(text, DriverTitle,
                          mb::Ok | (startFailed ? mb::IconHand : mb::IconExclamation));
    if (m_caller != 0)
        ipc::PostMessage(m_caller, solver::protocol::WM_SOLV_FINISHED, result.succeeded() ? 1 : 0,
                         0);
    m_dialog.reset();
    emit closed(result.succeeded() ? DriverSucceeded : DriverFailed);
}

} // namespace kx::ui
