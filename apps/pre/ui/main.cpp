// pre [MODEL]: the pre-processor. Without a model it starts with a new, empty one.
#include "library/ui/app_init.h"
#include "pre/dxf/ui/dxf_import_command.h"
#include "pre/frame/ui/pre_main_wnd.h"
#include "pre/frame/ui/prep_app.h"
#include "pre/geometry_editor/ui/draw_wnd.h"
#include "pre/load_editors/ui/register.h"
#include "pre/mesh/ui/mesh_windows.h"
#include "pre/mesh_export/ui/mesh_out_dlg.h"
#include "pre/model_editors/ui/fuk_wnd.h"
#include "pre/page_layout/ui/pre_page_layout.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // 1. The application object; classic numbers, Qt's own texts in Japanese.
    QApplication app(argc, argv);
    kx::ui::initApplication();
    QApplication::setApplicationName("pre");

    // 2. Start-up: texts, settings, store, frame, the model of the command line. The editor
    //    areas give the frame their step windows first.
    kx::pre::ui::CDrawWnd::Register();
    kx::pre::ui::registerConditionWindows();
    kx::pre::ui::CFukWnd::Register();
    kx::pre::ui::registerMeshWindows();
    kx::pre::ui::CPrepApp pre;
    const QStringList args = kx::ui::commandLineArguments(argc, argv);
    if (!pre.InitInstance(args))
        return 1;
    kx::ui::endOnTerminationSignal(); // a killed pre leaves no lock on its model
    kx::pre::ui::installPageLayout(*pre.frame());
    kx::pre::ui::installDxfImport(*pre.frame());
    pre.frame()->chooseMeshExport = [](QWidget *parent, kx::pre::MeshExportForm form,
                                       kx::pre::MeshExportFormats &formats) {
        kx::pre::ui::CMshOutFileDlg dlg(parent, form);
        if (dlg.exec() != QDialog::Accepted)
            return std::string();
        formats.elementNumbers = dlg.formatDialog().formats().elementNumbers;
        formats.nodeNumbers = dlg.formatDialog().formats().nodeNumbers;
        return dlg.chosenPath();
    };

    // 3. The message loop; the frame writes its settings when it closes.
    return app.exec();
}
