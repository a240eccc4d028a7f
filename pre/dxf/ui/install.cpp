/*
 * Gives the frame its import function once the frame is built; the path it is called with decides
 * whether a file dialog comes first.
 */
#include "pre/dxf/ui/install.h"

#include "pre/core/ui/editor_areas.h"
#include "pre/core/ui/pre_frame.h"
#include "pre/core/ui/sub_wnd.h"
#include "pre/dxf/ui/dxf_import_command.h"

namespace kx::pre::ui {

void installDxfImport(EditorAreas &areas)
{
    areas.whenFrameBuilt([](PreFrame &frame) {
        // The frame holds the function: it never outlives the frame.
        frame.installDrawingImport([f = &frame](const std::string &path) {
            // An empty path means the user still has to choose a file.
            CSubWnd *drawing = f->GetStepWnd(0);
            if (path.empty())
                chooseAndImportDxf(drawing, f->store());
            else
                importDxfDrawing(drawing->window(), f->store(), path);
        });
    });
}

} // namespace kx::pre::ui
