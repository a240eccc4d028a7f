#include "pre/frame/file_commands.h"

#include "library/errors/error.h"
#include "library/errors/file_reason.h"
#include "library/files/lock_holder_text.h"
#include "library/host/host.h"
#include "library/strings/string_table.h"
#include "library/text/string_helpers.h"
#include "library/utilities/path_utils.h"
#include "library/utilities/recent_file_list.h"
#include "model/file/model_file.h"
#include "model/file/model_version.h"
#include "platform/files/atomic_replace.h"
#include "platform/text/file_name_text.h"
#include "pre/core/window/frame_logic.h"
#include "pre/frame/frame_shell.h"
#include "pre/frame/undo_commands.h"
#include "pre/resources/pre_string_ids.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace kx::pre {

namespace {

// The extension of a path's file name with its dot, lower case ("" without one).
std::string lowerExtension(const std::string &path)
{
    std::string s = GetPathExt(path);
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

} // namespace

bool hasModelToSave(const FileFacts &f)
{
    return f.hasFile || f.segments > 0;
}

CommandState evaluateFileRule(FileRule rule, int id, const FileFacts &f)
{
    CommandState s;
    switch (rule) {
    case FileRule::None:
        break;
    case FileRule::HasModel:
        s.enabled = hasModelToSave(f);
        break;
    case FileRule::Mail:
        s.enabled = f.mailer && (f.hasFile || f.modified);
        break;
    case FileRule::RecentFile: {
        const int n = id - cmd::FirstRecent;
        const std::string path = n >= 0 && n < kRecentFileCount ? f.recent[n] : std::string();
        s.visible = !path.empty();
        s.text = recentMenuText(n + 1, path);
        break;
    }
    }
    return s;
}

FileCommands::FileCommands(model::ModelStore &store, EditorState &editor, UndoCommands &undo,
                           FileShell &shell)
    : m_store(store), m_editor(editor), m_undo(undo), m_shell(shell),
      m_overrides(model::file::readModelFileOverrides())
{}

std::span<const FileCommands::Row> FileCommands::commands()
{
    using R = FileRule;
    using F = FileCommands;
    static constexpr Row rows[] = {
        {cmd::New, R::None, [](F &f, int) { f.newModel(); }},
        {cmd::Open, R::None, [](F &f, int) { f.open(); }},
        {cmd::Save, R::HasModel, [](F &f, int) { f.save(); }},
        {cmd::SaveAs, R::HasModel, [](F &f, int) { f.saveAs(); }},
        {cmd::FirstRecent, R::RecentFile, [](F &f, int id) { f.openRecent(id); }},
        {cmd::FirstRecent + 1, R::RecentFile, [](F &f, int id) { f.openRecent(id); }},
        {cmd::FirstRecent + 2, R::RecentFile, [](F &f, int id) { f.openRecent(id); }},
        {cmd::FirstRecent + 3, R::RecentFile, [](F &f, int id) { f.openRecent(id); }},
        {cmd::Mail, R::Mail, [](F &f, int) { f.mail(); }},
        {cmd::ImportDrawing, R::None, [](F &f, int) { f.m_shell.importDrawing(std::string()); }},
        {cmd::Exit, R::None, [](F &f, int) { f.m_shell.closeFrame(); }},
        {cmd::SwitchToPost, R::HasModel, [](F &f, int) { f.switchToPost(); }},
    };
    return rows;
}

FileFacts FileCommands::facts() const
{
    FileFacts f;
    f.hasFile = m_store.doc().hasFile != 0;
    f.modified = m_store.doc().modified != 0;
    f.segments = m_store.data().segmentCount;
    f.mailer = m_mail.IsAvailable() != 0;
    for (int i = 0; i < kRecentFileCount; ++i)
        GetRecentFile(cmd::FirstRecent + i, f.recent[i]);
    return f;
}

model::file::SaveRequest FileCommands::saveRequest() const
{
    model::file::SaveRequest r;
    r.writeVersion = m_overrides.writeVersion;
    model::file::applyOverrides(m_overrides, r.reread);
    r.view = model::toSolverView(m_shell.viewToSave());
    r.confirmFlag = m_editor.confirmFlags;
    // The prompt says so while the file is written; the one before comes back after.
    r.writing = [this, before = std::make_shared<Prompt>()](bool on) {
        if (on)
            *before = m_shell.showPromptNow(prestr::PromptWritingData);
        else
            m_shell.showPromptNow(*before);
    };
    return r;
}

int FileCommands::askSaveChanges(prestr::Id promptId, prestr::Id captionId)
{
    return pre::AskSaveChanges(m_store.data(), promptId, captionId, [this] { save(); });
}

bool FileCommands::queryClose()
{
    return askSaveChanges(prestr::SaveBeforeExit, prestr::ExitCaption) != id::Cancel;
}

namespace {

// The lock question's text: `id` with the model as shown for "%1" and the holder for "%2".
std::string lockText(prestr::Id id, const std::string &shown, const platform::LockHolder &holder)
{
    return withArgs(kx::text(id), {shown, lockHolderText(holder)});
}

} // namespace

FileCommands::ReadCheck FileCommands::checkReadable(const std::string &path)
{
    const auto refuse = [](const std::string &refusal) {
        host().beep(mb::IconHand);
        host().messageBox(refusal, kx::text(prestr::OpenCaption), mb::Ok | mb::IconHand);
        return ReadCheck::Refused;
    };
    // Asked before a lock file is made beside the path or a byte is read, so a FIFO or a device
    // is never opened. Nothing there (a drive not yet mounted) or a device error may be cured by
    // a retry; any other reason is told with the model kept.
    for (std::string refusal = cannotReadMessage(path); !refusal.empty();
         refusal = cannotReadMessage(path)) {
        if (!readMayBeRetried(path))
            return refuse(refusal);
        if (host().errorDialog(refusal, kx::text(prestr::ErrorCaption), btn::RetryCancel) !=
            errans::Retry)
            return ReadCheck::Cancelled;
    }
    // A file that is no model is told so, with the model kept, as a folder is.
    if (model::file::isNoModelFile(path))
        return refuse(model::file::notAModelText(path));
    return ReadCheck::Readable;
}

bool FileCommands::openModel(const std::string &path, bool keepView)
{
    const ReadCheck check = checkReadable(path);
    if (check == ReadCheck::Refused)
        return false;
    // The lock first, before anything is read or the current model is let go.
    platform::ModelLock lock;
    bool readOnly = false;
    if (check == ReadCheck::Readable && !m_lock.isFor(path)) {
        platform::LockHolder holder;
        if (lock.acquire(path, kLockProgram, &holder) == platform::ModelLock::Result::HeldByOther) {
            host().beep(mb::IconExclamation);
            if (host().messageBox(
                    lockText(prestr::OpenedElsewhere, platform::readablePath(path), holder),
                    kx::text(prestr::OpenCaption), mb::YesNo | mb::IconExclamation) != id::Yes)
                return false;
            readOnly = true;
        }
    }
    m_shell.waitCursor(true);
    model::file::OpenResult r;
    if (check == ReadCheck::Cancelled) {
        // Cancel abandons the open as a failed read does: a new, empty model.
        m_editor.clearModelState();
        m_store.fileAccess().StoreReset();
    }
    while (check == ReadCheck::Readable) {
        m_editor.clearModelState();
        model::file::ReadOptions options;
        model::file::applyOverrides(m_overrides, options);
        r = model::file::openModelFile(m_store.fileAccess(), path, options);
        if (r.ok)
            break;
        m_shell.waitCursor(false);
        // The read error offers its choices; the model stays empty unless a retry succeeds.
        const int a =
            host().errorDialog(r.message, kx::text(prestr::ErrorCaption), btn::RetryContinueCancel);
        m_shell.waitCursor(true);
        if (a != errans::Retry)
            break;
    }
    if (r.ok) {
        if (r.confirmFlag)
            m_editor.confirmFlags = *r.confirmFlag;
        if (lock.held())
            m_lock = std::move(lock);
        if (readOnly) {
            m_lock.release();
            m_store.fileAccess().Doc.hasFile = 0; // Save asks for another name
        } else {
            // What a killed save of this model left beside it.
            platform::removeReplaceLeftovers(path);
        }
    } else {
        m_lock.release(); // the model is empty now
    }
    if (r.ok && !keepView) {
        m_shell.showOpenedModel(r.view);
        AddToRecentFiles(path);
        if (r.analysed)
            m_undo.snapshots().mode = undomode::Off; // for this session only
    }
    if (!keepView) {
        // Undo never crosses an open: a failed one has emptied the model the snapshots were of.
        UndoSnapshots &snapshots = m_undo.snapshots();
        m_undo.restart();
        snapshots.deleteFiles();
        snapshots.save(m_store.fileAccess(), saveRequest());
    }
    m_shell.waitCursor(false);
    m_shell.modelReplaced();
    if (r.ok && r.recordsLeftOut > 0) {
        // The model holds what fits; the user may raise the limits and open it again.
        host().beep(mb::IconExclamation);
        host().messageBox(
            withArgs(kx::text(prestr::RecordsLeftOut), {std::to_string(r.recordsLeftOut)}),
            kx::text(prestr::OpenCaption), mb::IconExclamation);
    }
    return r.ok;
}

void FileCommands::newModel()
{
    if (askSaveChanges(prestr::SaveBeforeNew, prestr::NewModelCaption) == id::Cancel)
        return;
    m_store.fileAccess().StoreReset();
    m_lock.release();
    m_editor.clearModelState();
    m_shell.modelReplaced();
    m_undo.restart();
    m_undo.snapshots().deleteFiles();
}

void FileCommands::open()
{
    if (askSaveChanges(prestr::SaveBeforeOpen, prestr::OpenCaption) == id::Cancel)
        return;
    const std::string path = m_shell.askFileName(false);
    if (path.empty())
        return;
    openModel(path);
}

void FileCommands::openRecent(int id)
{
    if (askSaveChanges(prestr::SaveBeforeOpen, prestr::OpenCaption) == id::Cancel)
        return;
    std::string path;
    if (GetRecentFile(id, path) && !path.empty())
        openModel(path);
}

void FileCommands::save()
{
    const ShownSteps before = shownSteps();
    m_shell.waitCursor(true);
    const model::file::SaveOutcome o = model::file::saveModel(m_store.fileAccess(), saveRequest());
    m_shell.waitCursor(false);
    if (o == model::file::SaveOutcome::NeedsPath) {
        saveAs();
        return;
    }
    if (o == model::file::SaveOutcome::Saved)
        tellSaved(before);
    m_shell.refreshTitle();
}

FileCommands::ShownSteps FileCommands::shownSteps() const
{
    return {m_store.data().CurrentStep, m_store.data().StepCount};
}

void FileCommands::tellSaved(ShownSteps before)
{
    m_shell.modelSaved();
    // Saved at the last step, the model is as it was: the windows keep everything. At an
    // earlier step the save either dropped the later steps (their division locks lowered) or
    // read the model back, at another step a model of its own.
    const ShownSteps after = shownSteps();
    if (before.current >= before.count)
        return;
    using model::ChangeKind;
    if (after.count != before.count)
        m_shell.modelRewritten(ChangeKind::Divisions);
    else if (after.current != before.current)
        m_shell.modelReplaced();
    else {
        model::ChangeSet read;
        for (ChangeKind k : {ChangeKind::Geometry, ChangeKind::Regions, ChangeKind::Divisions,
                             ChangeKind::Materials})
            read.add(k);
        m_shell.modelRewritten(read);
    }
}

void FileCommands::saveAs()
{
    if (!hasModelToSave(facts())) {
        host().beep(0);
        m_shell.flashStatus(kx::text(prestr::NothingToSave), 3000);
        return;
    }
    const std::string path = m_shell.askFileName(true);
    if (path.empty())
        return;
    platform::ModelLock lock;
    if (!m_lock.isFor(path)) {
        platform::LockHolder holder;
        if (lock.acquire(path, kLockProgram, &holder) == platform::ModelLock::Result::HeldByOther) {
            host().beep(mb::IconExclamation);
            if (host().messageBox(
                    lockText(prestr::OverwriteElsewhere, pathAndFileWritten(path), holder),
                    kx::text(modelstr::SaveCaption), mb::YesNo | mb::IconExclamation) != id::Yes)
                return;
        }
    }
    const ShownSteps before = shownSteps();
    m_shell.waitCursor(true);
    const model::file::SaveOutcome o =
        model::file::saveModelAs(m_store.fileAccess(), path, saveRequest());
    m_shell.waitCursor(false);
    if (o == model::file::SaveOutcome::Saved) {
        if (lock.held())
            m_lock = std::move(lock);
        AddToRecentFiles(m_store.doc().path);
        tellSaved(before);
    }
    m_shell.refreshTitle();
    m_shell.refreshCommands();
}

void FileCommands::mail()
{
    if (!m_mail.IsAvailable())
        return;
    if (askSaveChanges(prestr::SaveBeforeNew, prestr::MailCaption) == id::Cancel)
        return;
    // Only a file on disk can go as the attachment (a changed model answered No goes as saved).
    if (m_store.doc().hasFile)
        m_mail.SendDocument(m_store.doc().path);
}

void FileCommands::switchToPost()
{
    if (askSaveChanges(prestr::SaveBeforeAnalysis, prestr::SwitchToPostCaption) == id::Cancel ||
        !m_store.doc().hasFile)
        return;
    while (!m_shell.startPost(m_store.doc().path))
        if (host().messageBox(kx::text(prestr::PostNotStarted),
                              kx::text(prestr::SwitchToPostCaption),
                              mb::RetryCancel | mb::IconHand) != id::Retry)
            return;
    m_shell.saveFrameSettings();
    m_store.fileAccess().Doc.modified = 0;
    m_store.fileAccess().Doc.printModified = 0;
    m_shell.closeLater();
}

void FileCommands::dropFiles(const std::vector<std::string> &paths)
{
    for (const std::string &p : paths) {
        if (lowerExtension(p) == ".dxf") {
            m_shell.importDrawing(p);
        } else if (m_store.doc().hasFile) {
            m_shell.openInNewCopy(p);
        } else {
            // An unnamed model may hold changes: ask before it is replaced.
            if (askSaveChanges(prestr::SaveBeforeOpen, prestr::OpenCaption) == id::Cancel)
                return;
            openModel(p);
        }
    }
}

} // namespace kx::pre
