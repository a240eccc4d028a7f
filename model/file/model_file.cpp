/*
 * Reads the compound storage of a model file into a ModelData and writes the model's current step
 * back into such a storage. An open passes the version gate and then ReadModel, which parses the
 * solver input first and lays the smaller streams over the tables it filled; damaged contents end
 * as a message in the OpenResult, with the model reset. A successful open of a file keeps its
 * storage and identity in Doc.opened, which reading another step, the check for changes on disk
 * and a later save rely on. A save changes a storage in memory and reaches the disk only in the
 * final commit, so a failure before that leaves the file as it was.
 */
#include "model/file/model_file.h"

#include "library/errors/error.h"
#include "library/errors/file_reason.h"
#include "library/errors/storage_error.h"
#include "library/strings/library_strings.h"
#include "library/strings/string_table.h"
#include "library/text/string_helpers.h"
#include "model/file/model_file_layout.h"
#include "model/file/model_version.h"
#include "model/file/opened_file.h"
#include "model/file/page_streams.h"
#include "model/file/segment_objects.h"
#include "model/file/step_data_reader.h"
#include "model/file/storage_access.h"
#include "model/file/store_streams.h"
#include "model/file/version_gate.h"
#include "model/loads/load_ops.h"
#include "model/resources/model_string_ids.h"
#include "platform/formats/byte_cursor.h"
#include "platform/formats/solver_input_layout.h"
#include "platform/text/cp932.h"
#include "platform/text/file_name_text.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <new>
#include <unistd.h>

namespace kx::model::file {
namespace L = layout;

namespace {

// Lays one flag stream, a 16-bit count and then a 16-bit word per record, over records already
// read. The bits are ORed in, so flags set earlier stay. A count below the number of records
// replaces that number: 10 key points and a stream of 8 leave 8 in the model. A negative or larger
// count is refused.
template <class Table>
void readFlags(const Bytes &b, const char *name, Table &table, std::int16_t &count)
{
    ByteReader in(b, std::string("Step / ") + name);
    int n = in.i16();
    if (n < 0 || n > count)
        in.fail("count " + std::to_string(n) + " beyond the " + std::to_string(count) +
                " records read");
    in.requireRecords(std::size_t(n), 2, "flag");
    count = std::int16_t(n);
    for (int i = 0; i < n; ++i)
        table[i].flags |= in.u16();
}

// When the version stream yields no leading 16-bit value, the file counts as the layout
// kVersionWithoutStream.
std::int16_t readFileVersion(Storage &root)
{
    const std::optional<std::uint16_t> v = leadingLe16(readStream(root, L::kFileVersion, ""));
    return v ? static_cast<std::int16_t>(*v) : L::kVersionWithoutStream;
}

// The step's segment objects and the flags of its key points, segments and regions.
void readStepObjects(ModelData &st, Storage &root, const std::string &path, int step)
{
    // Both storages of a step are optional. Without them the tables stay as the solver input left
    // them.
    if (hasStorage(root, L::stepDataStorage(step))) {
        auto sd = openStorage(root, L::stepDataStorage(step), path);
        if (auto b =
                readStream(*sd, L::kStepSegmentObjects, joinPath(path, L::stepDataStorage(step))))
            readSegmentObjects(st, *b);
    }
    if (hasStorage(root, L::stepStorage(step))) {
        auto sp = openStorage(root, L::stepStorage(step), path);
        const std::string sub = joinPath(path, L::stepStorage(step));
        if (auto b = readStream(*sp, L::kKeyPointFlags, sub))
            readFlags(*b, L::kKeyPointFlags, st.KeyPointTable, st.keyPointCount);
        if (auto b = readStream(*sp, L::kSegmentFlags, sub))
            readFlags(*b, L::kSegmentFlags, st.SegmentTable, st.segmentCount);
        if (auto b = readStream(*sp, L::kRegionFlags, sub))
            readFlags(*b, L::kRegionFlags, st.RegionTable, st.regionCount);
    }
}

// Each material has its own stream: a 32-bit brush index, a 32-bit name length and the name in
// CP932. A material without a stream keeps the entry it already has.
void readMaterialNames(ModelData &st, Storage &root, const std::string &path)
{
    if (hasStorage(root, L::kMaterialStorage)) {
        auto ms = openStorage(root, L::kMaterialStorage, path);
        for (int i = 0; i < st.materialCount; ++i) {
            auto b = readStream(*ms, L::materialStream(i), joinPath(path, L::kMaterialStorage));
            if (!b)
                continue;
            ByteReader in(*b, L::materialStream(i));
            const std::int32_t brush = in.i32();
            const std::int32_t len = in.i32();
            // The negative case is tested before the casts, which would turn it into a huge
            // unsigned number. The other two tests hold the length to the limit and to the bytes
            // left in the stream.
            if (len < 0 || std::size_t(len) > L::kMaterialNameMax ||
                std::size_t(len) > in.remaining())
                in.fail("name length " + std::to_string(len));
            std::string raw = in.bytes(std::size_t(len));
            // The stored length counts the closing zero, so the name is cut at the first zero
            // byte. Without one, find gives npos and the whole text is kept.
            raw = raw.substr(0, raw.find('\0'));
            st.MaterialNames[i].name = platform::cp932ToUtf8(raw);
            st.MaterialNames[i].brushIndex = brush;
        }
    }
}

// Each segment's division lock, a step below the step count.
void readDivisionLocks(ModelData &st, Storage &root, const std::string &path)
{
    if (auto b = readStream(root, L::kDivisionLocks, path)) {
        ByteReader in(*b, L::kDivisionLocks);
        // This stream belongs to the whole file and not to a step, so its count may differ from
        // the segment count of the step being read. It is therefore held against kMaxSegments, and
        // locks past the step's own segments are read and dropped.
        int k = in.i16();
        if (k < 0 || k > kMaxSegments)
            in.fail("segment count " + std::to_string(k));
        in.requireRecords(std::size_t(k), 2, "division lock");
        for (int i = 0; i < k; ++i) {
            std::int16_t v = in.i16();
            // With a step count of 3, a stored 5 becomes 2 and a stored 2 stays. Smaller and
            // negative values pass unchanged.
            if (v >= st.StepCount)
                v = std::int16_t(st.StepCount - 1);
            if (i < st.segmentCount)
                st.SegmentTable[i].divisionLock = v;
        }
    }
}

} // namespace

// Fills the model with one step and throws when the contents are damaged. A plain read takes the
// step count and the current step from the file. With forSave the caller's step, step count and
// file version are left alone, the page streams are not read, and records that do not fit the
// tables are an error instead of a number in the result.
void ReadModel(ModelData &st, Storage &root, const ReadOptions &opt, OpenResult &result)
{
    const std::string path = st.Doc.path;
    // Parsed where they lie in the bytes read (the two make up most of the file).
    Bytes datCopy, mshCopy;
    const auto dat = viewStream(root, L::kSolverData, path, datCopy);
    const auto mshBytes = viewStream(root, L::kMesh, path, mshCopy);
    if (!dat || !mshBytes)
        throw FormatError("the model file has no solver input (\"Quiva.DAT\", \"Quiva.MSH\")");
    // A version of zero or more from the caller overrides the one in the file; a negative one
    // leaves the choice to the file.
    const std::int16_t version =
        opt.layoutVersion >= 0 ? std::int16_t(opt.layoutVersion) : readFileVersion(root);
    if (!opt.forSave) {
        st.Doc.fileVersion = std::uint16_t(version);
        st.StepCount = ReadStepCount(*mshBytes);
        // The last step is the default. An asked-for step is clamped to those present, so 7 in a
        // file of 3 steps opens step 3, and 0 or less keeps the last.
        st.CurrentStep = st.StepCount;
        if (opt.step > 0)
            st.CurrentStep = std::clamp(opt.step, 1, st.StepCount);
    }
    const int step = st.CurrentStep;
    StepHeaderValues values;
    ReadStepData(st, *dat, *mshBytes, version, &result.view, &values);
    result.recordsLeftOut = values.recordsLeftOut;
    // A step written again by a save must not lose what did not fit.
    if (opt.forSave && values.recordsLeftOut > 0)
        throw FormatError("step " + std::to_string(step) + ": " +
                          std::to_string(values.recordsLeftOut) +
                          " restraint and load records beyond the tables' capacities");

    // These must follow ReadStepData: the flag counts are checked against the records read, and
    // the names and locks are applied up to the model's material and segment counts.
    readStepObjects(st, root, path, step);
    readMaterialNames(st, root, path);
    readDivisionLocks(st, root, path);
    if (auto b = readStream(root, L::physicalModelStream(step), path)) {
        ByteReader in(*b, L::physicalModelStream(step));
        st.extendedModel[0] = in.i16();
        st.extendedModel[1] = in.i16();
    }
    if (auto b = readStream(root, L::kConfirmFlag, path)) {
        ByteReader in(*b, L::kConfirmFlag);
        result.confirmFlag = in.u16();
    }
    // Emptied even when the step has no load stream, so that the loads of a step read earlier
    // cannot remain.
    st.LoadList.DeleteAll();
    if (hasStorage(root, L::stepStorage(step))) {
        auto sp = openStorage(root, L::stepStorage(step), path);
        if (auto b = readStream(*sp, L::kLoadList, joinPath(path, L::stepStorage(step))))
            readLoadListStream(st, *b);
    }
    model::loads::ConvertOldLoadTables(st);
    if (!opt.forSave)
        readPageStreams(st, root, path);
    // Results may lie under this name as a stream or as a storage; either one marks the model as
    // analysed.
    result.analysed = hasStream(root, L::kResults) || hasStorage(root, L::kResults);
}

namespace {

// A failed open in the table's words: a storage failure says its reason and element (`prefix`
// before it); damaged contents only that the file at `path` is damaged, the reader's own account
// of what it found going to the detail.
OpenResult failedOpen(modelstr::Id prefix, const InputError &e, const std::string &path)
{
    OpenResult r;
    if (dynamic_cast<const StorageFailure *>(&e)) {
        r.message = kx::text(prefix) + e.what();
        return r;
    }
    r.message = kx::text(modelstr::BrokenModel) + platform::readablePath(path);
    r.detail = e.what();
    return r;
}

// The common end of opening from a file, from the kept storage and from memory. The model is reset
// before anything is tried, and again after an exception, so neither the old contents nor a
// half-read step is left behind. The document counts as having a file only once ReadModel has
// returned.
OpenResult openFrom(ModelData &st, std::shared_ptr<Storage> root, HRESULT hr,
                    const std::string &path, const ReadOptions &opt)
{
    OpenResult r;
    st.StoreReset();
    st.openFlag = 0;
    if (Failed(hr) || !root) {
        r.message = kx::text(modelstr::CannotOpenModel) + storageFailureText(hr, path);
        return r;
    }
    try {
        // Set after the reset and before the read, because ReadModel takes the path for its
        // messages from here.
        st.Doc.path = path;
        ReadModel(st, *root, opt, r);
        st.Doc.hasFile = 1;
        st.Doc.modified = 0;
        st.Doc.printModified = 0;
        r.ok = true;
    } catch (const InputError &e) {
        st.StoreReset();
        r = failedOpen(modelstr::BrokenModel, e, path);
    } catch (const std::bad_alloc &) {
        st.StoreReset();
        // ReadModel may already have filled parts of the result, so it is replaced whole instead
        // of only getting a message.
        r = OpenResult{};
        r.message = kx::text(modelstr::NoMemoryToOpen) + platform::readablePath(path);
    } catch (const std::exception &e) {
        // Not the file's fault: say so instead of calling it damaged.
        st.StoreReset();
        r = OpenResult{};
        r.message = kx::text(modelstr::InternalErrorOnOpen) + platform::readablePath(path);
        r.detail = e.what();
    }
    return r;
}

// Replaces the record in Doc.opened. The storage and the identity must come from the same read or
// write, since checkOpenedFile compares the file on disk with both.
void keepOpened(ModelData &st, std::shared_ptr<Storage> root,
                const platform::FileIdentity &identity, const std::string &path)
{
    auto kept = std::make_shared<OpenedFile>();
    kept->root = std::move(root);
    kept->identity = identity;
    kept->path = path;
    st.Doc.opened = std::move(kept);
}

} // namespace

namespace {

// Elements inside a compound storage are opened with exclusive sharing, even when they are only
// read.
constexpr std::uint32_t kReadOnly = STGM_READ | STGM_SHARE_EXCLUSIVE;

// Compares one stream in two storages. Where both give a direct view of the bytes they are
// compared in place; otherwise both streams are read whole.
bool sameStream(Storage &a, Storage &b, const StatStg &e)
{
    const auto va = a.streamView(e.nameW);
    const auto vb = b.streamView(e.nameW);
    // An empty view may have a null data pointer, which memcmp must not be given even for zero
    // bytes.
    if (va && vb)
        return va->size() == vb->size() &&
               (va->empty() || std::memcmp(va->data(), vb->data(), va->size()) == 0);
    auto read = [&e](Storage &s) {
        std::vector<std::byte> out(static_cast<std::size_t>(e.size));
        std::shared_ptr<Stream> st;
        std::uint32_t done = 0;
        if (Failed(s.OpenStreamW(e.nameW, kReadOnly, st)) ||
            (!out.empty() && Failed(st->Read(out.data(), std::uint32_t(out.size()), &done))) ||
            done != out.size())
            out.clear();
        return out;
    };
    const auto ra = read(a);
    // A failed read gives an empty vector, and two of those would compare as equal. Holding the
    // length against the listed size prevents that: a 10-byte stream that cannot be read gives 0
    // and counts as different.
    return ra.size() == e.size && ra == read(b);
}

// Whether two compound files hold the same elements with the same bytes (whatever their
// layout on disk). Deeper than a model file ever nests counts as different.
bool sameContent(Storage &a, Storage &b, int depth = 0)
{
    // Whatever cannot be listed or opened counts as different, so a doubtful case is never
    // reported as unchanged.
    std::vector<StatStg> ea, eb;
    if (depth > 16 || Failed(a.EnumElements(ea)) || Failed(b.EnumElements(eb)) ||
        ea.size() != eb.size())
        return false;
    // Elements are paired by their position in the two lists, so the same elements listed in
    // another order count as different. The size is compared here, which lets sameStream work with
    // the size of one side.
    for (std::size_t i = 0; i < ea.size(); ++i) {
        const StatStg &x = ea[i], &y = eb[i];
        if (x.nameW != y.nameW || x.type != y.type || x.size != y.size || x.clsid != y.clsid)
            return false;
        if (x.type == STGTY_STREAM) {
            if (!sameStream(a, b, x))
                return false;
            continue;
        }
        std::shared_ptr<Storage> sa, sb;
        if (Failed(a.OpenStorageW(x.nameW, kReadOnly, sa)) ||
            Failed(b.OpenStorageW(y.nameW, kReadOnly, sb)) || !sameContent(*sa, *sb, depth + 1))
            return false;
    }
    return true;
}

// The same file, unchanged by its inode, size and modification time. Not its change time: a
// chmod changes that and not the model.
bool sameFile(const platform::FileIdentity &a, const platform::FileIdentity &b)
{
    // Both must exist: two missing files are not the same file.
    return a.exists && b.exists && a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modifiedNs == b.modifiedNs;
}

} // namespace

// Tells whether the kept path still holds what was last opened or saved. The cheap look at the
// identity comes first, and the file is read only when that finds no difference.
FileState checkOpenedFile(const OpenedFile &opened)
{
    const platform::FileIdentity now = platform::identityAt(opened.path);
    if (!now.exists)
        return FileState::Missing;
    if (!sameFile(now, opened.identity))
        return FileState::Changed;
    // Same inode, size and times: a rewrite in place within one tick of the file clock leaves
    // those alike, so the content decides.
    std::shared_ptr<Storage> current;
    platform::FileIdentity read;
    // The identity is taken again with this read, so a file replaced since the first look is
    // reported as changed.
    if (Failed(readStorageFile(opened.path, current, &read)) || !sameFile(read, opened.identity))
        return FileState::Changed;
    return sameContent(*opened.root, *current) ? FileState::Same : FileState::Changed;
}

// Builds the exception only for its wording, so a returned result code reads the same as a thrown
// failure.
std::string storageFailureText(HRESULT code, const std::string &path)
{
    return StorageFailure(path, code).what();
}

// A failure of the storage is worded from its result code and the system's error number. Other
// failures bring their own text, which follows the common prefix.
std::string writeFailureText(const InputError &failure)
{
    const auto *storage = dynamic_cast<const StorageFailure *>(&failure);
    if (!storage)
        return kx::text(modelstr::CannotWriteModel) + failure.what();
    const int error = storage->systemError();
    const std::string &path = storage->context();
    // A name the write refuses to follow (a link loop, another user's link) is told by that
    // reason alone: the storage text would name a failed read or a permission instead.
    if (const std::string reason = writeErrorReason(error, path);
        error == ELOOP || reason == kx::text(libstr::ReasonOthersLink))
        return withWriteErrorReason(kx::text(modelstr::CannotWriteModel) + reason, error, path);
    return withWriteErrorReason(kx::text(modelstr::CannotWriteModel) +
                                    kx::text(storageResultTextId(storage->code())),
                                error, path);
}

// The steps depend on each other: refuse what is not a file, read it, let the version gate decide,
// parse, and only then keep the storage for later saves.
OpenResult openModelFile(ModelData &st, const std::string &path, const ReadOptions &opt)
{
    if (std::string refusal = notAFileMessage(path); !refusal.empty()) {
        st.StoreReset();
        OpenResult r;
        r.message = std::move(refusal);
        return r;
    }
    // One read: the bytes parsed are the bytes a save keeps, and the version is taken from them.
    std::shared_ptr<Storage> root;
    platform::FileIdentity identity;
    // A failed read is not reported here. The gate is still asked, with a null storage; if it
    // returns, the read is tried again below and openFrom reports that result.
    HRESULT hr = readStorageFile(path, root, &identity);
    VersionGateResult gate;
    try {
        gate = CheckModelVersionOnOpen(st, path, {}, root.get());
    } catch (const UserException &) {
        // A UserException from the gate ends the open as cancelled, with no message in the result.
        st.StoreReset();
        OpenResult r;
        r.cancelled = true;
        return r;
    } catch (const InputError &e) {
        st.StoreReset();
        return failedOpen(modelstr::CannotOpenModel, e, path);
    } catch (const std::bad_alloc &) {
        st.StoreReset();
        OpenResult r;
        r.message = kx::text(modelstr::NoMemoryToOpen) + platform::readablePath(path);
        return r;
    }
    if (!root || gate.converted || gate.path != path) {
        // A conversion wrote the file the open reads.
        root.reset();
        // The identity is read anew together with the storage, so that both describe the file the
        // gate named.
        hr = readStorageFile(gate.path, root, &identity);
    }
    OpenResult r = openFrom(st, root, hr, gate.path, opt);
    // Kept under the gate's path, which may differ from the one asked for. A save looks for this
    // path when it decides whether it is writing back to the opened file.
    if (r.ok)
        keepOpened(st, root, identity, gate.path);
    if (r.ok && gate.readOnly) {
        st.Doc.hasFile = 0;    // Save asks for a new name
        st.Doc.opened.reset(); // and takes nothing of a layout this program does not know
        r.readOnly = true;
    }
    return r;
}

// Makes the file now on disk the kept one without parsing it into the model. Later saves to that
// path start from its contents and are checked against its identity. If it cannot be read, the
// earlier record stays.
bool keepFileAtPath(ModelData &st)
{
    if (!st.Doc.opened)
        return false;
    std::shared_ptr<Storage> root;
    platform::FileIdentity identity;
    if (Failed(readStorageFile(st.Doc.opened->path, root, &identity)))
        return false;
    // The path passed here lies inside the record being replaced. This works because keepOpened
    // copies it before it assigns the new record.
    keepOpened(st, root, identity, st.Doc.opened->path);
    return true;
}

// Reads the model again, for example at another step, from the kept storage and not from the disk,
// so the steps come from the same bytes even if the file has changed since.
OpenResult reopenKept(ModelData &st, const ReadOptions &opt)
{
    // This reference keeps the storage and the path alive while openFrom resets the model they
    // were taken from. The record is put back once the read has succeeded.
    const std::shared_ptr<const OpenedFile> kept = st.Doc.opened;
    if (!kept) {
        OpenResult r;
        r.message = kx::text(modelstr::CannotOpenModel) + st.Doc.path;
        return r;
    }
    OpenResult r = openFrom(st, kept->root, S_OK, kept->path, opt);
    if (r.ok)
        st.Doc.opened = kept;
    return r;
}

// The path is only a label for messages, and no storage is kept in Doc.opened, as there is no file
// on disk to compare with.
OpenResult openModelBytes(ModelData &st, const Bytes &bytes, const ReadOptions &opt)
{
    std::shared_ptr<Storage> root;
    HRESULT hr = StgOpenStorageOnMemory(
        std::span<const std::byte>(reinterpret_cast<const std::byte *>(bytes.data()), bytes.size()),
        STGM_READ, root);
    return openFrom(st, root, hr, "(memory)", opt);
}

namespace {

// The solver input streams of the current step, written by the solver-input writer over the
// steps already in the file; a cut drops the later steps' data and records. The model keeps
// what the written step changes in it.
WriteResult writeSolverInputStreams(ModelData &st, const loads::SolverLoads &split, Storage &root,
                                    const WriteOptions &opt)
{
    const std::string path = st.Doc.path;
    const int step = st.CurrentStep;
    Bytes dat = readStream(root, L::kSolverData, path).value_or(Bytes{});
    // Step 1 begins with an empty mesh stream; a later step extends the records the earlier steps
    // left in the file.
    Bytes msh = step > 1 ? readStream(root, L::kMesh, path).value_or(Bytes{}) : Bytes{};
    SolverInputResult si = WriteSolverInput(st, split, dat, msh, opt.view, opt.writeVersion);
    // A refusal returns before any stream of the storage has been written.
    if (!si.ok)
        return {false, si.message, si.stringId};
    keepWrittenStep(st, si.step);
    // The end of this step's data is the offset prepared for the next step.
    std::size_t end = dat.size();
    // The last possible step has no following directory entry, so for it the end stays at the size
    // of the data.
    if (step < L::kMaxSteps) {
        ByteReader r(msh, "Quiva.MSH");
        r.seek(msh::wordByte(msh::stepValueRecord(step + 1), msh::kValOffset));
        // The mesh stream holds this byte offset as a 32-bit float, hence the conversion.
        end = std::size_t(r.f32());
    }
    if (opt.cut) {
        // The smaller of the two is taken because resize would otherwise pad the data with zeros
        // up to an end lying beyond it.
        dat.resize(std::min(end, dat.size()));
        // Records of dropped steps go too: the mesh stream ends after this step's records.
        std::size_t mshEnd = msh::recordByte(st.meshRecordCursor);
        // The stream is cut only at a point past the directory and inside the stream, so the
        // directory records at its start are kept.
        if (mshEnd >= msh::recordByte(msh::kFirstDataRecord) && mshEnd < msh.size())
            msh.resize(mshEnd);
        // The entry of step + 1 stays, since it holds the end offset read above: a cut at step 2
        // clears the entries from 4 on. Each byte is checked against the size, so a stream shorter
        // than the directory is not overrun.
        for (int n = step + 2; n <= L::kMaxSteps; ++n)
            for (int rec : {msh::directoryRecord(n), msh::stepValueRecord(n)})
                for (std::size_t b = 0; b < msh::kRecordSize; ++b)
                    if (msh::recordByte(rec) + b < msh.size())
                        msh[msh::recordByte(rec) + b] = 0;
    }
    writeStreamUpdate(root, L::kSolverData, dat, path, opt.cut);
    if (step == 1)
        writeStreamCreate(root, L::kMesh, msh, path);
    else
        writeStreamUpdate(root, L::kMesh, msh, path, opt.cut);
    return WriteResult::done();
}

// The step's segment objects and the flags of its key points, segments and regions.
void writeStepTables(const ModelData &st, Storage &root)
{
    const std::string path = st.Doc.path;
    const int step = st.CurrentStep;
    auto sd = openOrCreateStorage(root, L::stepDataStorage(step), path);
    writeStreamUpdate(*sd, L::kStepSegmentObjects, buildSegmentObjects(st),
                      joinPath(path, L::stepDataStorage(step)));
    sd.reset();

    auto sp = openOrCreateStorage(root, L::stepStorage(step), path);
    const std::string sub = joinPath(path, L::stepStorage(step));
    // One buffer serves the three tables in turn and has to be cleared between them. Otherwise 4
    // key points followed by 3 segments would give the segment stream 7 words.
    std::vector<std::uint16_t> f;
    for (int i = 0; i < st.keyPointCount; ++i)
        f.push_back(st.KeyPointTable[i].flags);
    writeStreamUpdate(*sp, L::kKeyPointFlags, buildFlags(f), sub);
    f.clear();
    for (int i = 0; i < st.segmentCount; ++i)
        f.push_back(st.SegmentTable[i].flags);
    writeStreamUpdate(*sp, L::kSegmentFlags, buildFlags(f), sub);
    f.clear();
    for (int i = 0; i < st.regionCount; ++i)
        f.push_back(st.RegionTable[i].flags);
    writeStreamUpdate(*sp, L::kRegionFlags, buildFlags(f), sub);
}

// Writes the layout that readMaterialNames expects. A material beyond the name table gets a
// default entry, so each material has a stream. The length includes the closing zero: a
// three-letter ASCII name is stored with length 4, in a stream of 12 bytes.
void writeMaterialNames(const ModelData &st, Storage &root)
{
    const std::string path = st.Doc.path;
    auto ms = openOrCreateStorage(root, L::kMaterialStorage, path);
    for (int i = 0; i < st.materialCount; ++i) {
        const MaterialName mn =
            i < int(st.MaterialNames.size()) ? st.MaterialNames[i] : MaterialName{};
        std::string raw = platform::utf8ToCp932(mn.name);
        ByteWriter w;
        w.i32(mn.brushIndex);
        w.i32(std::int32_t(raw.size() + 1));
        w.bytes(raw.data(), raw.size());
        w.u8(0);
        writeStreamCreate(*ms, L::materialStream(i), w.data(), joinPath(path, L::kMaterialStorage));
    }
}

// The division locks, the physical model of the step and the file version.
void writeSmallStreams(const ModelData &st, Storage &root, const WriteOptions &opt)
{
    const std::string path = st.Doc.path;
    {
        ByteWriter w;
        w.i16(st.segmentCount);
        for (int i = 0; i < st.segmentCount; ++i)
            w.i16(st.SegmentTable[i].divisionLock);
        writeStreamCreate(root, L::kDivisionLocks, w.data(), path);
    }
    {
        ByteWriter w;
        w.i16(st.extendedModel[0]);
        w.i16(st.extendedModel[1]);
        writeStreamCreate(root, L::physicalModelStream(st.CurrentStep), w.data(), path);
    }
    {
        ByteWriter w;
        // This is the version the solver input was written with, not the one the file was opened
        // with. The two must agree, because the next open chooses the layout by this stream.
        w.i16(std::int16_t(opt.writeVersion));
        writeStreamCreate(root, L::kFileVersion, w.data(), path);
    }
}

// The confirmation flag when asked for or missing, and a zero header value when it is zero or
// missing.
void writeConfirmAndHeader(const ModelData &st, Storage &root, const WriteOptions &opt)
{
    const std::string path = st.Doc.path;
    if (opt.confirmFlag || !hasStream(root, L::kConfirmFlag)) {
        ByteWriter w;
        // A new file without the window's value gets the window's first one: mesh and conditions.
        w.u16(opt.confirmFlag.value_or(0x3));
        writeStreamCreate(root, L::kConfirmFlag, w.data(), path);
    }
    // A missing stream, or one shorter than four bytes, counts as zero and is written as zero. Any
    // other value in the file is left untouched.
    std::int32_t header = 0;
    if (auto b = readStream(root, L::kHeaderValue, path); b && b->size() >= 4)
        header = ByteReader(*b, L::kHeaderValue).i32();
    if (header == 0) {
        ByteWriter w;
        w.i32(0);
        writeStreamUpdate(root, L::kHeaderValue, w.data(), path);
    }
}

void writeLoadStreams(const ModelData &st, const loads::SolverLoads &split, Storage &root)
{
    const std::string path = st.Doc.path;
    const int step = st.CurrentStep;
    auto sp = openOrCreateStorage(root, L::stepStorage(step), path);
    const std::string sub = joinPath(path, L::stepStorage(step));
    ByteWriter w;
    w.u16(L::kLoadTagList);
    model::loads::WriteLoadList(w, st.LoadList);
    w.u16(L::kLoadTagEnd);
    writeStreamCreate(*sp, L::kLoadList, w.data(), sub);
    // The extract always follows the load list being saved.
    if (split.refusal.empty())
        writeStreamCreate(*sp, L::kLoadExtract, encodeLoadExtract(split), sub);
}

} // namespace

// Writes the current step into a storage that is not yet on disk. The solver input, step tables,
// names, locks, version and signature go together, when the model was modified or a solver stream
// is missing. The confirmation flag, header value, loads and pages are handled on every save, so a
// change to those alone does not rewrite the solver input.
WriteResult WriteModel(ModelData &st, Storage &root, const WriteOptions &opt)
{
    const int step = st.CurrentStep;
    if (step < 1 || step > L::kMaxSteps)
        return {false, withArgs(kx::text(modelstr::StepNotWritable), {std::to_string(step)}),
                std::nullopt};
    // A file without solver input gets it whatever the flags say.
    const bool writeInput =
        st.Doc.modified || !hasStream(root, L::kSolverData) || !hasStream(root, L::kMesh);
    // Split once: the solver input and the step's load extract hold the same loads.
    const loads::SolverLoads split = loads::splitLoads(st);
    if (writeInput) {
        // The solver input goes first because it can refuse the step, and a refusal here leaves
        // the other streams unwritten.
        if (WriteResult w = writeSolverInputStreams(st, split, root, opt); !w.ok)
            return w;
        writeStepTables(st, root);
        writeMaterialNames(st, root);
        writeSmallStreams(st, root, opt);
        WriteHeaderSignature(root);
    }
    writeConfirmAndHeader(st, root, opt);
    writeLoadStreams(st, split, root);
    writePageStreams(st, root, st.Doc.path);
    return WriteResult::done();
}

// Gives a storage in memory that the caller may change: the contents of an existing file, or an
// empty storage when there is none and mayCreate allows it. Nothing is created on disk here.
std::shared_ptr<Storage> loadForUpdate(const std::string &path, bool mayCreate)
{
    std::shared_ptr<Storage> root;
    std::error_code ec;
    // With an error code, exists returns false instead of throwing, so a path that cannot be
    // looked up is handled as a missing file.
    if (!path.empty() && std::filesystem::exists(path, ec)) {
        // Read whole into memory through the compound-file layer (never mapped).
        if (HRESULT hr = StgOpenStorageForUpdate(path, root); Failed(hr))
            throw StorageFailure(path, hr);
        return root;
    }
    if (!mayCreate)
        throw StorageFailure(path, STG_E_FILENOTFOUND);
    HRESULT hr = StgCreateDocfileInMemory(root);
    if (Failed(hr))
        throw StorageFailure(path, hr);
    return root;
}

// Chooses what a save starts from: an empty storage without a source, the kept storage for the
// opened file, and the file on disk for another path.
std::shared_ptr<Storage> sourceForSave(const ModelData &st, const std::string &source)
{
    if (source.empty())
        return loadForUpdate(std::string(), true);
    if (st.Doc.opened && st.Doc.opened->path == source) {
        std::shared_ptr<Storage> copy;
        // WriteModel changes the storage in place, so it gets a copy. After a failed save the kept
        // storage still matches the file, and the next try starts from it.
        if (HRESULT hr = st.Doc.opened->root->cloneInMemory(copy); Failed(hr))
            throw StorageFailure(source, hr);
        return copy;
    }
    return loadForUpdate(source, true);
}

void commitToFile(Storage &root, const std::string &path, platform::FileIdentity *written)
{
    int error = 0;
    // The system's error number travels with the exception, because writeFailureText needs it to
    // word the reason.
    if (HRESULT hr = root.commitAs(path, written, &error); Failed(hr))
        throw StorageFailure(path, hr, error);
}

// The kept record is replaced only after the commit has succeeded. It takes the identity of the
// file just written, so the next save does not mistake this one for a change made by somebody
// else.
void commitAndKeep(ModelData &st, std::shared_ptr<Storage> root, const std::string &path)
{
    platform::FileIdentity written;
    commitToFile(*root, path, &written);
    keepOpened(st, std::move(root), written, path);
}

WriteResult writeModelFile(ModelData &st, const std::string &path, const WriteOptions &opt)
{
    // A folder, FIFO or device at the path is told by what it is, as an open tells it.
    if (std::string refusal = notAFileMessage(path); !refusal.empty())
        return {false, std::move(refusal), std::nullopt};
    try {
        // The file's contents are the starting point only when the model has a file and the caller
        // does not ask for a new one. Otherwise the save builds the file from an empty storage.
        const bool useExisting = st.Doc.hasFile && !opt.create;
        // Compared before anything is written, so that changes made to the file since it was
        // opened are reported instead of overwritten. A save to another path has no kept contents
        // to compare with.
        if (useExisting && st.Doc.opened && st.Doc.opened->path == path) {
            switch (checkOpenedFile(*st.Doc.opened)) {
            case FileState::Same:
                break;
            case FileState::Changed:
                return {false, kx::text(libstr::ModelFileChanged), std::nullopt};
            case FileState::Missing:
                return {false, kx::text(libstr::ModelFileMissing), std::nullopt};
            }
        }
        auto root = sourceForSave(st, useExisting ? path : std::string());
        // When the step is refused, the changed copy is simply dropped; the file on disk and the
        // kept record stay as they were.
        WriteResult r = WriteModel(st, *root, opt);
        if (!r.ok)
            return r;
        commitAndKeep(st, root, path);
        return r;
    } catch (const InputError &e) {
        return {false, writeFailureText(e), std::nullopt};
    } catch (const std::bad_alloc &) {
        return {false, kx::text(modelstr::NoMemoryToWrite) + path, std::nullopt};
    }
}

} // namespace kx::model::file
