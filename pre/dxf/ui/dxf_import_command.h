#pragma once
// The DXF import as pre runs it: the file dialog ("DXFファイルを選択"), the wait cursor, the read
// settings dialog and one edit of the model store. A refused drawing shows its message in a box
// and leaves the model as it was; a drawing with nothing on the chosen layers says so in the
// status bar.

#include <functional>
#include <string>
#include <vector>

#include "model/model_store.h"
#include "pre/dxf/dxf_import.h"

class QWidget;

namespace kx::pre::ui {

// The dialog's values, kept while the program runs and shown again at every import.
dxf::Scales &dxfImportSettings();

// The two dialogs; tests replace them.
struct DxfImportDialogs
{
    // The chosen path, empty when cancelled.
    std::function<std::string(QWidget *parent)> chooseFile;
    // The read settings dialog; false when cancelled.
    std::function<bool(QWidget *parent, const std::vector<std::string> &layers,
                       std::vector<std::string> &chosen, dxf::Scales &settings)>
        chooseLayers;
};
DxfImportDialogs &dxfImportDialogs();

// Imports the drawing at `path` into the model.
dxf::ImportResult importDxfDrawing(QWidget *parent, model::ModelStore &store,
                                   const std::string &path);
// Asks for the drawing first; Cancelled when no file was chosen.
dxf::ImportResult chooseAndImportDxf(QWidget *parent, model::ModelStore &store);

} // namespace kx::pre::ui
