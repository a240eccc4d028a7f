/*
 * Relays a solver run's callbacks to the thread this object lives in. Progress and the end are
 * queued, so the solver goes on at once, while errors and boxes hold it until the callback
 * returns. With no callback set, errors are dropped and boxes answer 1.
 */
#include "driver/ui/run_bridge.h"

#include "driver/run/solver_error_text.h"
#include "library/host/host.h"

#include <QThread>

namespace kx::ui {

void RunBridge::onWindowThread(const std::function<void()> &f)
{
    // A blocking queued call to the object's own thread would deadlock, so f runs directly there.
    if (QThread::currentThread() == thread())
        f();
    else
        QMetaObject::invokeMethod(this, f, Qt::BlockingQueuedConnection);
}

void RunBridge::showThroughHost(const std::string &caption, run::ControllerKind kind)
{
    showError = [caption](int, const std::string &text) {
        host().beep(mb::IconExclamation);
        host().messageBox(text, caption, mb::Ok | mb::IconExclamation);
    };
    // The pre-processor's run dialog keeps its own caption; the driver shows the one named.
    showBox = [caption, kind](int textId, int captionId, unsigned style) {
        if (style & mb::IconMask)
            host().beep(style & mb::IconMask);
        return host().messageBox(
            run::solverStringText(textId, kind),
            kind == run::ControllerKind::Driver ? run::solverStringText(captionId, kind) : caption,
            style);
    };
}

void RunBridge::progress(int percent)
{
    m_latest = percent;
    if (m_pending.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the load, so a value stored later posts a new event instead of being
            // lost. If 10, 11 and 12 arrive before this runs, one event emits 12.
            m_pending = false;
            emit progressChanged(m_latest.load());
        },
        Qt::QueuedConnection);
}

void RunBridge::solverError(int code, const std::string &text)
{
    onWindowThread([&] {
        if (showError)
            showError(code, text);
    });
}

int RunBridge::solverMessageBox(int textId, int captionId, unsigned style)
{
    int answer = 1;
    onWindowThread([&] {
        if (showBox)
            answer = showBox(textId, captionId, style);
    });
    return answer;
}

void RunBridge::finished(const run::RunResult &result)
{
    // Copied, because the caller's result may be gone when the queued call runs.
    QMetaObject::invokeMethod(
        this, [this, result] { emit runFinished(result); }, Qt::QueuedConnection);
}

} // namespace kx::ui
