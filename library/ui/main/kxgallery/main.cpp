// kxgallery: every library control and dialog with sample data, to try them by hand.
//   kxgallery                       the gallery window
//   kxgallery --screenshot FILE     grabs the window into a PNG and ends
//   kxgallery --dialogs FOLDER      grabs each dialog into FOLDER/dialog-N.png and ends
#include "library/host/host.h"
#include "library/ui/app_init.h"
#include "library/ui/control_gallery.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QTimer>

namespace {

// The gallery answers the library's questions with message boxes and beeps audibly.
class GalleryHost : public kx::Host
{
public:
    int messageBox(const std::string &text, const std::string &caption, unsigned style) override
    {
        const unsigned type = style & kx::mb::TypeMask;
        const auto buttons =
            type == kx::mb::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok;
        const auto answer =
            QMessageBox::warning(QApplication::activeWindow(), QString::fromStdString(caption),
                                 QString::fromStdString(text), buttons);
        return answer == QMessageBox::Yes ? kx::id::Yes
                                          : (answer == QMessageBox::No ? kx::id::No : kx::id::Ok);
    }
    int errorDialog(const std::string &text, const std::string &caption, unsigned) override
    {
        messageBox(text, caption, kx::mb::Ok);
        return kx::errans::Continue;
    }
    void beep(unsigned) override { QApplication::beep(); }
    void statusText(const std::string &, int) override {}
};

} // namespace

int main(int argc, char **argv)
{
    // 1. Application, classic numbers, the host of the library's questions.
    QApplication app(argc, argv);
    kx::ui::useClassicNumbers();
    GalleryHost host;
    kx::setHost(&host);

    // 2. The gallery window.
    kx::ControlGallery gallery;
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
