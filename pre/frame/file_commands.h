#pragma once
// The frame's file commands: new, open, save, save as, the recent files, mail, switch to the
// post-processor and exit; the question before a command replaces, sends or closes the model;
// the open that shows the model and restarts undo; files dropped on the frame.

#include "library/utilities/mapi_mail.h"
#include "model/file/save_procedure.h"
#include "model/file/version_gate.h"
#include "model/model_store.h"
#include "platform/files/model_lock.h"
#include "pre/core/editor_state.h"
#include "pre/core/window/frame_commands.h"
#include "pre/resources/pre_string_ids.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kx::pre {

class FileShell;
class UndoCommands;

constexpr int kRecentFileCount = 4;

// The program's name in the lock of the model it has open.
inline constexpr const char *kLockProgram = "pre";

enum class FileRule : uint8_t {
    None,       // always enabled
    HasModel,   // a named model or one with segments: save, save as, switch to post
    Mail,       // a mailer exists and the model has a file or changes
    RecentFile, // shown, with its number and path, while the list holds an entry for it
};

struct FileFacts
{
    bool hasFile = false;
    bool modified = false;
    int segments = 0;
    bool mailer = false;
    std::array<std::string, kRecentFileCount> recent; // empty where the list ends
};

// The model has something to write: a file of its own or segments.
bool hasModelToSave(const FileFacts &f);
// `id` picks the entry of a recent-file item.
CommandState evaluateFileRule(FileRule rule, int id, const FileFacts &f);

class FileCommands
{
public:
    using Row = CommandRow<FileCommands, FileRule>;

    // Reads the model file overrides of the ini file and looks for a mailer.
    FileCommands(model::ModelStore &store, EditorState &editor, UndoCommands &undo,
                 FileShell &shell);

    static std::span<const Row> commands();
    FileFacts facts() const;
    CommandState state(const Row &row) const { return evaluateFileRule(row.rule, row.id, facts()); }

    void newModel();
    void open();
    void save();
    void saveAs();
    void mail();
    void openRecent(int id);
    // The saved model goes to the post-processor, then this program closes without asking
    // again. A post-processor that cannot start offers Retry; Cancel keeps this program open.
    void switchToPost();

    // Opens a model file (a file not there or a failed read offers Retry; Cancel leaves a new,
    // empty model; a file no retry can read is refused with the model kept); unless `keepView`, the
    // model is fitted into the windows, enters the recent files and starts the undo snapshots
    // afresh. The model is locked while it is open; a model that another program has open is opened
    // read-only (saved only under another name) when the user says so, else not at all.
    bool openModel(const std::string &path, bool keepView = false);
    // The lock of the model open now (none for a new or read-only one).
    const platform::ModelLock &modelLock() const { return m_lock; }
    // The question before a command replaces, sends or closes a changed model (id::Yes only
    // when the model is saved afterwards).
    int askSaveChanges(prestr::Id promptId, prestr::Id captionId);
    bool queryClose();
    // Dropped files, in order: a drawing is imported into the model, a model beside a named model
    // to another copy of the program, otherwise it replaces the unnamed model.
    void dropFiles(const std::vector<std::string> &paths);
    model::file::SaveRequest saveRequest() const;

    CMapiMail &mailer() { return m_mail; }

private:
    enum class ReadCheck { Readable, Refused, Cancelled };
    ReadCheck checkReadable(const std::string &path);
    struct ShownSteps
    {
        int current = 0;
        int count = 0;
    };
    ShownSteps shownSteps() const;
    // The windows hear of a save and follow what it changed in the model shown.
    void tellSaved(ShownSteps before);

    model::ModelStore &m_store;
    EditorState &m_editor;
    UndoCommands &m_undo;
    FileShell &m_shell;
    // The layout and step overrides of the model file, read at start.
    model::file::ModelFileOverrides m_overrides;
    CMapiMail m_mail;
    platform::ModelLock m_lock;
};

} // namespace kx::pre
