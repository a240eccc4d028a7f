#include "pre/frame/analysis_commands.h"

#include "library/host/host.h"
#include "library/settings/pre_processor_settings.h"
#include "library/strings/string_table.h"
#include "library/strings/text_format.h"
#include "model/file/model_check.h"
#include "model/file/opened_file.h"
#include "pre/core/loads/load_chain.h"
#include "pre/frame/file_commands.h"
#include "pre/frame/frame_shell.h"
#include "pre/resources/pre_string_ids.h"

#include <cstdio>

namespace kx::pre {

run::AnalysisReadiness analysisReadiness(const model::ModelData &model)
{
    run::AnalysisReadiness m;
    m.regions = model.regionCount;
    m.wireSets = model.wireSetCount;
    m.beamSets = model.beamSetCount;
    m.elements = model.elementCount;
    m.meshGenerated = model.meshGenerated != 0;
    m.materials = model.materialCount;
    m.pairs = model.pairCount;
    m.pointRestraints = model.pointRestraintCount;
    m.surfaceRestraints = model.surfaceRestraintCount;
    return m;
}

CommandState evaluateAnalysisRule(AnalysisRule rule, const run::AnalysisReadiness &facts)
{
    CommandState s;
    switch (rule) {
    case AnalysisRule::None:
        break;
    case AnalysisRule::Ready:
        s.enabled = run::analysisCommandEnabled(facts);
        if (s.enabled || (facts.regions == 0 && facts.wireSets == 0 && facts.beamSets == 0))
            break;
        if (facts.elements == 0 || !facts.meshGenerated)
            s.prompt = kx::text(prestr::CannotAnalyseNoMesh);
        else if (facts.regions != 0 && facts.materials == 0)
            s.prompt = kx::text(prestr::CannotAnalyseNoMaterial);
        else
            s.prompt = kx::text(prestr::CannotAnalyseNoRestraint);
        break;
    case AnalysisRule::MeshSource:
        s.enabled = facts.regions > 0 || facts.wireSets > 0 || facts.beamSets > 0;
        break;
    case AnalysisRule::MeshExists:
        s.enabled = facts.elements > 0;
        break;
    }
    return s;
}

AnalysisCommands::AnalysisCommands(model::ModelStore &store, FileCommands &files,
                                   AnalysisShell &shell)
    : openPostAfterRun(PreProcessorSettings().ExecPostAfterSolv.value()), m_store(store),
      m_files(files), m_shell(shell)
{}

std::span<const AnalysisCommands::Row> AnalysisCommands::commands()
{
    static constexpr Row rows[] = {
        {cmd::GenerateMesh, AnalysisRule::MeshSource,
         [](AnalysisCommands &a, int) { a.m_shell.generateMesh(); }},
        {cmd::ExportMesh, AnalysisRule::MeshExists,
         [](AnalysisCommands &a, int) { a.m_shell.exportMesh(); }},
        {cmd::StartAnalysis, AnalysisRule::Ready, [](AnalysisCommands &a, int) { a.start(); }},
    };
    return rows;
}

void AnalysisCommands::start()
{
    m_benchmark = false;
    {
        // The check may repair material values that have a default: an edit of the model.
        model::EditScope edit(m_store);
        if (model::file::CheckModelBeforeAnalysis(edit.data()) != 0)
            return;
    }
    kx::loads::tellValuePointsBetweenNodes(m_store.data(), prestr::AnalysisCaption);
    // The solver reads the saved file, so an unsaved model never runs.
    if (m_files.askSaveChanges(prestr::SaveBeforeAnalysis, prestr::AnalysisCaption) != id::Yes ||
        !m_store.doc().hasFile)
        return;
    if (m_shell.benchmarkKeysHeld()) {
        host().messageBox(kx::text(prestr::BenchmarkMode), "Hidden function",
                          mb::Ok | mb::IconAsterisk);
        m_benchmark = true;
        m_benchmarkStart = m_shell.now();
    }
    if (const std::optional<AnalysisRunEnd> ran =
            m_shell.runAnalysis(m_store.doc().path, openPostAfterRun))
        finished(*ran);
}

void AnalysisCommands::finished(const AnalysisRunEnd &end)
{
    // The run stored what it made into the saved model: that file is this model's now, and the
    // next save keeps it without asking. A file the run did not write (another program saved
    // over the model meanwhile) is not this model's: the next save asks about it.
    if (end.stored)
        model::file::keepFileAtPath(m_store.fileAccess());
    if (!end.succeeded) {
        host().messageBox(kx::text(prestr::AnalysisStopped), kx::text(prestr::AnalysisCaption),
                          mb::Ok | mb::IconExclamation);
        return;
    }
    m_shell.flashStatus(kx::text(prestr::AnalysisSucceeded), 3000);
    if (m_benchmark) {
        const int64_t s = (m_shell.now() - m_benchmarkStart) / 1000;
        const int64_t m = s / 60;
        // "%d minutes %d seconds": the room of two numbers comes on top of the text.
        const std::string text = kx::formatText(prestr::AnalysisTime, int(m), int(s - 60 * m));
        host().beep(mb::IconAsterisk);
        host().messageBox(text, "Result", mb::Ok | mb::IconAsterisk);
    }
    if (openPostAfterRun)
        m_shell.runLater(cmd::SwitchToPost);
}

} // namespace kx::pre
