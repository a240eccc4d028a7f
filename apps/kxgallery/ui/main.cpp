// kxgallery: every library control and dialog with sample data, to try them by hand.
//   kxgallery                       the gallery window
//   kxgallery --screenshot FILE     grabs the window into a PNG and ends
//   kxgallery --dialogs FOLDER      grabs each dialog into FOLDER/dialog-N.png and ends
#include "library/resources/library_string_ids.h"
#include "library/ui/app_init.h"
#include "library/ui/control_gallery.h"
#include "library/ui/qt_host.h"
#include "library/ui/ui_text.h"
#include "pre/mesh_export/ui/mesh_out_dlg.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTimer>

int main(int argc, char **argv)
{
    // 1. Application, classic numbers and Japanese Qt texts, the host of the library's questions.
    QApplication app(argc, argv);
    kx::ui::initApplication();
    kx::ui::QtHost host;
    kx::setHost(&host);

    // 2. The gallery window, with the mesh export's dialogs of the pre-processor.
    kx::ControlGallery gallery;
    gallery.addDialog(kx::ui::text(kx::libstr::MeshFormatEntry),
                      [](QWidget *parent) { return new kx::pre::ui::CMshOutDlg(parent, 0); });
    gallery.addDialog(kx::ui::text(kx::libstr::MeshExportEntry), [](QWidget *parent) {
        return new kx::pre::ui::CMshOutFileDlg(parent, kx::pre::MeshExportForm::Generated, {});
    });
    gallery.show();

    // 3. Grabs for a look without a person at the screen.
    const QStringList args = app.arguments();
    const int shot = args.indexOf("--screenshot");
    const int dialogs = args.indexOf("--dialogs");
    if (shot > 0 && shot + 1 < args.size()) {
        QTimer::singleShot(300, [&] {
            gallery.grab().save(args[shot + 1]);
            app.quit();
        });
    } else if (dialogs > 0 && dialogs + 1 < args.size()) {
        QTimer::singleShot(300, [&] {
            const QDir dir(args[dialogs + 1]);
            int n = 0;
            for (QDialog *d : gallery.makeDialogs(&gallery)) {
                d->show();
                QApplication::processEvents();
                d->grab().save(dir.filePath(QString("dialog-%1.png").arg(++n)));
                delete d;
            }
            app.quit();
        });
    }
    return app.exec();
}
