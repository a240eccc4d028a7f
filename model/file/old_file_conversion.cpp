/*
 * Brings older model files to the layout written today, either inside a compound file or from a
 * plain set into a new compound file. Both ways read one step at a time into the same ModelData
 * and write it again as solver input, while the new step offsets are put into a copy of the mesh
 * data. The result is built in memory and reaches the model's path through one commitToFile at the
 * end, so a step that fails leaves the files on disk alone. Refusals and cancelled dialogs come
 * back as false or nullopt; unreadable or malformed input throws. The ModelData passed in is
 * overwritten along the way.
 */
#include "model/file/old_file_conversion.h"

#include "library/files/file.h"
#include "library/files/mem_file.h"
#include "library/host/host.h"
#include "library/settings/ini_backend.h"
#include "library/strings/string_table.h"
#include "model/file/model_file.h"
#include "model/file/model_file_layout.h"
#include "model/file/model_version.h"
#include "model/file/step_data_reader.h"
#include "model/file/storage_access.h"
#include "model/geometry/region_orientation.h"
#include "model/loads/load_ops.h"
#include "model/resources/model_string_ids.h"
#include "platform/files/file_calls.h"
#include "platform/files/regular_file.h"
#include "platform/formats/solver_input_layout.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <span>
#include <unistd.h>

namespace kx::model::file {
namespace L = layout;

namespace {

// Calls the hook before each write with the write's number, counted from 0. In
// ConvertModelFileInPlace 0 to 2 are the three streams in memory, 3 is the backup and 4 the
// replacement of the file. A hook that throws stops the conversion just before that write.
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
    // Refers to the hook inside the caller's options, which must outlive the counter.
    const std::function<void(int)> &m_hook;
    int m_count = 0;
};

// Any failure to read, whatever its cause, is reported as a file not found.
Bytes readWholeFile(const std::string &path, std::uint64_t limit)
{
    Bytes bytes;
    if (platform::readRegularFile(path, limit, bytes) != 0)
        throw StorageFailure(path, STG_E_FILENOTFOUND);
    return bytes;
}

// The result is always false, so that a caller can show the message and leave in one statement.
bool refuse(const std::string &text)
{
    host().beep(mb::IconExclamation);
    host().messageBox(text, kx::text(modelstr::ConvertCaption), mb::Ok | mb::IconExclamation);
    return false;
}

// The sibling of `path` with extension `ext`; sets copied from other systems may carry it in
// another case, which is found when the exact name does not exist.
std::string siblingWithExtension(const std::string &path, const std::string &ext)
{
    namespace fs = std::filesystem;
    const fs::path exact = fs::path(path).replace_extension(ext);
    std::error_code ec;
    if (fs::exists(exact, ec))
        return exact.string();
    const auto lower = [](std::string t) {
        // The cast matters for bytes above 127: tolower is undefined for negative values, which a
        // plain char may hold.
        for (char &c : t)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return t;
    };
    const std::string want = lower(exact.filename().string());
    // A bare file name has an empty parent path, which cannot be listed, so the current folder is
    // named outright.
    const fs::path dir = exact.has_parent_path() ? exact.parent_path() : fs::path(".");
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (lower(it->path().filename().string()) == want)
            return it->path().string();
    // Nothing matched or the folder could not be listed. The exact name is returned all the same,
    // so later checks and messages have a file to name.
    return exact.string();
}

// The first test sees through links but needs files that exist. The second compares normalised
// paths and so also covers a file not there yet: "a/../m.RST" and "m.RST" are the same even when
// no result file exists and folder "a" does.
bool sameFile(const std::string &a, const std::string &b)
{
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec))
        return true;
    return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
}

// Overwrites one 4-byte word of a mesh record in place. The data is never extended: a record
// beyond its end means a damaged file and throws.
void setFloatWord(Bytes &msh, int record, int word, float v)
{
    const std::size_t at = msh::wordByte(record, word);
    if (at + 4 > msh.size())
        throw FormatError("Quiva.MSH: record " + std::to_string(record) + " missing");
    writeLeFloat(std::as_writable_bytes(std::span(msh)), at, v);
}

} // namespace

// Only the last extension is exchanged: "beam.pmxl" gives "beam.bak".
std::string backupPathOf(const std::string &path)
{
    return std::filesystem::path(path).replace_extension(".bak").string();
}

// Converts the streams of an opened compound file. st.Doc must already hold the file's path and
// its old version, since both are taken from there. Returns false, with nothing written, when the
// file has too many steps. All steps are converted before the first stream is replaced, so an
// exception from a step leaves root as it was.
bool convertStorageInPlace(ModelData &st, Storage &root, const std::function<void()> &beforeWrite)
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
    const std::int32_t steps = ByteReader(*oldMsh, L::kMesh).i32();
    if (steps > L::kMaxSteps)
        return false;
    const int stepCount = ReadStepCount(*oldMsh);

    const int oldVersion = st.Doc.fileVersion;
    Bytes dat;
    // The new mesh data starts as a copy because only parts of it change. The steps are still read
    // through oldMsh and oldDat: their offsets belong together, while msh gradually receives
    // offsets into the new dat.
    Bytes msh = *oldMsh;
    for (int k = 1; k <= stepCount; ++k) {
        st.StoreReset();
        // Set again for each step, after the reset and before the step is read.
        st.Doc.fileVersion = std::uint16_t(oldVersion);
        st.StepCount = stepCount;
        st.CurrentStep = k;
        SolverView view;
        ReadStepData(st, *oldDat, *oldMsh, oldVersion, &view);
        // Must come before splitLoads, which would otherwise work on loads still kept in the old
        // tables.
        model::loads::ConvertOldLoadTables(st);
        const SolverInputResult r =
            WriteSolverInput(st, loads::splitLoads(st), dat, msh, view, msh::kWriteVersion);
        if (!r.ok)
            throw FormatError("step " + std::to_string(k) + ": " + r.message);
        keepWrittenStep(st, r.step);
    }
    written();
    writeStreamCreate(root, L::kSolverData, dat, path);
    written();
    writeStreamCreate(root, L::kMesh, msh, path);
    written();
    // The version goes last, once the solver data and mesh it describes are in place. Readers take
    // it from the stream's first two bytes.
    ByteWriter version;
    version.i16(msh::kWriteVersion);
    writeStreamCreate(root, L::kFileVersion, version.data(), path);

    st.Doc.fileVersion = std::uint16_t(msh::kWriteVersion);
    return true;
}

// Asks first, converts in memory, then writes the backup and replaces the file, in that order.
// False means the user declined or the conversion was refused, and the file at path is then
// unchanged; st may already hold converted data by that time.
bool ConvertModelFileInPlace(ModelData &st, const std::string &path,
                             const ConversionOptions &options)
{
    host().beep(mb::IconAsterisk);
    // The null pointer means there is no destination to type: the file keeps its name.
    if (!host().fileConversionDialog(kx::text(modelstr::ConvertInPlaceText),
                                     kx::text(modelstr::ConvertCaption), nullptr))
        return false;
    const std::string backup = backupPathOf(path);
    // An existing backup is not overwritten, as it may be the only copy of an earlier state.
    // Checking here spares the user a conversion that could not be finished.
    if (std::filesystem::exists(backup))
        return refuse(kx::text(modelstr::NoBackup));

    // The whole conversion runs on a copy in memory; the file changes only at the final replace.
    const Bytes original = readWholeFile(path, std::numeric_limits<std::uint64_t>::max());
    std::shared_ptr<Storage> root;
    HRESULT hr = StgOpenStorageOnMemory(
        std::span<const std::byte>(reinterpret_cast<const std::byte *>(original.data()),
                                   original.size()),
        STGM_READWRITE | STGM_SHARE_EXCLUSIVE, root);
    if (Failed(hr) || !root)
        throw StorageFailure(path, hr);
    WriteCounter writes(options);
    if (!convertStorageInPlace(st, *root, [&writes] { writes.next(); }))
        return refuse(kx::text(modelstr::TooManyStepsToConvert));
    writes.next();
    // Writes the bytes read at the start, so the backup is the old file exactly. It must succeed
    // before the replacement below; if it fails, the model file has not been touched.
    if (platform::writeNewFile(backup, std::as_bytes(std::span(original)), 0644) != 0)
        return refuse(kx::text(modelstr::NoBackup));
    writes.next();
    commitToFile(*root, path);
    st.Doc.fileVersion = std::uint16_t(msh::kWriteVersion);
    return true;
}

// Mesh and result files are looked up in any letter case because they should exist already. The
// destination is only a suggestion for a new file, so its name is formed directly: "beam.DAT"
// gives "beam.2DQ".
OldSetNames oldSetNamesOf(const std::string &dataPath)
{
    return {siblingWithExtension(dataPath, ".MSH"), siblingWithExtension(dataPath, ".RST"),
            std::filesystem::path(dataPath).replace_extension(".2DQ").string()};
}

// The comment is the second line of the data file; the first holds the signature and is read only
// to get past it.
std::string ReadOldModelComment(const std::string &dataPath)
{
    Cfile f(dataPath, fmode::Read | fmode::Binary, fshare::DenyWrite);
    char line[200];
    f.ReadLine(line, sizeof line);
    // Emptied so that the signature cannot pass for the comment if the second read finds no line
    // and leaves the buffer alone.
    line[0] = '\0';
    f.ReadLine(line, sizeof line);
    std::string comment(line);
    if (!comment.empty() && comment.back() == '\r')
        comment.pop_back();
    return comment;
}

namespace {

// The destination the user chose: none when cancelled, refused (a file the conversion reads) or
// not to be replaced.
std::optional<std::string> chooseDestination(const std::string &dataPath, const OldSetNames &names,
                                             const ConversionOptions &options)
{
    host().beep(mb::IconAsterisk);
    std::optional<std::string> chosen;
    // A chooser given in the options takes the place of the dialog. Otherwise the dialog starts
    // with the suggested name and the user may edit it.
    if (options.chooseDestination)
        chosen = options.chooseDestination(names.destination);
    else if (std::string typed = names.destination; host().fileConversionDialog(
                 kx::text(modelstr::ConvertOldSetText), kx::text(modelstr::ConvertCaption), &typed))
        chosen = typed;
    if (!chosen || chosen->empty())
        return std::nullopt;
    const std::string destination = *chosen;
    // Creating the destination must never replace a file that the conversion reads.
    for (const std::string &own : {dataPath, names.mesh, names.results})
        if (sameFile(destination, own)) {
            refuse(kx::text(modelstr::ConvertTargetIsSource));
            return std::nullopt;
        }
    std::error_code ec;
    if (std::filesystem::exists(destination, ec) &&
        host().messageBox(kx::text(modelstr::ConvertReplaceTarget),
                          kx::text(modelstr::ConvertCaption),
                          mb::OkCancel | mb::IconQuestion) != id::Ok)
        return std::nullopt;
    return destination;
}

// Reads every step of the old set and writes it again as solver input of today's layout into
// `dat`, with the step offsets in `msh`.
void convertSteps(ModelData &st, const std::string &dataPath, Bytes &msh, std::uint32_t version,
                  CMemfile &dat)
{
    const int stepCount = ReadStepCount(msh);
    // Kept because msh is changed while steps are still to be read. If step 1 ends at byte 5000 of
    // the new data, msh then says 5000 for step 2, but step 2 must be read from where the old data
    // file has it.
    const Bytes oldMsh = msh;
    // Drops the analysed mark: 0x10002 becomes 2. The step reader gets a separate layout number, 4
    // for every old set unless the ini override names another.
    const int docVersion = int(version & 0xFFFF);
    const int layoutVersion = PreForcedReadVer.value() != -1 ? PreForcedReadVer.value() : 4;

    // Step 1 begins at the start of the new data; the later offsets come from where the step
    // before ended.
    setFloatWord(msh, msh::stepValueRecord(1), msh::kValOffset, 0.0f);
    for (int k = 1; k <= stepCount; ++k) {
        st.StoreReset();
        st.Doc.fileVersion = std::uint16_t(docVersion);
        st.StepCount = stepCount;
        st.CurrentStep = k;
        SolverView view;
        StepHeaderValues values;
        {
            // Opened anew for each step, so no read position carries over from the step before.
            Cfile in(dataPath, fmode::Read | fmode::Binary, fshare::DenyWrite);
            if (!in.isOpen())
                throw StorageFailure(dataPath, STG_E_FILENOTFOUND);
            ReadStepData(st, in, dataPath, oldMsh, layoutVersion, &view, &values);
        }
        if (docVersion == 1) // the first layout did not keep region boundaries oriented
            for (int r = 1; r <= st.regionCount; ++r)
                st.RegionTable[r - 1].turningSense = std::int16_t(OrientRegionSegments(st, r));
        // The loads stay in the tables of the model part: an old set has no load list, and the
        // open turns the tables into list loads.
        const loads::SolverLoads split = loads::splitLoads(st);
        const SolverInputResult check = checkSolverInput(st, split, msh);
        if (!check.ok)
            throw FormatError("step " + std::to_string(k) + ": " + check.message);
        StepShape shape = shapeOfStep(st);
        // Taken from the old file's step header, in place of the value shapeOfStep worked out.
        shape.openNodes = values.openNodes;
        std::string why;
        if (!WriteStepInput(dat, st, split, shape, view, msh::kWriteVersion, why))
            throw FormatError("step " + std::to_string(k) + ": " + why);
        const std::uint32_t end = dat.Tell();
        // Offsets are stored as 4-byte floats, which hold every whole number only up to
        // 16,777,216. A larger one could be rounded and would point beside the start of its step.
        if (end > msh::kMaxExactOffset)
            throw FormatError("the converted solver input is too large");
        // After step 20 the next record is step 1's first mesh record: not an offset.
        if (k < msh::kMaxSteps)
            setFloatWord(msh, msh::stepValueRecord(k + 1), msh::kValOffset, float(end));
    }
}

} // namespace

// Returns the path of the new file, or nullopt when the user cancelled or the set was refused. The
// old files are only read. The destination is settled before the steps are converted, and it is
// written by the single commit at the end.
std::optional<std::string> ConvertOldModelSet(ModelData &st, const std::string &dataPath,
                                              std::uint32_t version,
                                              const ConversionOptions &options)
{
    const OldSetNames names = oldSetNamesOf(dataPath);
    // Without its mesh file there is no old set to convert: a file of another kind, not a
    // question about a destination.
    std::error_code missing;
    if (!std::filesystem::is_regular_file(names.mesh, missing))
        throw StorageFailure(names.mesh, STG_E_FILENOTFOUND, ENOENT);
    const std::optional<std::string> chosen = chooseDestination(dataPath, names, options);
    if (!chosen)
        return std::nullopt;
    const std::string destination = *chosen;

    const std::string comment = ReadOldModelComment(dataPath);
    Bytes msh = readWholeFile(names.mesh, L::kMaxDataSetFileBytes);
    // The mesh data begins with the step count, which is checked before any step is read.
    if (ByteReader(msh, names.mesh).i32() > L::kMaxSteps) {
        refuse(kx::text(modelstr::TooManyStepsToConvert));
        return std::nullopt;
    }
    CMemfile dat;
    convertSteps(st, dataPath, msh, version, dat);

    // A missing or unreadable result file is no error: the model comes without results, and
    // then it is not marked analysed either.
    Bytes results;
    const bool hasResults =
        platform::readRegularFile(names.results, L::kMaxDataSetFileBytes, results) == 0;

    std::shared_ptr<Storage> root;
    if (HRESULT hr = StgCreateDocfileInMemory(root); Failed(hr))
        throw StorageFailure(destination, hr);
    if ((version & kAnalysedOldSet) && hasResults)
        writeAnalysedHeaderSignature(*root);
    else
        WriteHeaderSignature(*root);
    ByteWriter fileVersion;
    fileVersion.i16(msh::kWriteVersion);
    writeStreamCreate(*root, L::kFileVersion, fileVersion.data(), destination);
    Bytes commentBytes(comment.begin(), comment.end());
    // The comment is stored with a closing zero, so an empty one still gives a stream of one byte.
    commentBytes.push_back(0);
    writeStreamCreate(*root, L::kComment, commentBytes, destination);
    // The buffer may be null when nothing was written to it; an empty stream is stored then.
    const std::uint8_t *p = dat.GetBuffer();
    writeStreamCreate(*root, L::kSolverData, p ? Bytes(p, p + dat.GetLength()) : Bytes{},
                      destination);
    writeStreamCreate(*root, L::kMesh, msh, destination);
    // The results are copied as they are. Without them the stream is left out, not stored empty.
    if (hasResults)
        writeStreamCreate(*root, L::kResults, results, destination);
    commitToFile(*root, destination);
    st.Doc.fileVersion = std::uint16_t(msh::kWriteVersion);
    return destination;
}

} // namespace kx::model::file
