#pragma once
// The version gate of every model open: what the layout of the file is and what happens to it
// before it is read (announce a too-new file, convert an older one in place). Refusals and
// cancelled conversions leave by kx::UserException, which the open catches.

#include "model/file/model_file.h"
#include "model/file/old_file_conversion.h"
#include "model/model_store.h"

#include <string>

namespace kx::model::file {

struct VersionGateResult
{
    std::string path;       // the file the open is to read
    bool readOnly = false;  // a too-new file read as it stands: never saved over
    bool converted = false; // converted in place: the file changed and is read again
};

// The lowest version read without conversion: the leading decimal digits of the registry text
// `ForcedReadVer` ("7" by default; empty or not a number: 0).
int minimumDirectVersion();

// Detects the version (kept in the document record), announces a version above 7 (Continue
// reads it read-only, Cancel throws), converts in place when the version is 4 or more and below
// the minimum, or whenever `ForcedConvert` is set, and empties the store after a conversion.
// An old plain set (below 4) is converted into a new compound file, which the open then reads
// (`path` of the result). `read`: the file as the open has read it already (the version is
// taken from it instead of reading the file again); null to read the file.
VersionGateResult CheckModelVersionOnOpen(model::ModelData &store, const std::string &path,
                                          const ConversionOptions &conversion = {},
                                          Storage *read = nullptr);

// The overrides of the model file layer for testing old layouts: the ini file's
// [PreProcessor] ForcedWriteVer (the layout written) and ForcedReadVer (the layout read), and
// the pre's registry text ForcedReadStep (the step an open shows). Values outside what the
// program reads and writes are ignored.
struct ModelFileOverrides
{
    int writeVersion = msh::kWriteVersion; // 4 to the one written
    int readVersion = -1;                  // -1: the file's own
    int readStep = 0;                      // 0: the last step
};
ModelFileOverrides readModelFileOverrides();
void applyOverrides(const ModelFileOverrides &overrides, ReadOptions &options);
void applyOverrides(const ModelFileOverrides &overrides, WriteOptions &options);

} // namespace kx::model::file
