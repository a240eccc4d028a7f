#pragma once
// The wait dialogs of mesh generation ("生成中...") and of the decision's renumbering
// ("最適化処理中…", with a gauge): the operation runs on a worker thread, so that the window stays
// responsive and Cancel is seen at once. Cancel sets the mesh abort flag and leaves the dialog open
// until the operation has ended; the operation's inner loops stop on the flag.

#include "pre/mesh/mesh_session.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <thread>

class QLabel;
class QPushButton;
class QTimer;

namespace kx {
class Host;
}

namespace kx::ui {
class CGauge;
}

namespace kx::pre::ui {

class CMeshWaitDlg : public QDialog
{
    Q_OBJECT
public:
    // The operation gets a progress function (per cent) it may call from its thread.
    using Job = std::function<kx::mesh::WaitEnd(const std::function<void(int)> &progress)>;

    enum class Kind { Generate, Optimise };
    CMeshWaitDlg(QWidget *parent, Kind kind, Job job);
    ~CMeshWaitDlg() override;

    // Runs the operation with the dialog shown; its end code (WaitEnd).
    kx::mesh::WaitEnd run();

    QPushButton *cancelButton() const { return m_cancel; }
    kx::ui::CGauge *gauge() const { return m_gauge; }
    bool cancelled() const { return m_cancelled; }

public slots:
    // Cancel, Esc and the close box: the abort flag; the dialog ends when the operation does.
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void start();
    void finished(int end);

    Job m_job;
    std::thread m_worker;
    bool m_started = false;
    bool m_running = false;
    bool m_cancelled = false;
    QPushButton *m_cancel = nullptr;
    kx::ui::CGauge *m_gauge = nullptr;
    QTimer *m_rearm = nullptr;
    Host *m_previousHost = nullptr;
    std::unique_ptr<Host> m_proxy; // the boxes of the worker, shown on this thread
};

} // namespace kx::pre::ui
