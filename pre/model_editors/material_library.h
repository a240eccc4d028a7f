#pragma once
// The material library: one file per material in the user's data folder, shared by every model,
// named after the material. A file is a sequence of 5-byte records, a parameter letter and its
// value as a little-endian float; it keeps the letters of every physical model it was written
// under. Names are checked before they become file names, so no file lands outside the folder,
// and a file is replaced whole (written beside, synced, renamed), so a write stopped half-way
// leaves the old file readable. A file is read only when it is a regular file of at most
// kMaxMaterialFileBytes that lies in its folder: a FIFO, a device, an oversized file or a link
// out of the folder is refused unread, and never written through.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/model_data.h"

namespace kx::pre {

// Why a material name cannot be used.
enum class NameProblem {
    None,
    Empty,
    TooLong,     // more than kMaxMaterialNameBytes bytes
    Separator,   // '/' or '\'
    Control,     // a control character
    LeadingDot,  // a hidden file, "." or ".."
    Duplicate,   // another material has it
    BadEncoding, // not UTF-8
};

constexpr std::size_t kMaxMaterialNameBytes = 96;

// `others`: the names of the other materials (a rename leaves out the material's own).
NameProblem checkMaterialName(const std::string &name, const std::vector<std::string> &others);

// The message shown for a refused name.
std::string nameProblemText(NameProblem p);

// Parameter letter -> value, as a file holds them.
using MaterialRecords = std::map<char, float>;

// A record per letter byte but the end mark 0xFF: the largest file the writer makes.
constexpr std::size_t kMaxMaterialFileBytes = 255 * 5;

// Why a material file was not read.
enum class MaterialFileProblem {
    None,
    Missing,       // nothing of that name
    NotAFile,      // a FIFO, a device, a folder
    TooLarge,      // more than kMaxMaterialFileBytes
    OutsideFolder, // a link that leads out of the file's folder
    Unreadable,
    OthersLink, // another user's link in a shared folder, which no write follows
};

// The message shown for a file that was not read or written (with the file's name).
std::string materialFileProblemText(MaterialFileProblem p, const std::string &file);

// The records of a file's bytes in their order; a 0xFF letter or a short record ends them.
std::vector<std::pair<char, float>> materialRecordsOf(const std::vector<std::uint8_t> &bytes);

// The bytes of a file holding `records` with the slots that carry a letter in `row` merged in:
// one record per letter, in the order the letters first occur, new letters last.
std::vector<std::byte> mergedMaterialFile(const std::vector<std::pair<char, float>> &records,
                                          int row, const float *values);

class MaterialLibrary
{
public:
    // The library in `folder`; the default is the folder the settings name ("MatEdit\MaterialDir",
    // when absolute), else the material folder of the user's data home.
    explicit MaterialLibrary(std::filesystem::path folder = defaultFolder());
    static std::filesystem::path defaultFolder();

    const std::filesystem::path &folder() const { return m_folder; }

    // The file of a material; empty when the name may not be a file name.
    std::filesystem::path fileOf(const std::string &name) const;

    // The records of a file (a file not read gives none, and `problem` says why; a 0xFF letter or
    // a short record ends it). The file must lie in the folder its path names.
    static MaterialRecords read(const std::filesystem::path &file,
                                MaterialFileProblem *problem = nullptr);

    // Merges the values of the slots that carry a letter in `row` into the material's file,
    // keeping the file's other letters. False when the name is refused, the file there is not
    // read (`problem` says why) or the write failed; the old file then stays as it was.
    bool write(const std::string &name, int row, const float *values,
               MaterialFileProblem *problem = nullptr) const;

    // The material names the folder holds files for, sorted.
    std::vector<std::string> names() const;

private:
    std::filesystem::path m_folder;
};

} // namespace kx::pre
