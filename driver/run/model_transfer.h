#pragma once
// Moving a run's files between the model file and its work set: the solver input copied out
// before the run (results re-laid to the record length the run uses), the results stored back
// after it, and the model's values the solver asks for during the run.

#include "driver/run/work_set.h"
#include "platform/input_error.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace kx {
class Storage;
}

namespace kx::model::file {
struct OpenedFile;
}

namespace kx::run {

// A model file that cannot be read or written as a run needs it.
class TransferError : public InputError
{
public:
    using InputError::InputError;
};

// The model file cannot be read as a compound file (cut short, damaged, held by another run):
// the file's own fault, never work files that could not be made.
class ModelUnreadable : public TransferError
{
public:
    using TransferError::TransferError;
};

// A file that is no compound file at all: not a model, whatever its name.
class NotAModelFile : public ModelUnreadable
{
public:
    explicit NotAModelFile(const std::string &path);
};

// Why the results of a run could not be stored back into the model file: told before the run, so
// that nobody waits for an analysis whose results would be lost.
enum class ModelWriteProblem {
    None,
    FileReadOnly,   // the model file may not be written
    FolderReadOnly, // its folder cannot take the new file that replaces it
};
// `error` (optional) gets the errno that tells why.
ModelWriteProblem modelWriteProblem(const std::string &modelPath, int *error = nullptr);

// A model file whose results could not be stored: refused before the run.
class ModelNotWritable : public TransferError
{
public:
    ModelNotWritable(ModelWriteProblem problem, const std::string &modelPath, int error);
    ModelWriteProblem problem() const { return m_problem; }
    int systemError() const { return m_error; }

private:
    ModelWriteProblem m_problem;
    int m_error;
};

// The folder that holds the model file (through links, where the replacement is written).
std::string modelFolder(const std::string &modelPath);

// The result layout versions that both sides read alike: 1 (44-byte records) and 0 (40-byte
// records). Any other setting means 40-byte records, and the solver is told 0 so that it agrees.
int16_t normalResultLayout(int32_t setting);
// The record length of a result layout version as the controllers lay records out.
inline int resultRecordLength(int32_t layout)
{
    return layout == 1 ? 44 : 40;
}

struct CopyOutInfo
{
    int16_t fileVersion = 4;  // "FileVersion", 4 when absent: the answer to the solver's query
    int16_t sourceLayout = 0; // "RSTFileVersion" of the model, 0 when absent
    bool hadResults = false;  // a result work file was made from "Quiva.RST"
    // The model file as the input was read from it, its bytes kept: the results go into that
    // file only, and only while it is unchanged.
    std::shared_ptr<const model::file::OpenedFile> source;
};

// The model file was replaced, rewritten or deleted while the solver ran, it could not be
// written (a full disk), or the model with the results would not read where results are shown:
// it is left as it is, and the results with the input they belong to went into a new file
// (keptAt(), empty when none could be written).
class ResultsNotStored : public TransferError
{
public:
    ResultsNotStored(const std::string &message, std::string keptAt);
    const std::string &keptAt() const { return m_keptAt; }

private:
    std::string m_keptAt;
};

// Copies "Quiva.DAT" and "Quiva.MSH" byte for byte and "Quiva.RST" record by record into the
// work set, re-laid from the model's layout to `resultLayout` (a 40-byte record gets four zero
// bytes, a 44-byte record loses its last four). Throws TransferError, ModelNotWritable first.
CopyOutInfo copyOutSolverInput(const std::string &modelPath, const WorkSet &work,
                               int16_t resultLayout);

// Reads the model with the run's results (`model`, in memory, to be stored at `path`) as the
// program that shows results reads it: empty when it reads, else why not. That program's reader
// is the one implementation; a controller without one passes none.
using StoredModelCheck = std::function<std::string(Storage &model, const std::string &path)>;

// Replaces "Quiva.MSH" and "Quiva.RST" of the model `input` was copied out of by the work
// files, writes "RSTFileVersion" = the layout the run used and the analysed signature (the
// results of finished steps are shown as those of a whole run); all in one commit, so the model
// file is either wholly updated or left as it was. A model file that is no longer the one read,
// whose commit fails (a full disk) or that `check` cannot read with the results in it is left as
// it was and throws ResultsNotStored with the results kept aside (the check's reason told);
// other failures TransferError. Returns the number of steps the stored mesh marks analysed.
int StoreResultsBack(const CopyOutInfo &input, const WorkSet &work, int16_t resultLayout,
                     const StoredModelCheck &check = {});

// Copies the work set's mesh and result files beside them as they are now: the results of the
// steps the solver has reported written, taken while it waits for the answer to that report, so
// that a solver ended later leaves them whole. False (no copy) when either cannot be copied.
bool keepReportedResults(const WorkSet &work);
// Puts the copies keepReportedResults made in place of the mesh and result files (a step the
// solver had begun since is gone with them); false when there are none.
bool restoreReportedResults(const WorkSet &work);

// The first (`first`) or second 16-bit value of "ExtendPmodelInfo." + step; 0 when absent.
int32_t readExtendedModelValue(const std::string &modelPath, int32_t step, int32_t which);

} // namespace kx::run
