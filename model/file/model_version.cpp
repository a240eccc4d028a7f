#include "model/file/model_version.h"

#include "library/settings/ini_backend.h"
#include "library/strings/string_table.h"
#include "model/file/model_file_layout.h"
#include "model/file/old_file_conversion.h"
#include "model/file/storage_access.h"
#include "model/resources/model_string_ids.h"
#include "platform/compound_file/cfb_peek.h"
#include "platform/compound_file/compound_file.h"
#include "platform/files/regular_file.h"
#include "platform/formats/byte_cursor.h"
#include "platform/text/file_name_text.h"

#include <optional>
#include <string_view>

namespace kx::model::file {
namespace L = layout;

namespace {

// The first line as a line reader of capacity 10 gives it: at most 9 characters, the line end
// (LF, or the CR LF of files from the old systems) not kept.
std::string firstLine(const std::string &path)
{
    char head[9] = {};
    std::size_t got = 0;
    if (platform::readFileHead(path, head, sizeof head, got) != 0)
        throw StorageFailure(path, STG_E_FILENOTFOUND);
    std::string line;
    char c = 0;
    for (std::size_t i = 0; i < got && line.size() < 9; ++i) {
        c = head[i];
        if (c == '\n')
            break;
        line.push_back(c);
    }
    if (!line.empty() && line.back() == '\r' && c == '\n')
        line.pop_back();
    return line;
}

std::optional<std::uint32_t> signatureVersion(std::string_view signature)
{
    struct Known
    {
        std::string_view text;
        std::uint32_t version;
    };
    static constexpr Known kKnown[] = {
        {"PKT", 1},
        {"PKT2", 2},
        {"TKP2", kAnalysedOldSet | 2},
        {"PKT3", 3},
        {"TKP3", kAnalysedOldSet | 3},
    };
    for (const Known &k : kKnown)
        if (signature == k.text)
            return k.version;
    return std::nullopt;
}

// A plain file with no known signature is read as the first version's set.
std::uint32_t plainSetVersion(std::string_view signature)
{
    return signatureVersion(signature).value_or(1);
}

void writeSignature(Storage &root, const char *text)
{
    Bytes sig(text, text + L::kSignatureSize);
    writeStreamCreate(root, L::kHeaderSignature, sig, "");
}

// "FileVersion" of a compound file; a file without it is of the first compound layout.
std::uint32_t storedVersion(Storage &root, const std::string &path)
{
    const std::optional<std::uint16_t> v = leadingLe16(readStream(root, L::kFileVersion, path));
    return v ? *v : kFirstCompoundVersion;
}

} // namespace

std::uint32_t detectStoredModelFileVersion(const std::string &path, Storage *read)
{
    if (read != nullptr)
        return storedVersion(*read, path);
    const HRESULT kind = StgIsStorageFile(path);
    if (Failed(kind))
        throw StorageFailure(path, kind); // missing, or not a regular file
    if (kind != S_OK)
        return plainSetVersion(firstLine(path));
    // Two bytes of one stream: read without loading the whole file. Anything unusual (a
    // shorter stream, damage) takes the full open, which tells them apart.
    std::byte word[2] = {};
    std::size_t found = 0;
    const std::u16string_view names[] = {u"FileVersion"};
    switch (cfb::peekStreamHead(path, names, word, found)) {
    case S_OK:
        return readLe16(word, 0);
    case STG_E_FILENOTFOUND:
        if (found == 0 && StgIsStorageFile(path) == S_OK)
            return kFirstCompoundVersion; // no such stream
        break;
    default:
        break;
    }
    std::shared_ptr<Storage> root;
    const HRESULT hr = StgOpenStorage(path, STGM_READ | STGM_SHARE_DENY_WRITE, root);
    if (Failed(hr) || !root)
        throw StorageFailure(path, hr);
    return storedVersion(*root, path);
}

std::uint32_t DetectModelFileVersion(const std::string &path, Storage *read)
{
    const std::int32_t forced = PreForcedReadVer.value();
    if (forced != -1)
        return std::uint16_t(forced);
    return detectStoredModelFileVersion(path, read);
}

bool isNoModelFile(const std::string &path)
{
    if (StgIsStorageFile(path) != S_FALSE)
        return false; // a compound file, or nothing readable there
    try {
        if (signatureVersion(firstLine(path)))
            return false;
    } catch (const StorageFailure &) {
        return false;
    }
    return platform::pathKind(oldSetNamesOf(path).mesh) != platform::PathKind::Regular;
}

std::string notAModelText(const std::string &path)
{
    return kx::text(modelstr::NotAModelFile) + platform::readablePath(path);
}

void WriteHeaderSignature(Storage &root)
{
    writeSignature(root, L::kSignatureNotAnalysed);
}

void writeAnalysedHeaderSignature(Storage &root)
{
    writeSignature(root, L::kSignatureAnalysed);
}

} // namespace kx::model::file
