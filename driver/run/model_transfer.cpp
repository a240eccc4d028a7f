#include "driver/run/model_transfer.h"

#include "driver/resources/driver_string_ids.h"
#include "library/errors/file_reason.h"
#include "library/strings/library_strings.h"
#include "library/strings/string_table.h"
#include "library/strings/text_format.h"
#include "model/file/model_file.h"
#include "model/file/model_file_layout.h"
#include "model/file/model_version.h"
#include "model/file/storage_access.h"
#include "model/resources/model_string_ids.h"
#include "platform/compound_file/compound_file.h"
#include "platform/files/atomic_replace.h"
#include "platform/files/file_calls.h"
#include "platform/files/file_tree.h"
#include "platform/files/regular_file.h"
#include "platform/formats/analysed_steps.h"
#include "platform/formats/byte_cursor.h"
#include "platform/text/file_name_text.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <new>
#include <optional>
#include <span>
#include <string_view>
#include <thread>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace kx::run {

namespace layout = model::file::layout;
using kx::Bytes;

namespace {

// Another run of the same model may be storing its results: `attempt` is tried again a little.
template <class Attempt> HRESULT waitingForOtherRuns(const Attempt &attempt)
{
    HRESULT hr = attempt();
    for (int tries = 0; hr == STG_E_SHAREVIOLATION && tries < 100; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        hr = attempt();
    }
    return hr;
}

model::file::StoragePtr openModel(const std::string &path, std::uint32_t mode)
{
    model::file::StoragePtr root;
    const HRESULT hr = waitingForOtherRuns([&] { return StgOpenStorage(path, mode, root); });
    if (hr < 0 || !root)
        throw TransferError(model::file::storageFailureText(hr, platform::readablePath(path)), hr,
                            path);
    return root;
}

// The model file read once into memory with the identity of the file the bytes came from.
std::shared_ptr<const model::file::OpenedFile> readModel(const std::string &path)
{
    auto opened = std::make_shared<model::file::OpenedFile>();
    opened->path = path;
    const HRESULT hr =
        waitingForOtherRuns([&] { return readStorageFile(path, opened->root, &opened->identity); });
    if (hr < 0 || !opened->root) {
        if (StgIsStorageFile(path) == S_FALSE)
            throw NotAModelFile(path);
        // In the words the pre-processor uses when it cannot open a model.
        throw ModelUnreadable(kx::text(modelstr::CannotOpenModel) +
                                  model::file::storageFailureText(hr, platform::readablePath(path)),
                              hr, path);
    }
    return opened;
}

std::optional<Bytes> readModelStream(Storage &root, const std::string &name,
                                     const std::string &modelPath)
{
    try {
        return model::file::readStream(root, name, model::file::joinPath(modelPath, name));
    } catch (const InputError &e) {
        throw TransferError(e.what(), e.code(), e.context());
    } catch (const std::bad_alloc &) {
        throw TransferError(kx::text(modelstr::NoMemoryToOpen) + platform::readablePath(modelPath));
    }
}

Bytes requiredStream(Storage &root, const std::string &name, const std::string &modelPath)
{
    std::optional<Bytes> bytes = readModelStream(root, name, modelPath);
    if (!bytes)
        throw TransferError(kx::formatText(driverstr::ModelLacksStream, name.c_str()) +
                            text(libstr::PathLabel) + platform::readablePath(modelPath));
    return std::move(*bytes);
}

// The room the model file needs for the results of a run: it is written whole beside the old
// one, so the old size, and the results to come. A step's results hold at most about eight
// records per element and one per four nodes, its mesh one 40-byte record per element and one
// per five nodes: nine times the mesh with its directory covers them. 0 when the model cannot
// be read (the copy-out says why).
std::uint64_t roomForResults(const std::string &modelPath)
{
    model::file::StoragePtr root;
    if (StgOpenStorage(modelPath, STGM_READ | STGM_SHARE_DENY_NONE, root) < 0 || !root)
        return 0;
    std::vector<StatStg> elements;
    if (root->EnumElements(elements) < 0)
        return 0;
    std::uint64_t mesh = 0;
    for (const StatStg &e : elements)
        if (e.type == STGTY_STREAM && e.name == layout::kMesh)
            mesh = e.size;
    const std::uint64_t model = platform::fileSize(modelPath).value_or(0);
    constexpr std::uint64_t directory = 42 * 44;
    return model + 9 * mesh + directory;
}

// A work file that cannot be written says why (a full or read-only temporary folder).
void writeFile(const std::string &path, const Bytes &bytes)
{
    if (const int error = platform::writeWholeFile(path, std::as_bytes(std::span(bytes)), 0600);
        error != 0)
        throw TransferError(fileErrorReason(error) + text(libstr::PathLabel) +
                            platform::readablePath(path));
}

std::optional<Bytes> readFile(const std::string &path)
{
    Bytes bytes;
    if (platform::readRegularFile(path, std::numeric_limits<std::uint64_t>::max(), bytes) == 0)
        return bytes;
    if (platform::readOpenError(path) != 0) // not there, or not to be read
        return std::nullopt;
    throw TransferError(kx::text(driverstr::WorkFileUnreadable) + text(libstr::PathLabel) +
                        platform::readablePath(path));
}

// One record of `from` bytes becomes one of `to` bytes; a short last record is padded with zeros.
Bytes relayRecords(const Bytes &source, std::size_t from, std::size_t to)
{
    if (from == to)
        return source;
    Bytes out;
    out.reserve((source.size() + from - 1) / from * to);
    for (std::size_t at = 0; at < source.size(); at += from) {
        Bytes record(to, 0);
        const std::size_t n = std::min({from, to, source.size() - at});
        std::copy_n(source.begin() + static_cast<std::ptrdiff_t>(at), n, record.begin());
        out.insert(out.end(), record.begin(), record.end());
    }
    return out;
}

// The model with this run's results as a new file beside the model file ("NAME-results.pmxl",
// numbered when taken), else in the folder of the work set. The path, or empty with `error`.
std::string keepResultsAside(Storage &root, const std::string &modelPath, const WorkSet &work,
                             int &error)
{
    namespace fs = std::filesystem;
    std::vector<std::byte> bytes;
    if (const HRESULT hr = root.saveToBytes(bytes); hr < 0) {
        error = ENOMEM;
        return {};
    }
    const fs::path model(modelPath);
    const fs::path besideModel = model.has_parent_path() ? model.parent_path() : fs::path(".");
    const fs::path workParent = fs::path(work.folder()).parent_path().parent_path();
    const std::string stem = model.stem().string() + "-results";
    const std::string extension = model.extension().string();
    for (const fs::path &folder : {besideModel, workParent}) {
        for (int n = 1; n < 100; ++n) {
            const std::string name =
                stem + (n == 1 ? std::string() : "-" + std::to_string(n)) + extension;
            const std::string path = (folder / name).string();
            error = platform::writeNewFile(path, bytes, 0600);
            if (error == 0)
                return path;
            if (error != EEXIST)
                break;
        }
    }
    return {};
}

// The failure of a store into a model file: the results are kept in a file of their own, and
// `message` (why, naming the model file) goes on to say where.
ResultsNotStored resultsKeptAside(Storage &root, const std::string &modelPath, const WorkSet &work,
                                  std::string message)
{
    int error = 0;
    const std::string kept = keepResultsAside(root, modelPath, work, error);
    if (!kept.empty()) {
        message += kx::formatText(driverstr::ResultsKeptIn, platform::readablePath(kept).c_str());
    } else {
        message += kx::text(driverstr::ResultsNotKept);
        if (const std::string reason = fileErrorReason(error); !reason.empty())
            message += "\n" + reason;
    }
    return ResultsNotStored(message, kept);
}

// A store into a model file that is no longer the one read.
ResultsNotStored modelChanged(Storage &root, const std::string &modelPath, const WorkSet &work,
                              model::file::FileState state)
{
    return resultsKeptAside(root, modelPath, work,
                            kx::text(state == model::file::FileState::Missing
                                         ? driverstr::ModelDeletedDuringRun
                                         : driverstr::ModelChangedDuringRun) +
                                text(libstr::PathLabel) + platform::readablePath(modelPath));
}

} // namespace

NotAModelFile::NotAModelFile(const std::string &path)
    : ModelUnreadable(model::file::notAModelText(path), STG_E_INVALIDHEADER, path)
{}

ResultsNotStored::ResultsNotStored(const std::string &message, std::string keptAt)
    : TransferError(message), m_keptAt(std::move(keptAt))
{}

std::string modelFolder(const std::string &modelPath)
{
    namespace fs = std::filesystem;
    const std::string resolved = platform::resolvedPath(platform::absolutePath(modelPath));
    const fs::path folder = fs::path(resolved.empty() ? modelPath : resolved).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

ModelWriteProblem modelWriteProblem(const std::string &modelPath, int *error)
{
    const auto problem = [&](ModelWriteProblem p, int e) {
        if (error)
            *error = e;
        return p;
    };
    // The results replace the model through a new file beside it, so the folder must take one.
    // A folder without any write bit is read-only even for the superuser, as such a file is.
    const std::string folder = modelFolder(modelPath);
    if (const std::optional<mode_t> bits = platform::permissionBits(folder);
        bits && (*bits & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return problem(ModelWriteProblem::FolderReadOnly, EACCES);
    if (const int e = platform::accessError(folder, W_OK | X_OK); e != 0)
        return problem(ModelWriteProblem::FolderReadOnly, e);
    if (const int e = platform::mayReplaceFile(modelPath); e != 0)
        return problem(ModelWriteProblem::FileReadOnly, e);
    // What asking cannot tell: a new file made there, room for it, a rename the folder allows.
    if (const int e = platform::mayReplaceNow(modelPath, roomForResults(modelPath)); e != 0)
        return problem(ModelWriteProblem::FolderReadOnly, e);
    return problem(ModelWriteProblem::None, 0);
}

ModelNotWritable::ModelNotWritable(ModelWriteProblem problem, const std::string &modelPath,
                                   int error)
    : TransferError(problem == ModelWriteProblem::FolderReadOnly
                        ? "the folder of the model file cannot be written: " +
                              modelFolder(modelPath)
                        : "the model file cannot be written: " + modelPath,
                    STG_E_ACCESSDENIED, modelPath),
      m_problem(problem), m_error(error)
{}

int16_t normalResultLayout(int32_t setting)
{
    return setting == 1 ? 1 : 0;
}

CopyOutInfo copyOutSolverInput(const std::string &modelPath, const WorkSet &work,
                               int16_t resultLayout)
{
    // The results are stored back into the model: a file that may not be written is refused now,
    // not after the whole analysis.
    int error = 0;
    if (const ModelWriteProblem problem = modelWriteProblem(modelPath, &error);
        problem != ModelWriteProblem::None)
        throw ModelNotWritable(problem, modelPath, error);
    CopyOutInfo info;
    info.source = readModel(modelPath);
    Storage *root = info.source->root.get();
    writeFile(work.dataPath(), requiredStream(*root, layout::kSolverData, modelPath));
    writeFile(work.meshPath(), requiredStream(*root, layout::kMesh, modelPath));

    info.sourceLayout = static_cast<int16_t>(
        leadingLe16(readModelStream(*root, layout::kResultVersion, modelPath)).value_or(0));
    if (const std::optional<Bytes> rst = readModelStream(*root, layout::kResults, modelPath)) {
        writeFile(work.resultPath(), relayRecords(*rst, resultRecordLength(info.sourceLayout),
                                                  resultRecordLength(resultLayout)));
        info.hadResults = true;
    }
    const std::optional<std::uint16_t> fileVersion =
        leadingLe16(readModelStream(*root, layout::kFileVersion, modelPath));
    info.fileVersion =
        fileVersion ? static_cast<int16_t>(*fileVersion) : layout::kVersionWithoutStream;
    return info;
}

int StoreResultsBack(const CopyOutInfo &input, const WorkSet &work, int16_t resultLayout,
                     const StoredModelCheck &check)
{
    const std::optional<Bytes> mesh = readFile(work.meshPath());
    const std::optional<Bytes> results = readFile(work.resultPath());
    if (!mesh || !results || !input.source)
        throw TransferError(kx::text(driverstr::NoResultsLeft));
    const std::string &modelPath = input.source->path;
    model::file::StoragePtr root;
    if (const HRESULT hr = input.source->root->cloneInMemory(root); hr < 0)
        throw TransferError(kx::text(modelstr::NoMemoryToWrite) + platform::readablePath(modelPath),
                            hr);
    try {
        model::file::writeStreamCreate(*root, layout::kMesh, *mesh,
                                       model::file::joinPath(modelPath, layout::kMesh));
        model::file::writeStreamCreate(*root, layout::kResults, *results,
                                       model::file::joinPath(modelPath, layout::kResults));
        const Bytes version{static_cast<uint8_t>(resultLayout & 0xFF),
                            static_cast<uint8_t>((resultLayout >> 8) & 0xFF)};
        model::file::writeStreamCreate(*root, layout::kResultVersion, version,
                                       model::file::joinPath(modelPath, layout::kResultVersion));
        const Bytes signature(layout::kSignatureAnalysed,
                              layout::kSignatureAnalysed + layout::kSignatureSize);
        model::file::writeStreamCreate(*root, layout::kHeaderSignature, signature,
                                       model::file::joinPath(modelPath, layout::kHeaderSignature));
    } catch (const InputError &e) {
        throw TransferError(e.what(), e.code(), e.context());
    } catch (const std::bad_alloc &) {
        throw TransferError(kx::text(modelstr::NoMemoryToWrite) +
                            platform::readablePath(modelPath));
    }
    // Whatever is at the path now gets the results only when it is the file the input came
    // from, unchanged: a model saved over it meanwhile is not this run's.
    if (const model::file::FileState state = model::file::checkOpenedFile(*input.source);
        state != model::file::FileState::Same)
        throw modelChanged(*root, modelPath, work, state);
    // A model marked analysed that the result windows then refuse would pass for a success.
    // Its results are kept aside all the same: the analysis may have taken hours.
    if (check)
        if (const std::string reason = check(*root, modelPath); !reason.empty())
            throw resultsKeptAside(*root, modelPath, work,
                                   kx::text(driverstr::StoredModelUnreadable) + "\n" + reason +
                                       text(libstr::PathLabel) + platform::readablePath(modelPath));
    // Room may run out while the solver writes: the reason and the file are told, and the
    // results are kept where there is room.
    int error = 0;
    if (HRESULT hr =
            waitingForOtherRuns([&] { return root->commitAs(modelPath, nullptr, &error); });
        hr < 0)
        throw resultsKeptAside(*root, modelPath, work,
                               writeErrorReason(error == 0 ? EIO : error, modelPath) +
                                   text(libstr::PathLabel) + platform::readablePath(modelPath));
    try {
        return msh::countAnalysedSteps(*mesh);
    } catch (const FormatError &) {
        return 0; // a mesh too short to say (the check, when given, refused it already)
    }
}

namespace {

constexpr std::string_view kReportedSuffix = ".kept";
constexpr std::string_view kCopyingSuffix = ".copying";

std::string reportedCopy(const std::string &path)
{
    return path + std::string(kReportedSuffix);
}

} // namespace

bool keepReportedResults(const WorkSet &work)
{
    for (const std::string &path : {work.meshPath(), work.resultPath()}) {
        Bytes bytes;
        if (platform::readRegularFile(path, std::numeric_limits<std::uint64_t>::max(), bytes) != 0)
            return false;
        // Copied under a name of its own first: a copy cut short never replaces the last whole one.
        const std::string copying = path + std::string(kCopyingSuffix);
        if (platform::writeWholeFile(copying, std::as_bytes(std::span(bytes)), 0600) != 0 ||
            platform::renameFile(copying, reportedCopy(path)) != 0) {
            (void)platform::removePath(copying);
            return false;
        }
    }
    return true;
}

bool restoreReportedResults(const WorkSet &work)
{
    for (const std::string &path : {work.meshPath(), work.resultPath()})
        if (platform::renameFile(reportedCopy(path), path) != 0)
            return false;
    return true;
}

int32_t readExtendedModelValue(const std::string &modelPath, int32_t step, int32_t which)
{
    if (which != 0 && which != 1)
        return 0;
    try {
        const model::file::StoragePtr root =
            openModel(modelPath, STGM_READ | STGM_SHARE_DENY_WRITE);
        const std::optional<Bytes> bytes =
            readModelStream(*root, layout::physicalModelStream(step), modelPath);
        const std::size_t at = which == 1 ? 0 : 2;
        if (!bytes || bytes->size() < at + 2)
            return 0;
        return static_cast<int16_t>(readLe16(*bytes, at));
    } catch (const TransferError &) {
        return 0;
    }
}

} // namespace kx::run
