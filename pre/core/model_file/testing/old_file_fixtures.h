#pragma once
// Model files of every layout the open meets: old plain sets (a data file whose first line is a
// signature, with ".MSH" beside it) and compound files of versions 4 to 8.

#include <string>

namespace kx::modelfile::testing {

// A compound model file of layout `version` holding the meshed square model in `steps` steps
// (each step's distributed load scaled by its number). Version 4 has no "FileVersion" stream.
void WriteCompoundFixture(const std::string &path, int version, int steps = 1);

// A compound model file whose "FileVersion" is a storage instead of a stream.
void WriteVersionStorageFixture(const std::string &path);

// An old plain set: `dataPath` starts with the line `signature` and a comment line (CR LF line
// ends as the old systems wrote them); an ".MSH" file of the same title lies beside it.
void WritePlainSetFixture(const std::string &dataPath, const std::string &signature);

} // namespace kx::modelfile::testing
