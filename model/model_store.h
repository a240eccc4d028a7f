#pragma once
// The pre-processor's one model store. It owns the model's tables (model_data.h) and is the only
// way to change them:
//
//   - Reading: `store.data()` gives the tables read-only, for painting, dialogs and writers.
//   - Changing: a command opens an EditScope and hands `scope.data()` to the store operations
//     (geometry, loads, mesh). The operations record what they changed (ModelData::noteChange)
//     or the command does (EditScope::changed). When the scope closes it sets the document's
//     modified flag, asks for an undo snapshot and tells the listeners, each exactly once for
//     the whole command; a scope in which nothing changed touches none of them (so a click that
//     changed nothing keeps the undo and redo history).
//   - Refusing: a command that may be refused part-way opens its scope as refusable
//     (`EditScope edit(store, kRefusable)`): the scope keeps the model as it was when it opened,
//     and `edit.rollback()` puts it back and ends the edit as one that changed nothing. This is
//     the one way back from a half-done edit; no command copies the model for it.
//   - Replacing: the file commands (new, open, save, undo) read or write the whole model and set
//     the document record themselves, through `fileAccess()`; they are no edit.
//
// Usage:
//     EditScope edit(store);
//     if (DeleteSegment(edit.data(), selection, i).ok())
//         ...;                      // DeleteSegment noted ChangeKind::Geometry
//     // on leaving the block: modified := 1, one snapshot request, one change notice

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "model/change_kind.h"
#include "model/model_data.h"

namespace kx::model {

class EditScope;

class ModelStore
{
public:
    using ChangeListener = std::function<void(ChangeSet)>;
    using SnapshotRequest = std::function<void()>;

    explicit ModelStore(StoreLimits limits = {});
    ModelStore(const ModelStore &) = delete;
    ModelStore &operator=(const ModelStore &) = delete;

    const ModelData &data() const { return m_data; }
    const CPreDoc &doc() const { return m_data.Doc; }

    // For the file commands only (see above): no flag, snapshot or notice follows. Checked: not
    // while an edit is open.
    ModelData &fileAccess();

    // Told once at the end of every command that changed something. Listeners must not throw.
    void addChangeListener(ChangeListener listener);
    // The undo snapshot: called once after every command that changed the model (not after a
    // change of the page layout only). The program decides when it writes the snapshot file.
    void setSnapshotRequest(SnapshotRequest request);

    bool editOpen() const { return m_openScope != nullptr; }

private:
    friend class EditScope;
    // meshMisfits: the command moved, cut or removed geometry the generated mesh was made on.
    void finishEdit(ChangeSet changes, bool meshMisfits);

    ModelData m_data;
    std::vector<ChangeListener> m_listeners;
    SnapshotRequest m_snapshotRequest;
    EditScope *m_openScope = nullptr; ///< Not owned: the outermost open scope.
};

// Opens an edit that may be taken back (EditScope::rollback).
struct RefusableEdit
{
};
inline constexpr RefusableEdit kRefusable{};

// One command's edit of the model. Scopes nest: an inner scope (a command run by another) adds
// its changes to the outermost one, which alone finishes the edit.
class EditScope
{
public:
    explicit EditScope(ModelStore &store);
    // A refusable edit: the model as it is now is kept for rollback(). Nested in another edit,
    // that edit must be refusable too; it keeps the one copy.
    EditScope(ModelStore &store, RefusableEdit);
    ~EditScope();
    EditScope(const EditScope &) = delete;
    EditScope &operator=(const EditScope &) = delete;

    // The model, writable for the store operations of this command.
    ModelData &data() { return m_store.m_data; }

    // Records a change the command made directly on data().
    void changed(ChangeKind kind) { m_changes.add(kind); }

    // What the command changed so far (including what the operations noted).
    ChangeSet changes();

    // Finishes the edit now (the destructor then does nothing). Lets a command finish before it
    // shows a message about the result.
    void finish();

    // The command is refused: the model goes back to what it was when the refusable edit opened
    // (for a nested scope, when the outermost one opened: a refusal inside a command refuses the
    // whole command) and what was changed is forgotten, so no flag, snapshot or notice follows.
    // Ends this scope like finish().
    void rollback();

private:
    ModelStore &m_store;
    std::unique_ptr<ModelData> m_before; ///< Refusable outermost scope: the model at its opening.
    /// Outermost scope over a generated mesh: the shape of the meshed geometry at its opening.
    std::optional<std::vector<float>> m_meshedShape;
    EditScope *m_outer = nullptr; ///< Not owned: the scope this one nests in, if any.
    ChangeSet m_changes;
    bool m_finished = false;
};

} // namespace kx::model
