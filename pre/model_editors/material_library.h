#pragma once
// The material library: one file per material in the user's data folder, shared by every model,
// named after the material. A file is a sequence of 5-byte records, a parameter letter and its
// value as a little-endian float; it keeps the letters of every physical model it was written
// under. Names are checked before they become file names, so no file lands outside the folder,
// and a file is replaced whole (written beside, synced, renamed), so a write stopped half-way
// leaves the old file readable.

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

    // The records of a file (a missing or unreadable file gives none; a 0xFF letter or a short
    // record ends it).
    static MaterialRecords read(const std::filesystem::path &file);

    // Merges the values of the slots that carry a letter in `row` into the material's file,
    // keeping the file's other letters. False when the name is refused or the write failed (the
    // old file then stays as it was).
    bool write(const std::string &name, int row, const float *values) const;

    // The material names the folder holds files for, sorted.
    std::vector<std::string> names() const;

private:
    std::filesystem::path m_folder;
};

} // namespace kx::pre
