#pragma once
// Which layout a model file has. The oldest models are plain sets (a text data file whose first
// line is a signature, with ".MSH" and ".RST" beside it); later ones are compound files whose
// root stream "FileVersion" holds the layout version (none: 4). Every reader of model files asks
// here: the pre's open with its ini override, the post's open and its read-back check without.

#include <cstdint>
#include <string>

namespace kx {
class Storage;
}

namespace kx::model::file {

// Bit 16 marks an old plain set that was analysed ("TKP2", "TKP3"); the low 16 bits are the
// version.
inline constexpr std::uint32_t kAnalysedOldSet = 0x10000;
inline constexpr std::uint32_t kFirstCompoundVersion = 4;

// The version of the file at `path`: 1 to 3 (with kAnalysedOldSet) for a plain set, 4 for a
// compound file without a "FileVersion" stream (or with a storage of that name), else the
// stream's value. A plain file with no known signature is 1. The ini override
// [PreProcessor] ForcedReadVer, when set (not -1), is returned without opening the file.
// Throws StorageFailure when the file cannot be opened. `read`: the compound file at `path` as
// already read into memory (then the file is not read again); null to read the file.
std::uint32_t DetectModelFileVersion(const std::string &path, Storage *read = nullptr);

// The same without the ini override: what the file itself says.
std::uint32_t detectStoredModelFileVersion(const std::string &path, Storage *read = nullptr);

// Whether the file at `path` is no model at all: not a compound file, its first line none of the
// old sets' signatures and no mesh file (title + ".MSH", in any case) beside it. Such a file is
// no earlier version's set with its mesh file lost, so the user is told it is no model instead of
// being sent after a file never chosen. A path that cannot be read is none of this (the open
// says why).
bool isNoModelFile(const std::string &path);

// The refusal of a file that is no model, naming the path chosen in readable form.
std::string notAModelText(const std::string &path);

// Replaces the root stream "CSelFileDlg.Header" with "PKT4" and a zero byte: the model was
// changed, so results in the file no longer belong to it. Every save of a modified model calls
// it; a save of an unmodified model leaves the header alone.
void WriteHeaderSignature(Storage &root);

// Writes the analysed form "TKP4" (after a solver run, or an old set that was analysed).
void writeAnalysedHeaderSignature(Storage &root);

} // namespace kx::model::file
