#pragma once
// Whole-model undo: after changes a timer writes the model into a snapshot file, keeping the
// newest snapshot and the one before it; undo reopens the older one and swaps the two, so the
// next undo (offered as redo) swaps them back. The files live in a folder of this process's own
// inside the temporary folder, so two running copies never share or delete each other's
// snapshots. A snapshot keeps every step of the model, and an undo whose snapshot cannot be read
// leaves the current model as it was. Changes not yet in a snapshot are written before an undo,
// so that redo comes back to exactly the state the undo left.

#include "model/file/save_procedure.h"
#include "model/model_data.h"
#include "platform/files/owned_folder.h"

#include <filesystem>
#include <string>

namespace kx::pre {

namespace undomode {
constexpr int FirstStepOnly = 0;
constexpr int EveryStep = 1;
constexpr int Off = 2;
} // namespace undomode

inline constexpr const char *kCurrentSnapshot = "~CurrDat.pmxl";
inline constexpr const char *kPreviousSnapshot = "~PrevDat.pmxl";
inline constexpr const char *kIntermediateSnapshot = "~IntmDat.pmxl";
// In each snapshot folder: locked by the program that owns the folder for as long as it runs
// (the kernel drops the lock however the program ends).
inline constexpr const char *kUndoOwnerLock = platform::FolderOwnerLock;
inline constexpr const char *kUndoFolderPrefix = "kxpre-undo-";

constexpr int kUndoShortIntervalMs = 100;
constexpr int kMaxUndoTime = 600; // seconds, as the settings dialog allows

class UndoSnapshots
{
public:
    // `tmpDir`: the configured temporary folder; empty or unusable takes the system's. The
    // snapshot folders that ended programs left there (their owner lock free) are removed first.
    // Where no private folder can be made, undo is off for the life of this object.
    explicit UndoSnapshots(const std::string &tmpDir);
    ~UndoSnapshots();
    UndoSnapshots(const UndoSnapshots &) = delete;
    UndoSnapshots &operator=(const UndoSnapshots &) = delete;

    const std::filesystem::path &folder() const { return m_folder; }
    // A private folder holds the snapshots; without one nothing is written and undo is off.
    bool available() const { return !m_folder.empty(); }
    std::filesystem::path currentPath() const { return m_folder / kCurrentSnapshot; }
    std::filesystem::path previousPath() const { return m_folder / kPreviousSnapshot; }

    int mode = undomode::Off;
    int time = 60; // seconds between snapshots

    bool changedSinceSnapshot = false;
    bool shortInterval = false;
    bool undoNotRedo = false; // true: undo offered; false: redo offered
    // Why the last snapshot could not be written; empty after a written one.
    std::string writeFailure;

    // The settings' mode allows a snapshot of this step, and there is a folder for it.
    bool allowed(const model::ModelData &store) const;
    // A change notice (every kind but the page layout's).
    void noteChange()
    {
        changedSinceSnapshot = true;
        undoNotRedo = true;
    }

    // Clears the flags; returns the first interval of the timer in ms.
    int restart();
    // One tick of the timer; returns the interval for the timer from now on, 0 when it may rest
    // until the next change (wakeInterval starts it again).
    int onTimer(model::ModelData &store, const model::file::SaveRequest &request);
    // After a change: the interval to start a resting timer with, 0 while the long interval
    // still runs (its tick will see the change).
    int wakeInterval() const;
    // Writes the model into the newest snapshot (the older one is kept as the previous).
    // False when undo is not allowed or the write failed.
    bool save(model::ModelData &store, const model::file::SaveRequest &request);
    // Deletes both snapshots.
    void deleteFiles();

    // Undo is offered after a change while the snapshot before the newest exists: after an open
    // (one snapshot) it comes with the second snapshot.
    bool canUndo(const model::ModelData &store) const;
    bool canRedo(const model::ModelData &store) const;
    // Undo offered: changes since the newest snapshot are first written as one (with `request`).
    // Then reopens the previous snapshot in place of the model and swaps the snapshots. The model
    // keeps its own path and file; it is marked modified. False (model untouched) when the
    // snapshot is missing or cannot be read, or the changes could not be written.
    bool undo(model::ModelData &store, const model::file::SaveRequest &request,
              model::file::OpenResult *opened = nullptr);

private:
    std::filesystem::path m_folder;
    int m_ownerFd = -1;
};

// Removes the snapshot folders in `base` whose owning program has ended: this user's folders
// whose owner lock exists, is older than a moment (a starting program takes it at once) and is
// held by nobody. Folders of running programs, and folders without the lock, stay.
void removeStaleUndoFolders(const std::filesystem::path &base);

// Puts the model `from` in place of `to`, keeping `to`'s reset hooks.
void replaceModel(model::ModelData &to, model::ModelData &&from);

} // namespace kx::pre
