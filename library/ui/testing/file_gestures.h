#pragma once
// A user's ways of handing a program a file in window tests: a file dialog with a typed name,
// a drop from a file manager.

#include "library/ui/testing/answer_modal.h"

#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QStringList>

#include <memory>
#include <string>

namespace kx::ui::testing {

// The next file dialog gets `typed` as its file name and its Open button. A box it shows in
// answer is recorded in `refused` and closed, and the dialog cancelled. Keep the timer alive
// until the dialog has been answered.
inline std::unique_ptr<QTimer> answerFileDialogWith(const QString &typed, QStringList &refused)
{
    return answerNextModal<QFileDialog>([typed, &refused](QFileDialog *d) {
        d->findChild<QLineEdit *>("fileNameEdit")->setText(typed);
        auto refusal = answerNextModal<QMessageBox>([&refused, d](QMessageBox *box) {
            refused << box->text();
            box->reject();
            d->reject();
        });
        static_cast<QDialog *>(d)->accept(); // as its Open button
    });
}

// `path` dropped on `target` as a file manager drops it: its bytes percent-encoded in the URL.
inline void dropFileOn(QObject &target, const std::string &path)
{
    QMimeData data;
    data.setData("text/uri-list",
                 "file://" + QByteArray::fromStdString(path).toPercentEncoding("/") + "\r\n");
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Delivered as the drag manager delivers it at the end of a drag (QApplication would
    // refuse a drop outside one).
    target.event(&drop);
}

} // namespace kx::ui::testing
