#pragma once
// The editor areas of the program's six step windows, installed as its start-up installs them.

#include "pre/core/ui/editor_areas.h"
#include "pre/geometry_editor/ui/install.h"
#include "pre/load_editors/ui/install.h"
#include "pre/mesh/ui/install.h"
#include "pre/model_editors/ui/install.h"

namespace kx::pre::ui {

inline EditorAreas stepWindowAreas()
{
    EditorAreas areas;
    installGeometryEditor(areas);
    installModelEditors(areas);
    installLoadEditors(areas);
    installMesh(areas);
    return areas;
}

} // namespace kx::pre::ui
