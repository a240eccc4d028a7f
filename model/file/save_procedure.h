#pragma once
// Save, Save As and the undo snapshot's write as one core service. Questions and messages go
// through the host interface. A save that keeps later steps rewrites them after the current
// one; a save that drops them removes every per-step element of the dropped steps. Either way
// the new file replaces the old one only when everything was written; after a failure the
// file and the document's modified flags are unchanged.

#include "library/strings/string_table.h"
#include "model/file/model_file.h"
#include "model/model_data.h"
#include "model/resources/model_string_ids.h"

#include <functional>
#include <optional>
#include <string>

namespace kx::model::file {

struct SaveRequest
{
    model::SolverView view;                   // view record of the model part
    std::optional<std::uint16_t> confirmFlag; // confirmation window's flag word
    int writeVersion = msh::kWriteVersion;    // the layout written (the ini override)
    // How an open reads (the step and layout overrides): a save that keeps later steps reads
    // the model back so. Its step is the one a model opened from a file shows; a model begun
    // with New shows the step it was saved at.
    ReadOptions reread;
    // Told true when the file is about to be written and false when the write has ended (the
    // frame's prompt while the program is busy writing).
    std::function<void(bool)> writing;
};

enum class [[nodiscard]] SaveOutcome{
    Saved,
    NothingToSave, // a new model without segments: beep and modelstr::NothingToSave shown
    NeedsPath,     // a new model, or the user chose Save As: the caller runs Save As
    Failed,        // refused or failed; the reason was shown; flags stay set
    Cancelled,     // the user chose not to save over a changed or missing file
};

// Save (command 4105). At an earlier step asks modelstr::KeepLaterSteps (Yes keeps later steps,
// No drops). When the file at the path is no longer the one read (replaced, rewritten, deleted),
// asks first: Yes writes the whole model over it, No asks for a path (NeedsPath), Cancel saves
// nothing.
SaveOutcome saveModel(model::ModelData &store, const SaveRequest &request);
// Save As (4106) to `path`: the current file's other elements come along; at an earlier step the
// same question as Save.
SaveOutcome saveModelAs(model::ModelData &store, const std::string &path,
                        const SaveRequest &request);
// The undo snapshot: the model as it stands into `snapshotPath`, later steps kept, no question,
// the document record untouched. Returns false after a failure (nothing shown).
bool writeModelSnapshot(model::ModelData &store, const std::string &snapshotPath,
                        const SaveRequest &request, std::string *message = nullptr);

// Keeps (true) or drops (false) the steps after the current one while writing the current step
// from `source` (the model's file, empty for none) into `target`. What is not rewritten comes
// from the bytes the store keeps of `source` (sourceForSave); afterwards the store keeps `target`.
// A folder, FIFO or device at `target` is refused with notAFileMessage's words.
WriteResult writeSteps(model::ModelData &store, const std::string &source,
                       const std::string &target, bool keepLater, const SaveRequest &request);

} // namespace kx::model::file
