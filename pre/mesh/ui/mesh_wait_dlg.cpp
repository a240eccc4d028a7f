/*
 * Runs a job on a worker thread while a modal dialog keeps the event loop going. run() enters
 * exec(), the first show event queues start(), and the worker's last act is to queue finished(),
 * whose end code becomes the result of run(). For that time start() replaces the global host and
 * the cursor and clears the shared abort flag; finished() puts them back, or the destructor does
 * if the worker was not yet joined. Widgets are touched on the user-interface thread alone, and
 * the worker reaches them through queued calls.
 */
#include "pre/mesh/ui/mesh_wait_dlg.h"

#include "library/host/host.h"
#include "library/resources/library_string_ids.h"
#include "library/strings/string_table.h"
#include "library/ui/status_controls.h"
#include "library/ui/ui_text.h"
#include "pre/mesh/mesh_abort.h"
#include "pre/resources/pre_string_ids.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdlib>

namespace kx::pre::ui {

namespace {

// While an operation runs on a worker thread, the boxes it raises (the internal-error reports of
// the mesher, the renumbering's "two bodies") are shown by the user-interface thread: the worker
// waits for the answer.
class GuiThreadHost : public Host
{
public:
    explicit GuiThreadHost(Host &inner) : m_inner(inner) {}

    int messageBox(const std::string &text, const std::string &caption, unsigned style) override
    {
        return onGuiThread([&] { return m_inner.messageBox(text, caption, style); });
    }
    int errorDialog(const std::string &text, const std::string &caption,
                    unsigned buttonSet) override
    {
        return onGuiThread([&] { return m_inner.errorDialog(text, caption, buttonSet); });
    }
    void beep(unsigned iconType) override
    {
        // The 0 is there only because onGuiThread needs an int from what it runs.
        onGuiThread([&] {
            m_inner.beep(iconType);
            return 0;
        });
    }
    void statusText(const std::string &text, int milliseconds) override
    {
        onGuiThread([&] {
            m_inner.statusText(text, milliseconds);
            return 0;
        });
    }
    // Told from the worker's inner loops, which it must not hold up: straight through.
    void stillBusy() override { m_inner.stillBusy(); }
    // Forwarded on the calling thread, without the detour through onGuiThread.
    [[noreturn]] void exitProcess(int status) override
    {
        m_inner.exitProcess(status);
        std::abort(); // the inner host never returns either
    }

private:
    // Runs f on the user-interface thread and returns its result. The reference captures hold
    // because the caller's stack frame waits until f has finished.
    template <class F> int onGuiThread(F f)
    {
        // A blocking queued call to the caller's own thread would deadlock, so there f runs
        // directly.
        if (QThread::currentThread() == qApp->thread())
            return f();
        int result = 0;
        QMetaObject::invokeMethod(
            qApp, [&] { result = f(); }, Qt::BlockingQueuedConnection);
        return result;
    }
    Host &m_inner;
};

} // namespace

CMeshWaitDlg::CMeshWaitDlg(QWidget *parent, Kind kind, Job job)
    : QDialog(parent), m_job(std::move(job))
{
    const bool generate = kind == Kind::Generate;
    setObjectName(generate ? "CGenWaitDlg" : "COptWaitDlg");
    setWindowTitle(kx::ui::text(generate ? prestr::GenerateTitle : prestr::OptimisationTitle));
    setModal(true);
    auto *column = new QVBoxLayout(this);
    auto *label =
        new QLabel(kx::ui::text(generate ? prestr::GeneratingLabel : prestr::OptimisingLabel));
    column->addWidget(label);
    // Generation has no gauge: m_gauge stays null and progress reports are dropped.
    if (!generate) {
        m_gauge = new kx::ui::CGauge;
        m_gauge->setObjectName("3708");
        m_gauge->SetRange(0, 100);
        m_gauge->SetPos(0);
        column->addWidget(m_gauge);
    }
    m_cancel = new QPushButton(kx::ui::text(libstr::StopButton));
    m_cancel->setObjectName("cancel");
    column->addWidget(m_cancel, 0, Qt::AlignHCenter);
    connect(m_cancel, &QPushButton::clicked, this, &CMeshWaitDlg::reject);
    // A Cancel that came before the operation cleared the flag at its start is given again.
    m_rearm = new QTimer(this);
    m_rearm->setInterval(50);
    connect(m_rearm, &QTimer::timeout, this, [] { kx::mesh::setMeshAbortFlag(true); });
    if (parent) {
        // Centred over the window it waits for.
        resize(std::min(parent->width(), 320), sizeHint().height());
    }
}

CMeshWaitDlg::~CMeshWaitDlg()
{
    // A worker still joinable means finished() has not run. The flag is raised before the join so
    // that the job can stop early instead of running to its end, and the host goes back only once
    // the worker no longer uses it.
    if (m_worker.joinable()) {
        kx::mesh::setMeshAbortFlag(true);
        m_worker.join();
        setHost(m_previousHost);
        QApplication::restoreOverrideCursor();
    }
    kx::mesh::setMeshAbortFlag(false);
}

kx::mesh::WaitEnd CMeshWaitDlg::run()
{
    return kx::mesh::WaitEnd(exec());
}

void CMeshWaitDlg::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (QWidget *p = parentWidget())
        move(p->mapToGlobal(p->rect().center()) - rect().center());
    // A dialog hidden and shown again gets another show event; the flag keeps the job from
    // starting twice.
    if (!m_started) {
        m_started = true;
        // The operation starts once the dialog is up, as the posted command did.
        QTimer::singleShot(0, this, &CMeshWaitDlg::start);
    }
}

void CMeshWaitDlg::start()
{
    kx::mesh::setMeshAbortFlag(false);
    m_running = true;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // The previous host is kept both as the target of the proxy and for putting back; it has to
    // outlive the operation.
    m_previousHost = &host();
    m_proxy = std::make_unique<GuiThreadHost>(*m_previousHost);
    setHost(m_proxy.get());
    QPointer<CMeshWaitDlg> self(this);
    QPointer<kx::ui::CGauge> gauge(m_gauge);
    // Queued without waiting, so a report never holds the job up. The gauge may be gone when the
    // call arrives, hence the guarded pointer.
    auto progress = [gauge](int percent) {
        QMetaObject::invokeMethod(
            qApp,
            [gauge, percent] {
                if (gauge)
                    gauge->SetPos(percent);
            },
            Qt::QueuedConnection);
    };
    // The job is reached through this, which stays valid because the destructor joins the thread.
    // An exception leaving the job would end the process.
    m_worker = std::thread([this, self, progress] {
        const kx::mesh::WaitEnd end = m_job(progress);
        QMetaObject::invokeMethod(
            qApp,
            [self, end] {
                if (self)
                    self->finished(int(end));
            },
            Qt::QueuedConnection);
    });
}

// Joins first, so that nothing on the worker uses the proxy any more; the global host is switched
// back before the proxy is destroyed. The timer is stopped before the flag is cleared, or a later
// tick would raise it for the next operation. done() comes last, with the job's own end code even
// after a Cancel.
void CMeshWaitDlg::finished(int end)
{
    if (m_worker.joinable())
        m_worker.join();
    m_running = false;
    m_rearm->stop();
    setHost(m_previousHost);
    m_proxy.reset();
    QApplication::restoreOverrideCursor();
    kx::mesh::setMeshAbortFlag(false);
    done(end);
}

void CMeshWaitDlg::reject()
{
    m_cancelled = true;
    kx::mesh::setMeshAbortFlag(true);
    // While the job runs the dialog stays open and the timer raises the flag every 50 ms until
    // finished() stops it. If nothing was started, no finished() will come, so the dialog ends
    // here as Interrupted.
    if (m_running)
        m_rearm->start();
    else if (!m_started)
        done(int(kx::mesh::WaitEnd::Interrupted));
}

} // namespace kx::pre::ui
