/*
 * Turns material names into paths directly under one folder and reads, merges and replaces the
 * record files there. A write passes through the name check, the link check, the read of the old
 * records, the merge and the whole-file replace, and stops at the first step that refuses. Reading
 * and merging both let the last record of a repeated letter count, so a merged file reads back as
 * before except for the letters written. The folder path is the only state an instance holds;
 * everything else is looked up on disk at each call.
 */
#include "pre/model_editors/material_library.h"

#include "library/resources/library_string_ids.h"
#include "library/settings/pre_processor_settings.h"
#include "library/strings/library_strings.h"
#include "library/strings/string_table.h"
#include "library/text/string_helpers.h"
#include "model/material_table.h"
#include "platform/files/atomic_replace.h"
#include "platform/files/regular_file.h"
#include "platform/settings/config_home.h"
#include "pre/resources/pre_string_ids.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace kx::pre {

namespace {

constexpr const char *kExtension = ".quivat";

// Walks the string one sequence at a time: the lead byte gives the number of continuation bytes,
// and each of those must start with the bits 10.
bool validUtf8(const std::string &s)
{
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // A continuation byte in lead position, such as 0x80, matches no pattern and gives -1.
        int n = c < 0x80           ? 0
                : (c >> 5) == 0x6  ? 1
                : (c >> 4) == 0xE  ? 2
                : (c >> 3) == 0x1E ? 3
                                   : -1;
        // The last byte of the sequence is at i + n. For the two bytes E7 A0, n is 2 and 0 + 2 >=
        // 2 refuses the string before the loop below would read past its end.
        if (n < 0 || i + std::size_t(n) >= s.size())
            return false;
        for (int k = 1; k <= n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2)
                return false;
        i += std::size_t(n) + 1;
    }
    return true;
}

// EACCES becomes NotAFile only provisionally; readRecords looks at the file again to tell the two
// causes apart. OthersLink has no errno here, since only a failed replace in write reports it.
MaterialFileProblem problemOf(int error)
{
    switch (error) {
    case 0:
        return MaterialFileProblem::None;
    case ENOENT:
        return MaterialFileProblem::Missing;
    case EACCES:
        return MaterialFileProblem::NotAFile;
    case EFBIG:
        return MaterialFileProblem::TooLarge;
    case EXDEV:
        return MaterialFileProblem::OutsideFolder;
    default:
        return MaterialFileProblem::Unreadable;
    }
}

// The records of the file in the folder `folder`; a missing file holds none.
MaterialFileProblem readRecords(const std::filesystem::path &file,
                                const std::filesystem::path &folder,
                                std::vector<std::pair<char, float>> &records)
{
    std::vector<std::uint8_t> bytes;
    // A bare file name has an empty parent path, so "." stands in for the folder.
    MaterialFileProblem p = problemOf(platform::readRegularFileInFolder(
        file.string(), folder.empty() ? std::string(".") : folder.string(), kMaxMaterialFileBytes,
        bytes));
    // EACCES is also a regular file the user may not read.
    std::error_code ec;
    // The error_code overload returns false instead of throwing, so a path that cannot be examined
    // stays NotAFile.
    if (p == MaterialFileProblem::NotAFile && std::filesystem::is_regular_file(file, ec))
        p = MaterialFileProblem::Unreadable;
    records = materialRecordsOf(bytes);
    return p;
}

} // namespace

// The order of the checks decides which problem is reported: "../../etc/x" is a Separator, not a
// LeadingDot, because the byte scan comes first. Duplicate comes last, so a name reported as taken
// is otherwise valid.
NameProblem checkMaterialName(const std::string &name, const std::vector<std::string> &others)
{
    if (name.empty())
        return NameProblem::Empty;
    // The limit counts bytes, not characters: 32 characters of three bytes each just fit in 96.
    if (name.size() > kMaxMaterialNameBytes)
        return NameProblem::TooLong;
    if (!validUtf8(name))
        return NameProblem::BadEncoding;
    for (char ch : name) {
        // Compared as unsigned, the bytes of multi-byte characters lie above 0x20; where char is
        // signed they would be negative and count as control characters.
        const auto c = static_cast<unsigned char>(ch);
        if (ch == '/' || ch == '\\')
            return NameProblem::Separator;
        if (c < 0x20 || c == 0x7F)
            return NameProblem::Control;
    }
    if (name.front() == '.')
        return NameProblem::LeadingDot;
    if (std::find(others.begin(), others.end(), name) != others.end())
        return NameProblem::Duplicate;
    return NameProblem::None;
}

std::string nameProblemText(NameProblem p)
{
    switch (p) {
    case NameProblem::None:
        return {};
    case NameProblem::Empty:
        return kx::text(prestr::MaterialNameMissing);
    case NameProblem::TooLong:
        return kx::text(prestr::MaterialNameTooLong);
    case NameProblem::Separator:
        return kx::text(prestr::MaterialNameHasSlash);
    case NameProblem::Control:
        return kx::text(prestr::MaterialNameHasControl);
    case NameProblem::LeadingDot:
        return kx::text(prestr::MaterialNameLeadingDot);
    case NameProblem::Duplicate:
        return kx::text(prestr::MaterialNameTaken);
    case NameProblem::BadEncoding:
        return kx::text(prestr::MaterialNameInvalid);
    }
    // Reached only by a value that is none of the enumerators.
    return {};
}

MaterialLibrary::MaterialLibrary(std::filesystem::path folder) : m_folder(std::move(folder)) {}

std::filesystem::path MaterialLibrary::defaultFolder()
{
    // A folder the settings name must be absolute; anything else is the user's data home.
    const std::filesystem::path chosen = PreProcessorSettings().MaterialDir.value();
    // Normalising works on the text alone and needs no existing folder: "/a/shared/../lib" becomes
    // "/a/lib".
    if (chosen.is_absolute())
        return chosen.lexically_normal();
    return platform::dataHome() / platform::ConfigFolderName / "material";
}

// The list of other names is empty here, so Duplicate cannot occur and the name of an existing
// material gives its path. Callers must test for the empty path before using it.
std::filesystem::path MaterialLibrary::fileOf(const std::string &name) const
{
    if (checkMaterialName(name, {}) != NameProblem::None)
        return {};
    std::filesystem::path p = m_folder / (name + kExtension);
    // The checked name is one plain component; the file is a direct child of the folder.
    if (p.parent_path() != m_folder || p.filename().string() != name + kExtension)
        return {};
    return p;
}

std::string materialFileProblemText(MaterialFileProblem p, const std::string &file)
{
    // The preset id also gives a message for a value that is none of the enumerators.
    auto id = prestr::MaterialFileUnreadable;
    switch (p) {
    case MaterialFileProblem::None:
        return {};
    case MaterialFileProblem::Missing:
        id = prestr::MaterialFileMissing;
        break;
    case MaterialFileProblem::NotAFile:
        id = prestr::MaterialFileNotAFile;
        break;
    case MaterialFileProblem::TooLarge:
        id = prestr::MaterialFileTooLarge;
        break;
    case MaterialFileProblem::OutsideFolder:
        id = prestr::MaterialFileOutsideFolder;
        break;
    case MaterialFileProblem::Unreadable:
        id = prestr::MaterialFileUnreadable;
        break;
    case MaterialFileProblem::OthersLink:
        return kx::text(libstr::ReasonOthersLink) + kx::text(libstr::PathLabel) + file;
    }
    return withArgs(kx::text(id), {file});
}

std::vector<std::pair<char, float>> materialRecordsOf(const std::vector<std::uint8_t> &bytes)
{
    std::vector<std::pair<char, float>> records;
    // Adding to `at` avoids size - 5, which would wrap around for fewer than five bytes. Eleven
    // bytes with 0xFF at index 5 give one record; seven bytes also give one, as 5 + 5 > 7.
    for (std::size_t at = 0; at + 5 <= bytes.size() && bytes[at] != 0xFF; at += 5) {
        uint32_t bits = 0;
        // Shifting makes the result independent of the host's byte order: 00 00 80 3F becomes
        // 0x3F800000, which is 1.0f.
        for (int i = 0; i < 4; ++i)
            bits |= uint32_t(bytes[at + 1 + std::size_t(i)]) << (8 * i);
        records.push_back({static_cast<char>(bytes[at]), std::bit_cast<float>(bits)});
    }
    return records;
}

std::vector<std::byte> mergedMaterialFile(const std::vector<std::pair<char, float>> &records,
                                          int row, const float *values)
{
    // One record per letter, holding what a reader takes from the old file (the last of its
    // records); a value written into a first record would be hidden behind a later twin.
    std::vector<std::pair<char, float>> merged;
    for (const auto &[letter, value] : records) {
        // The linear search keeps the order of first occurrence. Records e=1, n=0, e=2 become e=2,
        // n=0.
        auto at = std::find_if(merged.begin(), merged.end(),
                               [l = letter](const auto &r) { return r.first == l; });
        if (at != merged.end())
            at->second = value;
        else
            merged.push_back({letter, value});
    }
    for (int k = 0; k < model::kMaterialSlots; ++k) {
        // A '.' marks a slot without a parameter, and its value is not stored. `values` is indexed
        // by slot, not by letter count, so it must reach up to the last slot with a letter.
        const char letter = model::parameterLetter(row, k);
        if (letter == '.')
            continue;
        auto at = std::find_if(merged.begin(), merged.end(),
                               [letter](const auto &r) { return r.first == letter; });
        if (at != merged.end())
            at->second = values[k];
        else
            merged.push_back({letter, values[k]});
    }
    // Mirrors materialRecordsOf, low byte first. No end mark is written; the end of the file ends
    // the records.
    std::vector<std::byte> bytes;
    for (const auto &[letter, value] : merged) {
        bytes.push_back(std::byte(letter));
        const uint32_t bits = std::bit_cast<uint32_t>(value);
        for (int i = 0; i < 4; ++i)
            bytes.push_back(std::byte((bits >> (8 * i)) & 0xFF));
    }
    return bytes;
}

MaterialRecords MaterialLibrary::read(const std::filesystem::path &file,
                                      MaterialFileProblem *problem)
{
    std::vector<std::pair<char, float>> records;
    const MaterialFileProblem p = readRecords(file, file.parent_path(), records);
    if (problem)
        *problem = p;
    MaterialRecords r;
    // Assignment lets a later record replace an earlier one; an insert would keep the first and
    // disagree with mergedMaterialFile.
    for (const auto &[letter, value] : records)
        r[letter] = value;
    return r;
}

bool MaterialLibrary::write(const std::string &name, int row, const float *values,
                            MaterialFileProblem *problem) const
{
    MaterialFileProblem ignored;
    // Binding to a local when the caller passes null lets the steps below set the problem without
    // testing the pointer.
    MaterialFileProblem &p = problem ? *problem : ignored;
    p = MaterialFileProblem::None;
    const std::filesystem::path file = fileOf(name);
    // Returns before the folder is created, so a refused name leaves no trace on disk. The problem
    // stays None, as no file was looked at.
    if (file.empty() || row < 0)
        return false;
    std::error_code ec;
    std::filesystem::create_directories(m_folder, ec);
    // What is there is merged only when it was read whole; a replace would follow a link out of
    // the folder, so such a link (even one that leads nowhere yet) is refused first.
    if (!platform::leadsIntoFolder(file.string(), m_folder.string())) {
        p = MaterialFileProblem::OutsideFolder;
        return false;
    }
    std::vector<std::pair<char, float>> records;
    p = readRecords(file, m_folder, records);
    // Missing is the normal start of a new file: the merge then holds just the letters of `row`.
    // Any other problem stops here, because replacing a file that was not read would drop its
    // other letters.
    if (p != MaterialFileProblem::None && p != MaterialFileProblem::Missing)
        return false;
    // Clears Missing, so that a successful first write does not report a problem.
    p = MaterialFileProblem::None;
    const std::vector<std::byte> bytes = mergedMaterialFile(records, row, values);
    const platform::ReplaceResult r =
        platform::replaceFile(file.string(), std::span<const std::byte>(bytes));
    // EACCES has several causes, so the link is named only when the path does stop at one. Other
    // replace failures return false with None.
    if (!r.ok() && r.error == EACCES && platform::stopsAtOthersLink(file.string()))
        p = MaterialFileProblem::OthersLink;
    return r.ok();
}

std::vector<std::string> MaterialLibrary::names() const
{
    std::vector<std::string> out;
    std::error_code ec;
    // With the error_code a folder that cannot be opened gives an empty range, and so no names,
    // instead of an exception.
    for (const auto &e : std::filesystem::directory_iterator(m_folder, ec)) {
        const std::string f = e.path().filename().string();
        // The size test drops a file named just ".quivat", which would give an empty name.
        if (e.is_regular_file(ec) && f.size() > std::strlen(kExtension) && f.ends_with(kExtension))
            out.push_back(f.substr(0, f.size() - std::strlen(kExtension)));
    }
    // Directory order is unspecified; sorting gives callers a stable list in byte order.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace kx::pre
