#include "library/ui/print_dialog.h"

#include "library/errors/file_reason.h"
#include "library/strings/library_strings.h"
#include "library/ui/path_text.h"
#include "library/ui/qt_host.h"
#include "platform/files/atomic_replace.h"
#include "platform/files/file_calls.h"
#include "platform/files/file_tree.h"

#include <QDialogButtonBox>
#include <QLineEdit>

#include <cerrno>

namespace kx::ui {

PrintDialog::PrintDialog(QPrinter *printer, QWidget *parent) : QPrintDialog(printer, parent)
{
    // The dialog's OK runs Qt's try of the file, then accepts: the name is looked at before.
    auto *buttons = findChild<QDialogButtonBox *>();
    if (buttons && disconnect(buttons, SIGNAL(accepted()), this, SLOT(_q_checkFields())))
        connect(buttons, &QDialogButtonBox::accepted, this, &PrintDialog::checkFile);
}

void PrintDialog::checkFile()
{
    // The file field is enabled only while the job goes to a file. Its text names the file the
    // print writes as the print reads it (a folder named in Shift_JIS shown readable).
    auto *field = findChild<QLineEdit *>(QStringLiteral("filename"));
    if (!field || !field->isEnabled() || field->text().isEmpty()) {
        QMetaObject::invokeMethod(this, "_q_checkFields");
        return;
    }
    const std::string path = typedPath(field->text());
    for (;;) {
        int refused = 0;
        if (const int held = platform::holdWrittenStream(path, &refused); held >= 0)
            platform::closeDescriptor(held);
        std::string target;
        if (refused == 0)
            refused = platform::writtenFile(path, target);
        if (refused != 0) {
            refuse(refused, path);
            return;
        }
        // A free name is tried here, made without following what is there: Qt's try would open
        // whatever another user put at the name since it was decided (creating the file their
        // link names, waiting on their pipe).
        const int made = platform::writeNewFile(target, {}, 0666);
        if (made == 0) {
            platform::removePath(target);
            tryOnlyTheRest();
            return;
        }
        if (made != EEXIST)
            break; // Qt tells why the name cannot be written
        // Qt tries only a name held by what no other user may swap: another user's file is
        // refused as their link is, for they may swap it for one before Qt's try; a name freed
        // or swapped since is decided again.
        const platform::NameHolder holder = platform::nameHolder(target);
        if (holder == platform::NameHolder::OthersFile) {
            refuse(platform::othersNameRefusal(path), path);
            return;
        }
        if (holder != platform::NameHolder::Nobody &&
            holder != platform::NameHolder::OthersLinkOrStream)
            break;
    }
    QMetaObject::invokeMethod(this, "_q_checkFields");
}

void PrintDialog::refuse(int error, const std::string &path)
{
    plainMessageBox(this, QMessageBox::Warning, windowTitle(),
                    QString::fromStdString(withWriteErrorReason(libstr::PrintFailed, error, path)));
}

void PrintDialog::tryOnlyTheRest()
{
    // Qt tries the file only while its field is enabled; its other checks run as they would.
    auto *field = findChild<QLineEdit *>(QStringLiteral("filename"));
    QWidget *focus = focusWidget();
    field->setEnabled(false);
    QMetaObject::invokeMethod(this, "_q_checkFields");
    field->setEnabled(true);
    if (focus)
        focus->setFocus();
}

} // namespace kx::ui
