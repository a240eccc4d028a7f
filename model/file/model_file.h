#pragma once
// Opening and writing model files. A model file is a compound file; a save edits an in-memory
// copy of the existing file and replaces the file only when every element was written, so a
// failed or refused save leaves the file (and the document's modified flag) as they were.

#include "model/model_data.h"
#include "model/resources/model_string_ids.h"
#include "model/solver_input/prefout.h"
#include "platform/compound_file/stg_result.h"
#include "platform/files/file_identity.h"
#include "platform/formats/byte_cursor.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kx {
class Storage;
}

namespace kx::model::file {

// The model file as the last open read it or the last save wrote it: its bytes, read once and
// kept in memory (a save copies the streams it does not change from here, never from whatever
// file the path names now), and the identity of the file they came from.
struct OpenedFile
{
    std::shared_ptr<Storage> root; // read-only; a save writes into a copy (cloneInMemory)
    platform::FileIdentity identity;
    std::string path;
};

// Whether the file at a model's path is still the one whose bytes are kept.
enum class FileState {
    Same,
    Changed, // replaced (moved or copied over) or rewritten by another program since
    Missing, // deleted (or moved away) since
};
FileState checkOpenedFile(const OpenedFile &opened);

struct [[nodiscard]] OpenResult
{
    bool ok = false;
    std::string message; // why the open failed, in the table's words (the user's box shows it)
    // What in the file the reader found wrong, in its own words (tools print it after the
    // message); empty when the message says all.
    std::string detail;
    bool analysed = false;                    // the file holds "Quiva.RST" (undo snapshots go off)
    model::SolverView view;                   // the stored view of the step
    std::optional<std::uint16_t> confirmFlag; // "Confirm Window Flag" when present
    bool cancelled = false;                   // the version gate or its conversion was cancelled
    bool readOnly = false; // a too-new file: read as it stands, saved only under another name
    // Restraint and load records of the step read beyond the tables' capacities (the registry's
    // M_0, M_1, M_x): left out of the store, which holds those that fit.
    int recordsLeftOut = 0;

    // The message and, on a line of its own, the detail: what a tool prints.
    std::string fullText() const { return detail.empty() ? message : message + "\n" + detail; }
};

struct ReadOptions
{
    // 0: the last step (an open); otherwise this step, clamped to 1..step count.
    int step = 0;
    // Read a step for a save that keeps later steps: the step count, the current step and the
    // document record are left alone (the caller has set the current step).
    bool forSave = false;
    // The layout the solver input is read with; -1: the file's "FileVersion".
    int layoutVersion = -1;
};

// Reads one step of the compound file in `root` into `store` (which the caller has reset when
// it opens). Throws FormatError or StorageFailure; the caller resets the store then.
void ReadModel(model::ModelData &store, Storage &root, const ReadOptions &options,
               OpenResult &result);

// Opens the model file at `path` as an open does: version gate (which may convert the file),
// reset, read, document record set. On any failure the store is an empty new model and the
// message says why.
OpenResult openModelFile(model::ModelData &store, const std::string &path,
                         const ReadOptions &options = {});
// The same from bytes in memory (fuzzing, tests).
OpenResult openModelBytes(model::ModelData &store, const Bytes &bytes,
                          const ReadOptions &options = {});

struct WriteOptions
{
    bool cut = false;       // end "Quiva.DAT" (and the mesh records) after this step
    bool create = false;    // write a new file even when the document has one
    model::SolverView view; // view record for the model part
    std::optional<std::uint16_t> confirmFlag; // written when given (new files get 3)
    int writeVersion = msh::kWriteVersion;    // "FileVersion" and the solver-input layout
};

// Defaults to failure: only a write that went through says so (done()).
struct [[nodiscard]] WriteResult
{
    bool ok = false;
    std::string message;
    std::optional<modelstr::Id> stringId; // the table's text of a refusal, when one names it
    static WriteResult done()
    {
        WriteResult r;
        r.ok = true;
        return r;
    }
};

// Writes the current step of `store` into the compound file `root` (the streams and storages of
// model_file_layout.h; only what the flags ask for). Throws StorageFailure; refusals come back as a
// result before anything is changed.
WriteResult WriteModel(model::ModelData &store, Storage &root, const WriteOptions &options);

// Reads the file at `path` into an in-memory compound file open for writing (an empty one when
// the file does not exist and `mayCreate`).
std::shared_ptr<Storage> loadForUpdate(const std::string &path, bool mayCreate);
// The root a save of `store` edits: a copy of the kept bytes when the store's file was opened
// (or saved) from `source`; otherwise the file `source` read now (tools that write a file they
// never opened), or an empty file for none.
std::shared_ptr<Storage> sourceForSave(const model::ModelData &store, const std::string &source);
// Serialises `root` and replaces the file at `path` through the compound-file commit (locked,
// written aside, synced, renamed; a symbolic link stays). `written` gets the new file's identity.
void commitToFile(Storage &root, const std::string &path,
                  platform::FileIdentity *written = nullptr);
// commitToFile, after which `root` (now read-only by convention) is what the store keeps.
void commitAndKeep(model::ModelData &store, std::shared_ptr<Storage> root, const std::string &path);
// Reads the model again from its kept bytes as an open does (a save that keeps later steps).
OpenResult reopenKept(model::ModelData &store, const ReadOptions &options);
// The message of a failed storage operation in plain words: what went wrong, then the file.
std::string storageFailureText(HRESULT code, const std::string &path);
// The message of a write that failed: "cannot write the model" with the storage result's text,
// then why (from the system error the failure carries) and the element in readable form.
std::string writeFailureText(const InputError &failure);

// One whole save of the current step to `path`: load, write, commit. Nothing on disk changes
// unless it returns ok; a file at `path` that is no longer the one read is not overwritten. The
// document record's flags are not touched (the callers clear them); its kept bytes become the
// file written. A folder, FIFO or device at `path` is refused with notAFileMessage's words.
WriteResult writeModelFile(model::ModelData &store, const std::string &path,
                           const WriteOptions &options);

} // namespace kx::model::file
