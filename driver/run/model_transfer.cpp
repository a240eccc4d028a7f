#include "driver/run/model_transfer.h"

#include "library/errors/file_reason.h"
#include "library/strings/library_strings.h"
#include "model/file/model_file_layout.h"
#include "model/file/storage_access.h"
#include "platform/compound_file/compound_file.h"
#include "platform/files/atomic_replace.h"
#include "platform/formats/byte_cursor.h"
#include "platform/text/file_name_text.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <optional>
#include <thread>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kx::run {

namespace layout = model::file::layout;
using kx::Bytes;

namespace {

model::file::StoragePtr openModel(const std::string &path, std::uint32_t mode)
{
    model::file::StoragePtr root;
    HRESULT hr = StgOpenStorage(path, mode, root);
    // Another run of the same model may be storing its results: wait for it a little.
    for (int tries = 0; hr == STG_E_SHAREVIOLATION && tries < 100; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        hr = StgOpenStorage(path, mode, root);
    }
    if (hr < 0 || !root)
        throw TransferError("the model file cannot be opened: " + path, hr, path);
    return root;
}

std::optional<Bytes> readModelStream(Storage &root, const std::string &name,
                                     const std::string &modelPath)
{
    try {
        return model::file::readStream(root, name, model::file::joinPath(modelPath, name));
    } catch (const InputError &e) {
        throw TransferError(e.what(), e.code(), e.context());
    } catch (const std::bad_alloc &) {
        throw TransferError("not enough memory to read " + name + ": " + modelPath);
    }
}

Bytes requiredStream(Storage &root, const std::string &name, const std::string &modelPath)
{
    std::optional<Bytes> bytes = readModelStream(root, name, modelPath);
    if (!bytes)
        throw TransferError("the model has no " + name + ": " + modelPath);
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
    std::error_code ec;
    const std::uint64_t model = std::filesystem::file_size(modelPath, ec);
    constexpr std::uint64_t directory = 42 * 44;
    return (ec ? 0 : model) + 9 * mesh + directory;
}

// A work file that cannot be written says why (a full or read-only temporary folder).
void writeFile(const std::string &path, const Bytes &bytes)
{
    int error = 0;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        error = errno;
    for (std::size_t done = 0; error == 0 && done < bytes.size();) {
        const ssize_t k = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (k < 0 && errno != EINTR)
            error = errno;
        else if (k > 0)
            done += static_cast<std::size_t>(k);
    }
    if (fd >= 0 && ::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        throw TransferError(fileErrorReason(error) + text(libstr::PathLabel) +
                            platform::readablePath(path));
}

std::optional<Bytes> readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        throw TransferError("a work file cannot be read: " + path);
    return bytes;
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

} // namespace

std::string modelFolder(const std::string &modelPath)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path resolved = fs::weakly_canonical(fs::absolute(modelPath, ec), ec);
    const fs::path folder = (ec ? fs::path(modelPath) : resolved).parent_path();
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
    struct stat st
    {
    };
    if (::stat(folder.c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return problem(ModelWriteProblem::FolderReadOnly, EACCES);
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return problem(ModelWriteProblem::FolderReadOnly, errno);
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
    const model::file::StoragePtr root = openModel(modelPath, STGM_READ | STGM_SHARE_DENY_WRITE);
    writeFile(work.dataPath(), requiredStream(*root, layout::kSolverData, modelPath));
    writeFile(work.meshPath(), requiredStream(*root, layout::kMesh, modelPath));

    CopyOutInfo info;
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

void StoreResultsBack(const std::string &modelPath, const WorkSet &work, int16_t resultLayout,
                      bool markAnalysed)
{
    const std::optional<Bytes> mesh = readFile(work.meshPath());
    const std::optional<Bytes> results = readFile(work.resultPath());
    if (!mesh || !results)
        throw TransferError("the solver left no results to store");
    const model::file::StoragePtr root =
        openModel(modelPath, STGM_READWRITE | STGM_SHARE_EXCLUSIVE);
    try {
        model::file::writeStreamCreate(*root, layout::kMesh, *mesh,
                                       model::file::joinPath(modelPath, layout::kMesh));
        model::file::writeStreamCreate(*root, layout::kResults, *results,
                                       model::file::joinPath(modelPath, layout::kResults));
        const Bytes version{static_cast<uint8_t>(resultLayout & 0xFF),
                            static_cast<uint8_t>((resultLayout >> 8) & 0xFF)};
        model::file::writeStreamCreate(*root, layout::kResultVersion, version,
                                       model::file::joinPath(modelPath, layout::kResultVersion));
        if (markAnalysed) {
            const Bytes signature(layout::kSignatureAnalysed,
                                  layout::kSignatureAnalysed + layout::kSignatureSize);
            model::file::writeStreamCreate(
                *root, layout::kHeaderSignature, signature,
                model::file::joinPath(modelPath, layout::kHeaderSignature));
        }
    } catch (const InputError &e) {
        throw TransferError(e.what(), e.code(), e.context());
    } catch (const std::bad_alloc &) {
        throw TransferError("not enough memory to store the results: " + modelPath);
    }
    // Room may run out while the solver writes: the reason and the file are told.
    int error = 0;
    if (HRESULT hr = root->Commit(STGC_DEFAULT, &error); hr < 0)
        throw TransferError(fileErrorReason(error) + text(libstr::PathLabel) +
                                platform::readablePath(modelPath),
                            hr, modelPath);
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
