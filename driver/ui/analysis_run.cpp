/*
 * Asks the start question, then runs the solver dialog modally with settings read from the
 * pre-processor at that moment. A cancelled question returns before any setting is read or a run
 * is built.
 */
#include "driver/ui/analysis_run.h"

#include "driver/run/solver_program.h"
#include "driver/ui/dlg_slv_exec.h"
#include "driver/ui/start_solv_dlg.h"
#include "library/settings/ini_backend.h"
#include "library/settings/pre_processor_settings.h"

#include <QCoreApplication>

namespace kx::ui {

run::RunSettings preRunSettings(const std::string &modelPath)
{
    const PreProcessorSettings settings;
    run::RunSettings s;
    s.kind = run::ControllerKind::PreProcessor;
    s.modelPath = modelPath;
    s.solverProgram = run::resolveSolverProgram(
        settings.Solver.value(), QCoreApplication::applicationDirPath().toStdString());
    s.debug = settings.SolverDebug.value();
    s.workFolder = settings.TmpDir.value();
    s.resultLayoutSetting = SolverForcedWriteVer.value();
    return s;
}

std::optional<run::RunResult> runAnalysisDialogs(QWidget *parent, const std::string &modelPath,
                                                 bool &switchToPost, const std::string &caption,
                                                 const run::StoredModelCheck &check)
{
    CStartSolvDlg question(parent);
    question.m_switchToPost = switchToPost ? 1 : 0;
    if (question.exec() == QDialog::Rejected)
        return std::nullopt;
    // Written back only past the cancel check, so a cancelled question leaves the caller's choice
    // as it was.
    switchToPost = question.m_switchToPost != 0;
    run::RunSettings settings = preRunSettings(modelPath);
    settings.storedModelCheck = check;
    CDlgSlvExec run(parent, std::move(settings), caption);
    run.exec();
    // Copies the result out before the dialog is destroyed; the code from exec() is dropped
    // because the result already tells how the run ended.
    return run.result();
}

} // namespace kx::ui
