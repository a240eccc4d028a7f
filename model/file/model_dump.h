#pragma once
// A readable decoding of every element of a model file, stream by stream and record by record,
// with the step directory of "Quiva.MSH". Each step is also opened as the pre-processor opens
// it, so that a damaged file is reported.

#include <ostream>
#include <string>

namespace kx::model::file {

// False (with the reason on `err`) when the file cannot be read or is damaged.
bool dumpModelFile(const std::string &path, std::ostream &out, std::ostream &err);

} // namespace kx::model::file
