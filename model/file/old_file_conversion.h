#pragma once
// Conversion of old model files into the current layout: old plain sets (a text data file with
// ".MSH" and ".RST" beside it) into a new compound file, and compound files of an older layout
// in place. Each step's
// solver input is read with the old layout and written again with the current one; everything
// else in the file stays. The unconverted file is kept beside it as title + ".bak".

#include "model/model_store.h"

#include <functional>
#include <optional>
#include <string>

namespace kx {
class Storage;
}

namespace kx::model::file {

struct ConversionOptions
{
    // Called before every write of the conversion (streams, the backup, the replacement of the
    // file) with its running number; a throw stands for a failure at that write. Tests only.
    std::function<void(int write)> beforeWrite;
    // The destination question of an old set, given the default; nothing means Cancel. Without
    // it the default is offered in an OK/Cancel box.
    std::function<std::optional<std::string>(const std::string &defaultPath)> chooseDestination;
};

// The names of an old set's files beside `dataPath`: title + ".MSH", ".RST", ".2DQ".
struct OldSetNames
{
    std::string mesh, results, destination;
};
OldSetNames oldSetNamesOf(const std::string &dataPath);

// The comment of an old data file: its second line, at most 199 bytes, without the line end.
std::string ReadOldModelComment(const std::string &dataPath);

// Converts the old plain set whose data file is `dataPath` (version `store.Doc.fileVersion`,
// 1 to 3, with kAnalysedOldSet when it was analysed) into a new compound file at the destination
// that the user confirms; returns it, or nothing when cancelled or refused with a message (a
// destination that is one of the set's own files, more than 20 steps). The old files are never
// changed and the destination is written only when the whole conversion succeeded. The store is
// the work area (the caller empties it). Throws on a damaged set or a failed write.
std::optional<std::string> ConvertOldModelSet(model::ModelData &store, const std::string &dataPath,
                                              std::uint32_t version,
                                              const ConversionOptions &options = {});

// Rewrites the solver input of the compound file `root` (layout `store.Doc.fileVersion`) step by
// step in the current layout and sets "FileVersion"; everything else in it stays. False, with
// nothing changed, for a model of more than 20 steps. Throws FormatError on a damaged file.
bool convertStorageInPlace(model::ModelData &store, Storage &root,
                           const std::function<void()> &beforeWrite = {});

// The backup name: `path` with its extension replaced by ".bak".
std::string backupPathOf(const std::string &path);

// Converts the file at `path`, whose layout is `store.Doc.fileVersion`, in place. Asks first
// (Cancel: false). The backup is a new file holding the original bytes (false, with a message,
// when it exists already); the file is replaced only when the whole conversion succeeded, so a
// failure at any point leaves the original as it was. A model of more than 20 steps is refused.
// The store is the work area (the caller empties it); on success the document version is 7.
// Throws on a damaged file or a failed write.
bool ConvertModelFileInPlace(model::ModelData &store, const std::string &path,
                             const ConversionOptions &options = {});

} // namespace kx::model::file
