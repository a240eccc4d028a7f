/*
 * Gives the pre frame a chooser that runs the save dialog modally and returns the chosen path, or
 * an empty string on cancel. Only the two number flags are copied back into the caller's formats.
 */
#include "pre/mesh_export/ui/install.h"

#include "pre/core/ui/editor_areas.h"
#include "pre/core/ui/pre_frame.h"
#include "pre/mesh_export/ui/mesh_out_dlg.h"

namespace kx::pre::ui {

void installMeshExport(EditorAreas &areas)
{
    areas.whenFrameBuilt([](PreFrame &frame) {
        frame.installMeshExportChooser(
            [&frame](QWidget *parent, MeshExportForm form, MeshExportFormats &formats) {
                const model::CPreDoc &doc = frame.store().doc();
                // A document without a file passes an empty path, which the dialog takes as no
                // file to refuse.
                CMshOutFileDlg dlg(parent, form, doc.hasFile ? doc.path : std::string());
                if (dlg.exec() != QDialog::Accepted)
                    return std::string();
                formats.elementNumbers = dlg.formatDialog().formats().elementNumbers;
                formats.nodeNumbers = dlg.formatDialog().formats().nodeNumbers;
                return dlg.chosenPath();
            });
    });
}

} // namespace kx::pre::ui
