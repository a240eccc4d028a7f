#pragma once
// The frame's mesh commands (generation, the export view), which the mesh area's windows carry
// out, and its start-analysis command: enabled for a model the solver can take; it checks the
// model, has it saved, runs the start question and the solver-run dialog, reports the outcome and
// then switches to the post-processor when the question asked for it. Ctrl+Shift at the start
// times the run.

#include "driver/run/analysis_command.h"
#include "model/model_store.h"
#include "pre/core/window/frame_commands.h"
#include "pre/resources/pre_string_ids.h"

#include <cstdint>
#include <span>

namespace kx::pre {

struct AnalysisRunEnd;

class FileCommands;
class AnalysisShell;

enum class AnalysisRule : uint8_t {
    None,       // always enabled
    Ready,      // the model has something to analyse, a mesh, materials and restraints
    MeshSource, // the model has regions, wire sets or beam sets to mesh
    MeshExists, // the model has a generated mesh
};

run::AnalysisReadiness analysisReadiness(const model::ModelData &model);
CommandState evaluateAnalysisRule(AnalysisRule rule, const run::AnalysisReadiness &facts);

class AnalysisCommands
{
public:
    using Row = CommandRow<AnalysisCommands, AnalysisRule>;

    // Reads whether the post-processor follows a successful run.
    AnalysisCommands(model::ModelStore &store, FileCommands &files, AnalysisShell &shell);

    static std::span<const Row> commands();
    run::AnalysisReadiness facts() const { return analysisReadiness(m_store.data()); }
    CommandState state(const Row &row) const { return evaluateAnalysisRule(row.rule, facts()); }

    void start();
    // The run has ended: its outcome, the timing of a timed run, then the post-processor when
    // the start question asked for it.
    void finished(const AnalysisRunEnd &end);

    // The start question's check box, kept for the next run (settings "ExecPostAfterSolv").
    bool openPostAfterRun = true;

private:
    model::ModelStore &m_store;
    FileCommands &m_files;
    AnalysisShell &m_shell;
    bool m_benchmark = false;
    int64_t m_benchmarkStart = 0;
};

} // namespace kx::pre
