/*
 * Converts a model file of an older format to kWriteVersion after asking the user.
 * ConvertModelFileInPlace loads the file into memory, lets ConvertStorageInPlace rewrite the
 * solver data, mesh and version streams there, writes the original bytes to a backup and only then
 * commits the result to the path. A false result means the user declined or the conversion was
 * refused with a message; other failures are thrown.
 */
#include "pre/core/model_file/old_file_conversion.h"

#include "library/host/host.h"
#include "pre/core/loads/load_ops.h"
#include "pre/core/model_file/model_file.h"
#include "pre/core/model_file/model_file_layout.h"
#include "pre/core/model_file/model_version.h"
#include "platform/formats/solver_input_layout.h"
#include "pre/core/model_file/step_data_reader.h"
#include "pre/core/model_file/storage_access.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace kx::modelfile {
namespace L = layout;
using namespace kx::pre;

namespace {

constexpr const char *kConvertCaption = "ファイル変換";
constexpr const char *kConvertInPlaceText =
    "　このﾌｧｲﾙは古い形式のものです。新しい形式に変換してから、読み込みます。\n"
    "　元のﾌｧｲﾙは拡張子を.BAKに変更して保存されます。";
constexpr const char *kNoBackupText = "バックアップが作成できませんでした。\n変換を中止します。";
constexpr const char *kTooManyStepsText =
    "ステップ数が 20 を超えるため、このファイルは変換できません。";

// Calls the hook before each write with a number starting at 0. In a full conversion 0 to 2 are
// the three streams, 3 is the backup and 4 the final commit. The hook is held by reference, so the
// options must outlive the counter.
class WriteCounter
{
public:
    explicit WriteCounter(const ConversionOptions &o) : m_hook(o.beforeWrite) {}
    void next()
    {
        if (m_hook)
            m_hook(m_count);
        ++m_count;
    }

private:
    const std::function<void(int)> &m_hook;
    int m_count = 0;
};

Bytes readWholeFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw StorageFailure(path, STG_E_FILENOTFOUND);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates `path` holding `bytes`; false when the name exists already (never replaced).
bool writeNewFile(const std::string &path, const Bytes &bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    // write may take only part of the data: if 6 of 10 bytes go out, the next call starts at byte
    // 6 and asks for 4. An interrupted call is repeated; any other failure leaves done short.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    const bool ok = done == bytes.size() && ::fsync(fd) == 0;
    ::close(fd);
    // A partial backup must not stay behind, since its name would block the next attempt. O_EXCL
    // ensures that the file removed here is the one created above.
    if (!ok)
        ::unlink(path.c_str());
    return ok;
}

bool refuse(const char *text)
{
    host().beep(mb::IconExclamation);
    host().messageBox(text, kConvertCaption, mb::Ok | mb::IconExclamation);
    return false;
}

} // namespace

// Replaces only the last extension: "plate.v2.dat" gives "plate.v2.bak". Models that differ only
// in that extension share one backup name, so the second conversion is refused.
std::string BackupPathOf(const std::string &path)
{
    return std::filesystem::path(path).replace_extension(".bak").string();
}

bool ConvertStorageInPlace(ModelData &st, Storage &root,
                           const std::function<void()> &beforeWrite)
{
    const auto written = [&beforeWrite] {
        if (beforeWrite)
            beforeWrite();
    };
    const std::string path = st.Doc.path;
    const auto oldDat = readStream(root, L::kSolverData, path);
    const auto oldMsh = readStream(root, L::kMesh, path);
    if (!oldDat || !oldMsh)
        throw FormatError("the model file has no solver input (\"Quiva.DAT\", \"Quiva.MSH\")");
    // The raw count is tested first, so a file with too many steps is turned down before any
    // stream is changed.
    const std::int32_t steps = ByteReader(*oldMsh, L::kMesh).i32();
    if (steps > L::kMaxSteps)
        return false;
    const int stepCount = ReadStepCount(*oldMsh);

    // The version is saved before the loop because the store is reset on each pass, and every step
    // has to be read in the old format.
    const int oldVersion = st.Doc.fileVersion;
    Bytes dat;
    // The new mesh starts as a copy of the old one, while the new solver data starts empty. Each
    // pass reads from the untouched old streams and writes to these two buffers, so steps already
    // converted never affect the reading of later ones.
    Bytes msh = *oldMsh;
    for (int k = 1; k <= stepCount; ++k) {
        st.StoreReset();
        st.Doc.fileVersion = std::uint16_t(oldVersion);
        st.StepCount = stepCount;
        st.CurrentStep = k;
        SolverView view;
        ReadStepData(st, *oldDat, *oldMsh, oldVersion, &view);
        loads::ConvertOldLoadTables(st);
        const SolverInputResult r = WriteSolverInput(st, dat, msh, view, L::kWriteVersion);
        if (!r.ok)
            throw FormatError("step " + std::to_string(k) + ": " + r.message);
    }
    // No stream is replaced until every step has been converted, so an error in the loop leaves
    // the storage as it was.
    written();
    writeStreamCreate(root, L::kSolverData, dat, path);
    written();
    writeStreamCreate(root, L::kMesh, msh, path);
    written();
    ByteWriter version;
    version.i16(L::kWriteVersion);
    writeStreamCreate(root, L::kFileVersion, version.data(), path);

    st.Doc.fileVersion = std::uint16_t(L::kWriteVersion);
    return true;
}

bool ConvertModelFileInPlace(ModelData &st, const std::string &path,
                             const ConversionOptions &options)
{
    host().beep(mb::IconAsterisk);
    if (host().messageBox(kConvertInPlaceText, kConvertCaption, mb::OkCancel | mb::IconAsterisk) !=
        id::Ok)
        return false;
    const std::string backup = BackupPathOf(path);
    // An early test that spares the conversion work. A backup that appears later is still caught
    // by writeNewFile, which refuses an existing name.
    if (std::filesystem::exists(backup))
        return refuse(kNoBackupText);

    // The whole conversion runs on a copy in memory; the file changes only at the final replace.
    const Bytes original = readWholeFile(path);
    std::shared_ptr<Storage> root;
    HRESULT hr = StgOpenStorageOnMemory(
        std::span<const std::byte>(reinterpret_cast<const std::byte *>(original.data()),
                                   original.size()),
        STGM_READWRITE | STGM_SHARE_EXCLUSIVE, root);
    if (Failed(hr) || !root)
        throw StorageFailure(path, hr);
    WriteCounter writes(options);
    if (!ConvertStorageInPlace(st, *root, [&writes] { writes.next(); }))
        return refuse(kTooManyStepsText);
    // The backup must be complete on disk before the commit. If it cannot be written, the function
    // returns with the model file still in its old form.
    writes.next();
    if (!writeNewFile(backup, original))
        return refuse(kNoBackupText);
    writes.next();
    CommitToFile(*root, path);
    st.Doc.fileVersion = std::uint16_t(L::kWriteVersion);
    return true;
}

} // namespace kx::modelfile
