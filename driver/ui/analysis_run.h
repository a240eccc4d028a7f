#pragma once
// The pre-processor's analysis run for a saved model: the start question, then the solver-run
// dialog with the settings of the pre-processor. The frame checks the model, saves it and shows
// the outcome; this runs the two dialogs between.

#include "driver/run/solver_run.h"

#include <optional>
#include <string>

class QWidget;

namespace kx::ui {

// The run's settings as the pre-processor's settings give them (solver program, debug flag,
// work folder, result layout); a bare program name is looked up beside this program.
run::RunSettings preRunSettings(const std::string &modelPath);

// Nothing when the start question was cancelled; otherwise how the analysis ended.
// `switchToPost` goes into the question's check box and comes back unless it was cancelled;
// the run's boxes carry `caption`, the application's title; the model with the results is
// stored only when `check` reads it.
std::optional<run::RunResult> runAnalysisDialogs(QWidget *parent, const std::string &modelPath,
                                                 bool &switchToPost, const std::string &caption,
                                                 const run::StoredModelCheck &check);

} // namespace kx::ui
