/*
 * Turns a model file or a three-file plain data set into a filled PostModel, or into a refusal
 * with its message. LoadResultFile goes through loadFile, which tells the kind of the file and
 * hands over to loadCompound or loadPlainBytes; both gather a ModelInputs, pass checkAnalysed and
 * end in loadInputs, where the model, the step's results and the values computed from them are
 * filled in that order. Refusals clear the loaded flag and show a box unless this thread's quiet
 * flag is set. changeResultMode later works on the result bytes the model has kept.
 */
#include "post/core/result_loader.h"

#include "library/errors/file_reason.h"
#include "library/host/host.h"
#include "library/strings/string_table.h"
#include "model/file/model_file_layout.h"
#include "model/file/model_version.h"
#include "model/file/old_file_conversion.h"
#include "model/file/storage_access.h"
#include "platform/compound_file/compound_file.h"
#include "platform/files/atomic_replace.h"
#include "platform/files/regular_file.h"
#include "platform/formats/analysed_steps.h"
#include "platform/formats/byte_cursor.h"
#include "platform/formats/solver_input_layout.h"
#include "post/core/derived_values.h"
#include "post/core/member_results.h"
#include "post/core/model_reader.h"
#include "post/core/nodal_values.h"
#include "post/core/step_result_reader.h"
#include "post/resources/post_string_ids.h"

#include <cstring>
#include <optional>

namespace kx::post {

namespace layout = model::file::layout;
namespace mshl = kx::msh;
using kx::Bytes;

namespace {

// A regular file only (a folder, a FIFO or a device under the name is no file of the set).
std::optional<Bytes> readFile(const std::string &path)
{
    Bytes bytes;
    if (platform::readRegularFile(path, layout::kMaxDataSetFileBytes, bytes) != 0)
        return std::nullopt;
    return bytes;
}

// Set while a load of this thread was asked for quietly.
thread_local bool t_quiet = false;

// Puts back the value found, not false, because scopes nest: LoadResultFile opens one, and for a
// plain data set loadPlainBytes opens a second on the same thread before the first has ended.
class QuietScope
{
public:
    explicit QuietScope(bool quiet) : m_was(t_quiet) { t_quiet = quiet; }
    ~QuietScope() { t_quiet = m_was; }
    QuietScope(const QuietScope &) = delete;
    QuietScope &operator=(const QuietScope &) = delete;

private:
    bool m_was;
};

// `said` replaces the text of the box alone. The caller still gets `id`, so a message naming a
// path is reported as OpenFailed just like the bare one.
LoadOutcome refuse(PostModel &model, poststr::Id id, const std::string &said = {})
{
    model.loaded = false;
    if (!t_quiet)
        host().messageBox(said.empty() ? messageText(id) : said, messageText(poststr::AppTitle),
                          id == poststr::NewerVersion ? mb::Ok | mb::IconHand : mb::Ok);
    return {false, id};
}

// The caller's limits outlive the reset. The rest returns to its defaults, so a refused load does
// not leave the previous model's data behind.
void resetModel(PostModel &model)
{
    const Limits limits = model.limits;
    model = PostModel{};
    model.limits = limits;
}

// The fallback stands in when leadingLe16 finds no value in what was read.
std::int16_t smallStream(Storage &root, const char *name, std::int16_t fallback)
{
    const std::optional<std::uint16_t> v = leadingLe16(model::file::readStream(root, name, name));
    return v ? std::int16_t(*v) : fallback;
}

// The rest of a load once the inputs are open and the first step is known to be analysed.
LoadOutcome loadInputs(PostModel &model, const ModelInputs &in, const LoadOptions &options)
{
    if (options.step < 1 || options.step > model.analysedSteps)
        return refuse(model, poststr::NotAnalysed);
    // ReadModel and ReadStepResults take neither step nor mode as an argument, so both must stand
    // in the model before they are called.
    model.shownStep = options.step;
    model.mode = options.mode;
    try {
        ReadModel(model, in);
    } catch (const FormatError &) {
        return refuse(model, poststr::DamagedModel);
    } catch (const model::file::StorageFailure &) {
        return refuse(model, poststr::DamagedModel);
    }
    // Starts as the identity order. A compound file then overrides the entries of its own
    // materials; one whose stream is missing or shorter than four bytes keeps its own index.
    model.materialOrder.resize(kMaxMaterials);
    for (int i = 0; i < kMaxMaterials; ++i)
        model.materialOrder[std::size_t(i)] = std::int16_t(i);
    if (in.kind == FileKind::Compound && in.root &&
        model::file::hasStorage(*in.root, layout::kMaterialStorage)) {
        try {
            auto ext = model::file::openStorage(*in.root, layout::kMaterialStorage, "");
            for (int i = 0; i < model.materialCount; ++i) {
                const auto b = model::file::readStream(*ext, layout::materialStream(i), "");
                if (b && b->size() >= 4)
                    model.materialOrder[std::size_t(i)] = std::int16_t(readLe16(*b, 0));
            }
        } catch (const model::file::StorageFailure &) {
            return refuse(model, poststr::DamagedModel);
        }
    }

    // The raw bytes stay in the model so that changeResultMode can read the step again without
    // opening the file.
    model.resultData = in.rst;
    if (!in.hasResults || !ReadStepResults(model, model.resultData, ResultParts::Both)) {
        model.shownStep = 0;
        return refuse(model, poststr::DamagedResults);
    }
    keepMemberResults(model);
    model.releaseRate = 0;
    if (in.kind == FileKind::Compound) {
        const float rate =
            meshFloat(in.msh, mshl::stepValueRecord(model.shownStep), mshl::kValRelease);
        // NaN fails both comparisons and becomes 0, and the bounds keep the cast to int within
        // range. A rate of 12.7 gives 12, one of 2e6 gives 0.
        model.releaseRate = rate > -1e6f && rate < 1e6f ? int(rate) : 0;
    }
    model.nodes.assign(std::size_t(model.nodeCount), Record{});
    ElementPass(model);
    SmoothNodalValues(model);
    UpdateNodeRanges(model);
    model.loaded = true;
    return {true, std::nullopt};
}

// Step count and the analysed test shared by both kinds; 0 is returned as "not analysed".
std::optional<LoadOutcome> checkAnalysed(PostModel &model, const Bytes &msh, bool compound,
                                         bool headerAnalysed)
{
    model.analysedSteps = 0;
    // Three outcomes share this number: above 0 is the count of analysed steps, 0 means not
    // analysed, and -1 means damaged. The last arises for compound files alone, when the header
    // claims an analysis that the mesh data does not bear out.
    int analysed = 0;
    try {
        model.stepCount = meshWord(msh, mshl::kHeaderRecord, 0);
        if (compound && !headerAnalysed)
            analysed = 0;
        else if (compound && model.stepCount < 1)
            analysed = -1;
        else {
            analysed = mshl::countAnalysedSteps(msh, model.stepCount);
            if (compound && analysed == 0)
                analysed = -1;
        }
    } catch (const FormatError &) {
        analysed = compound && headerAnalysed ? -1 : 0;
    }
    model.stepCount = 0;
    model.analysedSteps = std::max(analysed, 0);
    if (analysed == 0)
        return refuse(model, poststr::NotAnalysed);
    if (analysed < 0)
        return refuse(model, poststr::DamagedModel);
    return std::nullopt;
}

LoadOutcome loadCompound(PostModel &model, std::shared_ptr<Storage> root, std::uint32_t version,
                         const LoadOptions &options)
{
    model.kind = FileKind::Compound;
    ModelInputs in;
    in.kind = FileKind::Compound;
    in.root = root;
    in.trace = options.trace;
    try {
        const auto header = model::file::readStream(*root, layout::kHeaderSignature, "");
        // Zero-filled and copied by the smaller of the two sizes, so a header stream that is short
        // or absent compares as unequal instead of being read past its end.
        char sig[layout::kSignatureSize] = {};
        if (header)
            std::memcpy(sig, header->data(), std::min(header->size(), sizeof sig));
        const bool analysed = std::memcmp(sig, layout::kSignatureAnalysed, 4) == 0;
        const auto dat = model::file::readStream(*root, layout::kSolverData, "");
        const auto msh = model::file::readStream(*root, layout::kMesh, "");
        // Tested before the streams are required, so an unanalysed file that also lacks its mesh
        // or solver data is told as not analysed, not as damaged.
        if (!analysed)
            return refuse(model, poststr::NotAnalysed);
        if (!dat || !msh)
            return refuse(model, poststr::DamagedModel);
        in.dat = *dat;
        in.msh = *msh;
        if (auto r = checkAnalysed(model, in.msh, true, analysed))
            return *r;
        if (version > std::uint32_t(msh::kWriteVersion))
            return refuse(model, poststr::NewerVersion);
        model.formatVersion = int(version);
        // Just the value 1 selects 44-byte records. A missing stream falls back to 0 and so to 40.
        model.recordLength = smallStream(*root, layout::kResultVersion, 0) == 1 ? 44 : 40;
        const auto rst = model::file::readStream(*root, layout::kResults, "");
        // Missing results are not refused here; loadInputs does it after the model has been read,
        // so damage to the model is reported first.
        in.hasResults = rst.has_value();
        if (rst)
            in.rst = *rst;
    } catch (const model::file::StorageFailure &) {
        return refuse(model, poststr::DamagedModel);
    }
    return loadInputs(model, in, options);
}

} // namespace

std::string messageText(poststr::Id id)
{
    return kx::text(id);
}

FileKind DetectResultFileType(const std::string &path)
{
    // Every compound file is a model file, whatever format version it names; only a plain file
    // is told apart by its first line.
    if (StgIsStorageFile(path) == S_OK)
        return FileKind::Compound;
    const std::uint32_t v = model::file::detectStoredModelFileVersion(path);
    return (v & 0xFFFF) == 3 ? FileKind::PlainText : FileKind::PlainBinary;
}

namespace {

LoadOutcome loadFile(PostModel &model, const std::string &path, const LoadOptions &options)
{
    resetModel(model);
    // A file that cannot be read is told by its reason and its path, as every program tells it.
    if (const std::string why = cannotReadMessage(path); !why.empty())
        return refuse(model, poststr::OpenFailed, why);
    FileKind kind;
    std::uint32_t version = 0;
    try {
        kind = DetectResultFileType(path);
        if (kind == FileKind::Compound)
            version = model::file::detectStoredModelFileVersion(path);
    } catch (const model::file::StorageFailure &) {
        return refuse(model, poststr::OpenFailed);
    }
    if (kind == FileKind::Compound) {
        std::shared_ptr<Storage> root;
        if (Failed(StgOpenStorage(path, STGM_READ | STGM_SHARE_EXCLUSIVE, root)) || !root)
            return refuse(model, poststr::OpenFailed);
        return loadCompound(model, root, version, options);
    }
    if (model::file::isNoModelFile(path))
        return refuse(model, poststr::OpenFailed, model::file::notAModelText(path));
    // The set's files copied from the old systems may carry their extensions in any case.
    const model::file::OldSetNames set = model::file::oldSetNamesOf(path);
    // Both reads are tried before either is judged, so the message can name the one that failed;
    // if both did, it names the chosen file.
    auto dat = readFile(path);
    auto msh = readFile(set.mesh);
    if (!dat || !msh) // the set's file that is missing or unreadable is the one named
        return refuse(model, poststr::OpenFailed, cannotReadMessage(dat ? set.mesh : path));
    auto rst = readFile(set.results);
    const bool hasResults = rst.has_value();
    return loadPlainBytes(model, kind, std::move(*dat), std::move(*msh),
                          hasResults ? std::move(*rst) : Bytes{}, hasResults, options);
}

} // namespace

LoadOutcome LoadResultFile(PostModel &model, const std::string &path, const LoadOptions &options)
{
    const QuietScope quiet(options.quiet);
    LoadOutcome outcome = loadFile(model, path, options);
    // Set after the load because the reset inside it would wipe the name. A refused load leaves it
    // at its default.
    if (outcome.loaded)
        model.file = platform::resolveLinks(path);
    return outcome;
}

LoadOutcome loadCompoundBytes(PostModel &model, std::span<const std::byte> file,
                              std::uint32_t formatVersion, const LoadOptions &options)
{
    const QuietScope quiet(options.quiet);
    resetModel(model);
    std::shared_ptr<Storage> root;
    if (Failed(StgOpenStorageOnMemory(file, STGM_READ | STGM_SHARE_EXCLUSIVE, root)) || !root)
        return refuse(model, poststr::OpenFailed);
    return loadCompound(model, root, formatVersion, options);
}

LoadOutcome loadPlainBytes(PostModel &model, FileKind kind, Bytes dat, Bytes msh, Bytes rst,
                           bool hasResults, const LoadOptions &options)
{
    const QuietScope quiet(options.quiet);
    resetModel(model);
    model.kind = kind;
    ModelInputs in;
    in.kind = kind;
    in.dat = std::move(dat);
    in.msh = std::move(msh);
    in.rst = std::move(rst);
    in.hasResults = hasResults;
    in.trace = options.trace;
    if (auto r = checkAnalysed(model, in.msh, false, false))
        return *r;
    return loadInputs(model, in, options);
}

bool changeResultMode(PostModel &model, ResultMode mode)
{
    if (!model.loaded || model.mode == mode)
        return true;
    // The mode goes in before the reread, which takes it from the model. Displacements do not
    // depend on it, so the Gauss points are all that is read, followed by the same three passes as
    // in a load.
    model.mode = mode;
    model.largestPrincipal = -1.0f;
    const Bytes rst = model.resultData;
    if (!ReadStepResults(model, rst, ResultParts::GaussPoints)) {
        host().messageBox(messageText(poststr::DamagedResults), messageText(poststr::AppTitle),
                          mb::Ok);
        return false;
    }
    ElementPass(model);
    SmoothNodalValues(model);
    UpdateNodeRanges(model);
    return true;
}

} // namespace kx::post
