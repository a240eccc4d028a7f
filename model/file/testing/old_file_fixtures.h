#pragma once
// Model files of every layout the open meets: old plain sets (a data file whose first line is a
// signature, with ".MSH" beside it) and compound files of versions 4 to 8.

#include <string>

namespace kx::model::file::testing {

// A compound model file of layout `version` holding the meshed square model in `steps` steps
// (each step's distributed load scaled by its number). Version 4 has no "FileVersion" stream.
void writeCompoundFixture(const std::string &path, int version, int steps = 1);

// A compound model file whose "FileVersion" is a storage instead of a stream.
void writeVersionStorageFixture(const std::string &path);

// An old plain set as the old systems wrote it: `dataPath` holds the line `signature`, the
// comment line `comment` and the solver input of the meshed square model in `steps` steps as
// text (layout 4, CR LF line ends); the ".MSH" file beside it is the binary mesh file whose step
// offsets point into the text. With `results` a ".RST" file holding those bytes lies beside it.
void writePlainSetFixture(const std::string &dataPath, const std::string &signature, int steps = 1,
                          const std::string &results = {},
                          const std::string &comment = "old model");

} // namespace kx::model::file::testing
