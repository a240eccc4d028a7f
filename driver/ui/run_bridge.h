#pragma once
// Carries what a solver run tells its observer onto the window thread: progress as a signal
// (the newest value only, so a fast solver never floods the event queue), the solver's boxes
// shown on the window thread while the solver waits for them, and the end as a signal.

#include "driver/run/solver_run.h"

#include <QObject>

#include <atomic>
#include <functional>

namespace kx::ui {

class RunBridge : public QObject, public run::RunObserver
{
    Q_OBJECT
public:
    explicit RunBridge(QObject *parent = nullptr) : QObject(parent) {}

    // Shown on the window thread; the solver waits until they return.
    std::function<void(int code, const std::string &text)> showError;
    std::function<int(int textId, int captionId, unsigned style)> showBox;
    // Both shown through the host's boxes after a beep, with the controller's caption; the
    // driver's solver boxes with the caption their message names.
    void showThroughHost(const std::string &caption, run::ControllerKind kind);

    void progress(int percent) override;
    void solverError(int code, const std::string &text) override;
    int solverMessageBox(int textId, int captionId, unsigned style) override;
    void finished(const run::RunResult &result) override;

signals:
    void progressChanged(int percent);
    void runFinished(const kx::run::RunResult &result);

private:
    void onWindowThread(const std::function<void()> &f);

    std::atomic<int> m_latest{0};
    std::atomic<bool> m_pending{false};
};

} // namespace kx::ui
