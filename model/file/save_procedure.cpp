#include "model/file/save_procedure.h"

#include "library/errors/file_reason.h"
#include "library/host/host.h"
#include "library/strings/library_strings.h"
#include "library/strings/string_table.h"
#include "library/text/string_helpers.h"
#include "model/file/model_file_layout.h"
#include "model/file/storage_access.h"
#include "model/resources/model_string_ids.h"
#include "platform/files/atomic_replace.h"
#include "platform/files/file_calls.h"
#include "platform/files/file_tree.h"

#include <cerrno>
#include <filesystem>
#include <new>
#include <span>

namespace kx::model::file {
namespace L = layout;

namespace {

void showFailure(const std::string &text)
{
    host().beep(mb::IconExclamation);
    host().messageBox(text, kx::text(modelstr::ErrorCaption),
                      mb::IconExclamation | mb::TaskModal | mb::Ok);
}

WriteOptions optionsFor(const SaveRequest &r)
{
    WriteOptions o;
    o.view = r.view;
    o.confirmFlag = r.confirmFlag;
    o.writeVersion = r.writeVersion;
    return o;
}

bool samePath(const std::string &a, const std::string &b)
{
    if (platform::lookError(a) == 0 && platform::lookError(b) == 0)
        return platform::sameFile(a, b);
    return a == b;
}

// Reads the saved model back as an open does, from the bytes just written (Save with keep).
void rereadAfterSave(ModelData &st, int step, ReadOptions options)
{
    const CPreDoc doc = st.Doc;
    const int openFlag = st.openFlag;
    if (openFlag != 0)
        options.step = step;
    OpenResult r = reopenKept(st, options);
    st.openFlag = openFlag;
    st.Doc.path = doc.path;
    st.Doc.printFile = doc.printFile;
    if (!r.ok)
        showFailure(r.message);
}

// A refused write in plain words: a read-only model file, a folder where no file may be made,
// or the storage failure's own text with the cause the system gave.
WriteResult failureOf(const InputError &e, const std::string &target)
{
    const auto *storage = dynamic_cast<const StorageFailure *>(&e);
    const int error = storage ? storage->systemError() : 0;
    if (e.code() == STG_E_ACCESSDENIED && (error == 0 || error == EACCES || error == EPERM) &&
        !platform::stopsAtOthersLink(target)) {
        if (platform::mayReplaceFile(target) != 0)
            return {false, std::string(kx::text(modelstr::ReadOnlyModel)) + target, std::nullopt};
        const std::string folder = std::filesystem::path(target).parent_path().string();
        return {false,
                kx::text(libstr::FolderReadOnly) + "\n" +
                    (folder.empty() ? std::string(".") : folder),
                std::nullopt};
    }
    return {false, writeFailureText(e), std::nullopt};
}

// Tells the request's listener that the file is being written, for as long as it is.
class WritingGuard
{
public:
    explicit WritingGuard(const SaveRequest &r) : m_r(r)
    {
        if (m_r.writing)
            m_r.writing(true);
    }
    ~WritingGuard()
    {
        if (m_r.writing)
            m_r.writing(false);
    }
    WritingGuard(const WritingGuard &) = delete;
    WritingGuard &operator=(const WritingGuard &) = delete;

private:
    const SaveRequest &m_r;
};

} // namespace

WriteResult writeSteps(ModelData &st, const std::string &source, const std::string &target,
                       bool keepLater, const SaveRequest &request)
{
    // A folder, FIFO or device at the target is told by what it is, as an open tells it.
    if (std::string refusal = notAFileMessage(target); !refusal.empty())
        return {false, std::move(refusal), std::nullopt};
    const WritingGuard writing(request);
    const int step = st.CurrentStep;
    const int steps = st.StepCount;
    try {
        auto root = sourceForSave(st, source);
        if (step >= steps || source.empty()) {
            WriteResult r = WriteModel(st, *root, optionsFor(request));
            if (r.ok)
                commitAndKeep(st, root, target);
            return r;
        }
        if (keepLater) {
            // The later steps are read from the model as it was before this write.
            std::shared_ptr<Storage> original;
            if (HRESULT hr = root->cloneInMemory(original); Failed(hr))
                throw StorageFailure(source, hr);
            WriteResult r = WriteModel(st, *root, optionsFor(request));
            if (!r.ok)
                return r;
            for (int n = step + 1; n <= steps; ++n) {
                ModelData later(st.limits());
                later.CurrentStep = n;
                later.StepCount = steps;
                later.Doc = st.Doc;
                later.Doc.modified = 1;
                OpenResult info;
                ReadModel(later, *original, ReadOptions{0, true}, info);
                WriteOptions o;
                o.view = info.view;
                o.confirmFlag = info.confirmFlag;
                o.writeVersion = request.writeVersion;
                r = WriteModel(later, *root, o);
                if (!r.ok) {
                    r.message =
                        withArgs(kx::text(modelstr::StepMessage), {std::to_string(n), r.message});
                    return r;
                }
            }
            commitAndKeep(st, root, target);
            return WriteResult::done();
        }
        // Drop the later steps: their "Step_" storages go (the step data and physical-model
        // elements of a step beyond the count are read by nothing), locks are lowered.
        for (int n = step + 1; n <= steps; ++n)
            destroyElement(*root, L::stepStorage(n), target);
        std::vector<std::int16_t> locks(std::size_t(st.segmentCount));
        for (int i = 0; i < st.segmentCount; ++i)
            locks[i] = st.SegmentTable[i].divisionLock;
        const int modified = st.Doc.modified;
        for (int i = 0; i < st.segmentCount; ++i)
            st.SegmentTable[i].divisionLock =
                std::int16_t(std::max(0, st.SegmentTable[i].divisionLock - (steps - step)));
        st.StepCount = step;
        st.Doc.modified = 1;
        WriteOptions o = optionsFor(request);
        o.cut = true;
        const auto restore = [&] {
            for (int i = 0; i < st.segmentCount; ++i)
                st.SegmentTable[i].divisionLock = locks[i];
            st.StepCount = steps;
            st.Doc.modified = modified;
        };
        WriteResult r;
        try {
            r = WriteModel(st, *root, o);
            if (r.ok)
                commitAndKeep(st, root, target);
        } catch (const InputError &e) {
            r = failureOf(e, target);
        } catch (...) {
            restore();
            throw;
        }
        if (!r.ok)
            restore();
        return r;
    } catch (const InputError &e) {
        return failureOf(e, target);
    } catch (const std::bad_alloc &) {
        return {false, kx::text(modelstr::NoMemoryToWrite) + target, std::nullopt};
    }
}

namespace {

SaveOutcome finishSave(ModelData &st, const WriteResult &r, const std::string &path, bool reread,
                       int step, const SaveRequest &request)
{
    if (!r.ok) {
        // The mesh makes the solver input too large for the solver: the user learns that the
        // model is not on disk and how to get it there.
        const bool meshTooLarge = r.stringId && (*r.stringId == modelstr::TooManyElements ||
                                                 *r.stringId == modelstr::ExcavationTooLarge ||
                                                 *r.stringId == modelstr::CannotWriteLoads);
        showFailure(meshTooLarge ? r.message + "\n\n" + kx::text(modelstr::InputRefusedNotSaved)
                                 : r.message);
        return SaveOutcome::Failed;
    }
    st.Doc.path = path;
    st.Doc.hasFile = 1;
    if (reread)
        rereadAfterSave(st, step, request.reread);
    st.Doc.modified = 0;
    st.Doc.printModified = 0;
    return SaveOutcome::Saved;
}

SaveOutcome saveTo(ModelData &st, const std::string &source, const std::string &target,
                   const SaveRequest &request)
{
    const int step = st.CurrentStep;
    if (!source.empty() && step < st.StepCount) {
        host().beep(mb::IconQuestion);
        const int answer =
            host().messageBox(kx::text(modelstr::KeepLaterSteps), kx::text(modelstr::SaveCaption),
                              mb::YesNo | mb::IconQuestion);
        const bool keep = answer == id::Yes;
        WriteResult r = writeSteps(st, source, target, keep, request);
        return finishSave(st, r, target, keep, step, request);
    }
    return finishSave(st, writeSteps(st, source, target, true, request), target, false, step,
                      request);
}

} // namespace

SaveOutcome saveModel(ModelData &st, const SaveRequest &request)
{
    if (!st.Doc.hasFile) {
        if (st.segmentCount > 0)
            return SaveOutcome::NeedsPath;
        host().beep(0);
        host().statusText(kx::text(modelstr::NothingToSave), 3000);
        return SaveOutcome::NothingToSave;
    }
    if (st.Doc.opened) {
        // Never over a file that is no longer the one read, unless the user says so: what is
        // written then is this program's whole model, never a mix with the other file.
        const FileState state = checkOpenedFile(*st.Doc.opened);
        if (state != FileState::Same) {
            std::string text = kx::text(state == FileState::Missing ? libstr::ModelFileMissing
                                                                    : libstr::ModelFileChanged) +
                               "\n" + pathAndFileWritten(st.Doc.path) + "\n\n" +
                               kx::text(libstr::SaveOverQuestion);
            host().beep(mb::IconExclamation);
            const int answer = host().messageBox(text, kx::text(modelstr::SaveCaption),
                                                 mb::YesNoCancel | mb::IconExclamation);
            if (answer == id::No)
                return SaveOutcome::NeedsPath;
            if (answer != id::Yes)
                return SaveOutcome::Cancelled;
        }
    }
    return saveTo(st, st.Doc.path, st.Doc.path, request);
}

SaveOutcome saveModelAs(ModelData &st, const std::string &path, const SaveRequest &request)
{
    if (!st.Doc.hasFile && st.segmentCount == 0) {
        host().beep(0);
        host().statusText(kx::text(modelstr::NothingToSave), 3000);
        return SaveOutcome::NothingToSave;
    }
    // The current file's other elements (later steps, results, the post-processor's) come along,
    // also from a model opened read-only because another program has it open.
    const std::string source = st.Doc.hasFile  ? st.Doc.path
                               : st.Doc.opened ? st.Doc.opened->path
                                               : std::string();
    if (!source.empty() && samePath(source, path))
        return saveTo(st, source, source, request);
    return saveTo(st, source, path, request);
}

bool writeModelSnapshot(ModelData &st, const std::string &snapshotPath, const SaveRequest &request,
                        std::string *message)
{
    const CPreDoc doc = st.Doc;
    const std::string source = st.Doc.hasFile ? st.Doc.path : std::string();
    WriteResult r = writeSteps(st, source, snapshotPath, true, request);
    st.Doc = doc;
    if (!r.ok && message)
        *message = r.message;
    return r.ok;
}

} // namespace kx::model::file
