#pragma once
// One DXF import from start to end: read the drawing, let the caller choose the layers and the
// scales (the import dialog, or the options of the command-line program), collect the primitives
// and add them to the model. The model changes only when the import ends as Imported. The
// drawing's limits are checked for the whole drawing before the caller is asked anything.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/model_data.h"
#include "pre/dxf/dxf_conversion.h"

namespace kx::pre::dxf {

enum class ImportStatus {
    Imported,  // the drawing's geometry is in the model
    Nothing,   // the chosen layers hold nothing to import
    Refused,   // the file could not be read or goes beyond the limits; the message says why
    Cancelled, // the user cancelled the dialog
};

struct ImportResult
{
    ImportStatus status = ImportStatus::Refused;
    std::string message; // why; for Imported a warning about what was added (or empty)
    Counts counts;
};

// Shown the drawing's layers, chooses some of them and may change the scales; false cancels.
using ChooseLayers = std::function<bool(const std::vector<std::string> &layers,
                                        std::vector<std::string> &chosen, Scales &scales)>;

// Largest file the import reads.
constexpr long long kMaxDxfBytes = 256LL * 1024 * 1024;

// The drawing read, its layers chosen and its primitives collected, before the model is
// touched: a window asks its dialogs here, outside the edit that adds the primitives.
struct PreparedImport
{
    bool ready = false;                // primitives to add; otherwise `result` says how it ended
    ImportResult result;               // Refused, Cancelled or Nothing
    std::vector<Primitive> primitives; // drawing units
};
PreparedImport prepareDxfText(std::string_view text, Scales &scales, const ChooseLayers &choose);
PreparedImport prepareDxfFile(const std::string &path, Scales &scales, const ChooseLayers &choose);
// Adds what was prepared to the model (all or nothing); the result of the preparation when it
// ended early.
ImportResult addPrepared(model::ModelData &s, const PreparedImport &prepared, const Scales &scales);

// Both steps at once.
ImportResult importDxfFile(model::ModelData &s, const std::string &path, Scales &scales,
                           const ChooseLayers &choose);

} // namespace kx::pre::dxf
