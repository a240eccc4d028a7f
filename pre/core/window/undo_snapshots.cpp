#include "pre/core/window/undo_snapshots.h"

#include "model/file/model_file.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <system_error>

namespace kx::pre {

namespace fs = std::filesystem;

namespace {

bool writableFolder(const fs::path &p)
{
    std::error_code ec;
    return !p.empty() && fs::is_directory(p, ec) && ::access(p.c_str(), W_OK) == 0;
}

bool writableFile(const fs::path &p)
{
    return ::access(p.c_str(), R_OK | W_OK) == 0;
}

void renameIfExists(const fs::path &from, const fs::path &to)
{
    std::error_code ec;
    if (fs::exists(from, ec))
        fs::rename(from, to, ec);
}

} // namespace

UndoSnapshots::UndoSnapshots(const std::string &tmpDir)
{
    std::error_code ec;
    fs::path base = tmpDir;
    if (!writableFolder(base))
        base = fs::temp_directory_path(ec);
    if (!writableFolder(base))
        base = fs::current_path(ec);
    std::string tmpl = (base / "kxpre-undo-XXXXXX").string();
    if (::mkdtemp(tmpl.data()))
        m_folder = tmpl;
    else
        m_folder = base; // no private folder: undo still works, as the names were before
}

UndoSnapshots::~UndoSnapshots()
{
    deleteFiles();
    std::error_code ec;
    if (m_folder.filename().string().rfind("kxpre-undo-", 0) == 0)
        fs::remove(m_folder, ec); // only when empty
}

bool UndoSnapshots::allowed(const ModelData &store) const
{
    return mode == undomode::EveryStep ||
           (mode == undomode::FirstStepOnly && store.CurrentStep == 1);
}

int UndoSnapshots::restart()
{
    changedSinceSnapshot = false;
    shortInterval = false;
    return std::clamp(time, 0, kMaxUndoTime) * 1000 + kUndoShortIntervalMs;
}

int UndoSnapshots::onTimer(ModelData &store, const modelfile::SaveRequest &request)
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

bool UndoSnapshots::save(ModelData &store, const modelfile::SaveRequest &request)
{
    if (!allowed(store))
        return false;
    std::error_code ec;
    if (writableFile(currentPath())) {
        fs::remove(previousPath(), ec);
        fs::rename(currentPath(), previousPath(), ec);
    }
    if (!modelfile::writeModelSnapshot(store, currentPath().string(), request))
        return false;
    restart();
    return true;
}

void UndoSnapshots::deleteFiles()
{
    std::error_code ec;
    for (const char *name : {kPreviousSnapshot, kCurrentSnapshot, kIntermediateSnapshot})
        fs::remove(m_folder / name, ec);
}

bool UndoSnapshots::canUndo(const ModelData &store) const
{
    return undoNotRedo && allowed(store) &&
           (writableFile(previousPath()) || (changedSinceSnapshot && writableFile(currentPath())));
}

bool UndoSnapshots::canRedo(const ModelData &store) const
{
    return writableFile(previousPath()) && !undoNotRedo && allowed(store);
}

bool UndoSnapshots::undo(ModelData &store, const modelfile::SaveRequest &request,
                         modelfile::OpenResult *opened)
{
    // Without this the newest snapshot could be up to a timer's interval old, and redo would
    // come back to it instead of to what the user had before the undo.
    if (undoNotRedo && changedSinceSnapshot && !save(store, request))
        return false;
    if (!writableFile(previousPath()))
        return false;
    // Read into a scratch store first: a snapshot that fails to open must not empty the model
    // that a later save would write over the real file.
    auto scratch = std::make_unique<ModelData>(store.limits());
    modelfile::ReadOptions options;
    options.step = store.CurrentStep;
    modelfile::OpenResult r = modelfile::openModelFile(*scratch, previousPath().string(), options);
    if (opened)
        *opened = r;
    if (!r.ok)
        return false;
    const CPreDoc doc = store.Doc;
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

void replaceModel(ModelData &to, ModelData &&from)
{
    auto hooks = std::move(to.resetHooks);
    to = std::move(from);
    to.resetHooks = std::move(hooks);
}

} // namespace kx::pre
