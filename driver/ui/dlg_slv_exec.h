#pragma once
// The pre-processor's solver-run dialog: runs the analysis of the saved model file, shows the
// progress and ends with Accepted when the analysis succeeded (results stored, model marked
// analysed), otherwise Rejected. Enter and Escape do nothing; only the button stops a run, and
// it asks first.

#include "driver/run/solver_run.h"
#include "driver/ui/run_bridge.h"

#include <QDialog>

#include <memory>

class QLabel;
class QProgressBar;

namespace kx::ui {

class RunAnimation;

class CDlgSlvExec : public QDialog
{
    Q_OBJECT
public:
    // The settings carry the model path, the solver program, the debug flag, the work folder
    // and the result layout setting, as the frame read them; the run's boxes carry `caption`,
    // the application's title.
    CDlgSlvExec(QWidget *parent, run::RunSettings settings, std::string caption);
    ~CDlgSlvExec() override;

    const run::RunResult &result() const { return m_result; }
    run::SolverRun *solverRun() const { return m_run.get(); }
    int progress() const;
    QString percentText() const;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    void startRun();
    void askCancel();
    void end(const run::RunResult &result);

    run::RunSettings m_settings;
    std::string m_caption;
    RunBridge m_bridge;
    std::unique_ptr<run::SolverRun> m_run;
    run::RunResult m_result;
    RunAnimation *m_animation = nullptr;
    QProgressBar *m_bar = nullptr;
    QLabel *m_percent = nullptr;
    bool m_started = false;
    bool m_ending = false;
};

} // namespace kx::ui
