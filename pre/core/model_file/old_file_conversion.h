#pragma once
// Conversion of compound model files of an older layout into the current one. Each step's
// solver input is read with the old layout and written again with the current one; everything
// else in the file stays. The unconverted file is kept beside it as title + ".bak".

#include "pre/core/model_store.h"

#include <functional>
#include <string>

namespace kx {
class Storage;
}

namespace kx::modelfile {

struct ConversionOptions
{
    // Called before every write of the conversion (streams, the backup, the replacement of the
    // file) with its running number; a throw stands for a failure at that write. Tests only.
    std::function<void(int write)> beforeWrite;
};

// Rewrites the solver input of the compound file `root` (layout `store.Doc.fileVersion`) step by
// step in the current layout and sets "FileVersion"; everything else in it stays. False, with
// nothing changed, for a model of more than 20 steps. Throws FormatError on a damaged file.
bool ConvertStorageInPlace(pre::ModelData &store, Storage &root,
                           const std::function<void()> &beforeWrite = {});

// The backup name: `path` with its extension replaced by ".bak".
std::string BackupPathOf(const std::string &path);

// Converts the file at `path`, whose layout is `store.Doc.fileVersion`, in place. Asks first
// (Cancel: false). The backup is a new file holding the original bytes (false, with a message,
// when it exists already); the file is replaced only when the whole conversion succeeded, so a
// failure at any point leaves the original as it was. A model of more than 20 steps is refused.
// The store is the work area (the caller empties it); on success the document version is 7.
// Throws on a damaged file or a failed write.
bool ConvertModelFileInPlace(pre::ModelData &store, const std::string &path,
                             const ConversionOptions &options = {});

} // namespace kx::modelfile
