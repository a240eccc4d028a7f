/*
 * Carries out undo, redo and the undo settings on top of the snapshots, and drives the shell's
 * timer from the intervals they return. A change sets a flag in the snapshots and wakes a resting
 * timer; a later tick writes the model and yields the next interval. A successful undo replaces
 * the model, then restarts the timer, clears the editor's model state and tells the shell, in that
 * order.
 */
#include "pre/frame/undo_commands.h"

#include "library/host/host.h"
#include "library/host/message_box.h"
#include "library/settings/pre_processor_settings.h"
#include "library/strings/string_table.h"
#include "pre/frame/frame_shell.h"
#include "pre/resources/pre_string_ids.h"

#include <algorithm>

namespace kx::pre {

// None leaves the default CommandState, which is enabled; the other rules overwrite that from the
// facts.
CommandState evaluateUndoRule(UndoRule rule, const UndoFacts &f)
{
    CommandState s;
    switch (rule) {
    case UndoRule::None:
        break;
    case UndoRule::CanUndo:
        s.enabled = f.canUndo;
        s.text = kx::text(prestr::UndoItem);
        break;
    case UndoRule::CanRedo:
        s.enabled = f.canRedo;
        break;
    }
    return s;
}

UndoCommands::UndoCommands(model::ModelStore &store, EditorState &editor, UndoShell &shell)
    : m_store(store), m_editor(editor), m_shell(shell),
      m_snapshots(PreProcessorSettings().TmpDir.value())
{
    PreProcessorSettings s;
    // Out-of-range settings are pulled in: a mode of 5 becomes 2 (off), a time of 900 becomes 600
    // seconds.
    m_snapshots.mode = std::clamp(s.UndoMode.value(), 0, 2);
    m_snapshots.time = std::clamp(s.UndoTime.value(), 0, kMaxUndoTime);
}

std::span<const UndoCommands::Row> UndoCommands::commands()
{
    using R = UndoRule;
    using U = UndoCommands;
    // Redo runs undo() too: each undo swaps the two snapshot files, so the next one leads back.
    static constexpr Row rows[] = {
        {cmd::Undo, R::CanUndo, [](U &u, int) { u.undo(); }},
        {cmd::Redo, R::CanRedo, [](U &u, int) { u.undo(); }},
        {cmd::UndoSettings, R::None, [](U &u, int) { u.settings(); }},
    };
    return rows;
}

UndoFacts UndoCommands::facts() const
{
    return {m_snapshots.canUndo(m_store.data()), m_snapshots.canRedo(m_store.data())};
}

void UndoCommands::undo()
{
    m_shell.waitCursor(true);
    model::file::OpenResult r;
    const model::file::SaveRequest request =
        m_saveRequest ? m_saveRequest() : model::file::SaveRequest{};
    const bool ok = m_snapshots.undo(m_store.fileAccess(), request, &r);
    m_shell.waitCursor(false);
    if (!ok) {
        // The message comes from opening the snapshot; a failure before that, such as a missing
        // previous snapshot, leaves it empty and shows no box.
        if (!r.message.empty())
            MessageBoxBeep(r.message, kx::text(prestr::ErrorCaption), mb::IconExclamation, true);
        return;
    }
    m_shell.startUndoTimer(m_snapshots.restart());
    m_editor.clearModelState();
    if (r.confirmFlag)
        m_editor.confirmFlags = *r.confirmFlag;
    m_shell.modelReplaced();
}

void UndoCommands::settings()
{
    int mode = m_snapshots.mode;
    int time = m_snapshots.time;
    if (!m_shell.askUndoSettings(mode, time))
        return;
    m_snapshots.mode = mode;
    m_snapshots.time = time;
    PreProcessorSettings s;
    s.UndoMode.setValue(mode);
    s.UndoTime.setValue(time);
    wake(); // a change that undo off left unwritten
}

void UndoCommands::restart()
{
    m_shell.startUndoTimer(m_snapshots.restart());
}

void UndoCommands::onTimer(const model::file::SaveRequest &request)
{
    if (m_store.editOpen()) {
        m_shell.startUndoTimer(kUndoShortIntervalMs);
        return;
    }
    if (!m_snapshots.available() && m_snapshots.changedSinceSnapshot &&
        m_snapshots.mode != undomode::Off && !m_toldNoFolder) {
        // Once: every later change would say the same.
        m_toldNoFolder = true;
        MessageBoxBeep(kx::text(prestr::UndoNoPrivateFolder), kx::text(prestr::ErrorCaption),
                       mb::IconExclamation, true);
    }
    const int next = m_snapshots.onTimer(m_store.fileAccess(), request);
    // A folder that takes no snapshot fails at every change: the user hears of it once.
    if (!m_snapshots.writeFailure.empty() && !m_toldWriteFailure) {
        // Set before the box opens, since a box runs the event loop and another tick could arrive
        // meanwhile.
        m_toldWriteFailure = true;
        MessageBoxBeep(m_snapshots.writeFailure, kx::text(prestr::ErrorCaption),
                       mb::IconExclamation, true);
    }
    // 0 means nothing was written, so the timer rests. After a write with a time of 60, next is
    // 60100 ms, and a timer still ticking at 100 ms is started anew with it.
    if (next == 0)
        m_shell.stopUndoTimer();
    else if (m_shell.undoTimerInterval() != next || !m_shell.undoTimerRunning())
        m_shell.startUndoTimer(next);
    m_shell.refreshCommands();
}

void UndoCommands::wake()
{
    if (m_shell.undoTimerRunning())
        return;
    if (const int next = m_snapshots.wakeInterval())
        m_shell.startUndoTimer(next);
}

void UndoCommands::noteChange()
{
    // Must come before wake(), whose interval stays 0 until the change flag is set.
    m_snapshots.noteChange();
    wake();
}

} // namespace kx::pre
