// pre [MODEL]: the pre-processor. Without a model it starts with a new, empty one.
#include "library/ui/app_init.h"
#include "pre/core/ui/editor_areas.h"
#include "pre/dxf/ui/install.h"
#include "pre/frame/ui/prep_app.h"
#include "pre/geometry_editor/ui/install.h"
#include "pre/load_editors/ui/install.h"
#include "pre/mesh/ui/install.h"
#include "pre/mesh_export/ui/install.h"
#include "pre/model_editors/ui/install.h"
#include "pre/page_layout/ui/install.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // 1. The application object; classic numbers, Qt's own texts in Japanese.
    QApplication app(argc, argv);
    kx::ui::initApplication();
    QApplication::setApplicationName("pre");

    // 2. What each editor area gives the frame: its step windows, made while the frame is built,
    //    and its commands and hooks, installed on it once it is.
    kx::pre::ui::EditorAreas areas;
    kx::pre::ui::installGeometryEditor(areas);
    kx::pre::ui::installModelEditors(areas);
    kx::pre::ui::installLoadEditors(areas);
    kx::pre::ui::installMesh(areas);
    kx::pre::ui::installMeshExport(areas);
    kx::pre::ui::installDxfImport(areas);
    kx::pre::ui::installPageLayout(areas);

    // 3. Start-up: texts, settings, store, frame, the model of the command line.
    kx::pre::ui::CPrepApp pre(std::move(areas));
    const QStringList args = kx::ui::commandLineArguments(argc, argv);
    if (!pre.InitInstance(args))
        return 1;
    kx::ui::endOnTerminationSignal(); // a killed pre leaves no lock on its model

    // 4. The message loop; the frame writes its settings when it closes.
    return app.exec();
}
