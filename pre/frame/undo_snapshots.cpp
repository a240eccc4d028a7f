#include "pre/frame/undo_snapshots.h"

#include "model/file/model_file.h"
#include "platform/files/file_calls.h"
#include "platform/files/file_tree.h"
#include "platform/files/owned_folder.h"

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace kx::pre {

namespace fs = std::filesystem;

namespace {

bool writableFolder(const fs::path &p)
{
    return !p.empty() && platform::isFolder(p.string()) &&
           platform::accessError(p.string(), W_OK) == 0;
}

bool writableFile(const fs::path &p)
{
    return platform::accessError(p.string(), R_OK | W_OK) == 0;
}

void renameIfExists(const fs::path &from, const fs::path &to)
{
    if (platform::lookError(from.string()) == 0)
        platform::renameFile(from.string(), to.string());
}

} // namespace

void removeStaleUndoFolders(const fs::path &base)
{
    platform::removeUnheldFolders(
        base, [](const std::string &name) { return name.rfind(kUndoFolderPrefix, 0) == 0; });
}

UndoSnapshots::UndoSnapshots(const std::string &tmpDir)
{
    fs::path base = tmpDir;
    if (!writableFolder(base))
        base = platform::temporaryFolder();
    if (!writableFolder(base))
        base = platform::currentFolder();
    removeStaleUndoFolders(base);
    if (std::string made = platform::makePrivateFolder((base / kUndoFolderPrefix).string());
        !made.empty()) {
        m_folder = made;
        m_ownerFd = platform::holdFolder(m_folder);
    }
    // Without a private folder undo is off for this run: fixed names in a folder others write
    // could be links to any file of this user's.
}

UndoSnapshots::~UndoSnapshots()
{
    if (!available())
        return;
    deleteFiles();
    if (m_ownerFd >= 0) {
        platform::removePath((m_folder / kUndoOwnerLock).string());
        platform::closeDescriptor(m_ownerFd);
    }
    if (m_folder.filename().string().rfind(kUndoFolderPrefix, 0) == 0)
        platform::removePath(m_folder.string()); // only when empty
}

bool UndoSnapshots::allowed(const model::ModelData &store) const
{
    return available() && (mode == undomode::EveryStep ||
                           (mode == undomode::FirstStepOnly && store.CurrentStep == 1));
}

int UndoSnapshots::restart()
{
    changedSinceSnapshot = false;
    shortInterval = false;
    return std::clamp(time, 0, kMaxUndoTime) * 1000 + kUndoShortIntervalMs;
}

int UndoSnapshots::onTimer(model::ModelData &store, const model::file::SaveRequest &request)
{
    shortInterval = true;
    if (changedSinceSnapshot && save(store, request))
        return restart();
    // Nothing to write (or undo is off): no tick until a change asks for one.
    return 0;
}

int UndoSnapshots::wakeInterval() const
{
    return shortInterval && changedSinceSnapshot ? kUndoShortIntervalMs : 0;
}

bool UndoSnapshots::save(model::ModelData &store, const model::file::SaveRequest &request)
{
    if (!allowed(store))
        return false;
    if (writableFile(currentPath())) {
        platform::removePath(previousPath().string());
        platform::renameFile(currentPath().string(), previousPath().string());
    }
    writeFailure.clear();
    if (!model::file::writeModelSnapshot(store, currentPath().string(), request, &writeFailure)) {
        if (writeFailure.empty())
            writeFailure = currentPath().string();
        return false;
    }
    restart();
    return true;
}

void UndoSnapshots::deleteFiles()
{
    if (!available())
        return;
    for (const char *name : {kPreviousSnapshot, kCurrentSnapshot, kIntermediateSnapshot})
        platform::removePath((m_folder / name).string());
}

bool UndoSnapshots::canUndo(const model::ModelData &store) const
{
    return undoNotRedo && allowed(store) && writableFile(previousPath());
}

bool UndoSnapshots::canRedo(const model::ModelData &store) const
{
    return !undoNotRedo && allowed(store) && writableFile(previousPath());
}

bool UndoSnapshots::undo(model::ModelData &store, const model::file::SaveRequest &request,
                         model::file::OpenResult *opened)
{
    // Without this the newest snapshot could be up to a timer's interval old, and redo would
    // come back to it instead of to what the user had before the undo.
    if (undoNotRedo && changedSinceSnapshot && !save(store, request))
        return false;
    if (!writableFile(previousPath()))
        return false;
    // Read into a scratch store first: a snapshot that fails to open must not empty the model
    // that a later save would write over the real file.
    auto scratch = std::make_unique<model::ModelData>(store.limits());
    model::file::ReadOptions options;
    options.step = store.CurrentStep;
    model::file::OpenResult r =
        model::file::openModelFile(*scratch, previousPath().string(), options);
    if (opened)
        *opened = r;
    if (!r.ok)
        return false;
    const model::CPreDoc doc = store.Doc;
    replaceModel(store, std::move(*scratch));
    store.Doc = doc;
    store.Doc.modified = 1;
    renameIfExists(previousPath(), m_folder / kIntermediateSnapshot);
    renameIfExists(currentPath(), previousPath());
    renameIfExists(m_folder / kIntermediateSnapshot, currentPath());
    restart();
    undoNotRedo = !undoNotRedo;
    return true;
}

void replaceModel(model::ModelData &to, model::ModelData &&from)
{
    auto hooks = std::move(to.resetHooks);
    to = std::move(from);
    to.resetHooks = std::move(hooks);
}

} // namespace kx::pre
