#include "library/ui/print_dialog.h"

#include "library/errors/file_reason.h"
#include "library/strings/library_strings.h"
#include "library/ui/qt_host.h"
#include "platform/files/atomic_replace.h"
#include "platform/files/file_calls.h"

#include <QDialogButtonBox>
#include <QLineEdit>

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
    // The file field is enabled only while the job goes to a file; Qt tries the name as it
    // stands in the field, in UTF-8.
    const auto *field = findChild<QLineEdit *>(QStringLiteral("filename"));
    if (field && field->isEnabled() && !field->text().isEmpty()) {
        const std::string path = field->text().toStdString();
        int refused = 0;
        if (const int held = platform::holdWrittenStream(path, &refused); held >= 0)
            platform::closeDescriptor(held);
        if (refused != 0) {
            plainMessageBox(
                this, QMessageBox::Warning, windowTitle(),
                QString::fromStdString(withWriteErrorReason(libstr::PrintFailed, refused, path)));
            return;
        }
    }
    QMetaObject::invokeMethod(this, "_q_checkFields");
}

} // namespace kx::ui
