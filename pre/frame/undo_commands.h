#pragma once
// The frame's undo commands over the model's snapshots: undo and redo (the same swap of the two
// snapshots), the settings dialog, and the timer that writes a snapshot after changes.

#include "model/model_store.h"
#include "pre/core/editor_state.h"
#include "pre/core/window/frame_commands.h"
#include "pre/frame/undo_snapshots.h"
#include "pre/resources/pre_string_ids.h"

#include <cstdint>
#include <functional>
#include <span>

namespace kx::pre {

class UndoShell;

enum class UndoRule : uint8_t {
    None,    // always enabled
    CanUndo, // the previous snapshot is offered as undo
    CanRedo, // the previous snapshot is offered as redo
};

struct UndoFacts
{
    bool canUndo = false;
    bool canRedo = false;
};

CommandState evaluateUndoRule(UndoRule rule, const UndoFacts &f);

class UndoCommands
{
public:
    using Row = CommandRow<UndoCommands, UndoRule>;

    // The snapshots live in the configured temporary folder; the mode and the interval come from
    // the settings, clamped to what the settings dialog allows.
    UndoCommands(model::ModelStore &store, EditorState &editor, UndoShell &shell);

    static std::span<const Row> commands();
    UndoFacts facts() const;
    CommandState state(const Row &row) const { return evaluateUndoRule(row.rule, facts()); }

    UndoSnapshots &snapshots() { return m_snapshots; }
    // How the model is written when an undo first takes a snapshot of the changes it undoes.
    void setSaveRequest(std::function<model::file::SaveRequest()> request)
    {
        m_saveRequest = std::move(request);
    }

    // Undo and redo alike: the older snapshot replaces the model. A snapshot that cannot be read
    // says why and leaves the model as it was.
    void undo();
    void settings();
    // The timer starts over from its first interval.
    void restart();
    // One tick of the timer. While a command's edit is open (a box inside the command runs the
    // event loop) the snapshot waits for the edit to end. The first change that finds no folder
    // for snapshots tells the user that undo is off for this run.
    void onTimer(const model::file::SaveRequest &request);
    // A change arrived: a resting timer ticks again so that the snapshot follows.
    void wake();
    // The store reports a change that the snapshots should follow.
    void noteChange();

private:
    model::ModelStore &m_store;
    EditorState &m_editor;
    UndoShell &m_shell;
    UndoSnapshots m_snapshots;
    std::function<model::file::SaveRequest()> m_saveRequest;
    bool m_toldNoFolder = false;     // that undo is off without a private folder
    bool m_toldWriteFailure = false; // a snapshot that could not be written was told
};

} // namespace kx::pre
