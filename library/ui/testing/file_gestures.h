#pragma once
// A user's ways of handing a program a file in window tests: the Open dialog with a typed name
// or clicked rows, a drop from a file manager.

#include "library/ui/path_dialog.h"
#include "library/ui/testing/answer_modal.h"
#include "library/ui/testing/input_events.h"
#include "library/ui/testing/wait_until.h"

#include <QAbstractItemView>
#include <QDropEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QStringList>

#include <memory>
#include <string>

namespace kx::ui::testing {

// The next file dialog (opening or saving) gets `typed` as its file name and its Open or Save
// button. A box it shows in
// answer is recorded in `refused` and closed, and the dialog cancelled. Keep the timer alive
// until the dialog has been answered.
inline std::unique_ptr<QTimer> answerFileDialogWith(const QString &typed, QStringList &refused)
{
    return answerNextModal<PathDialog>([typed, &refused](PathDialog *d) {
        d->findChild<QLineEdit *>("fileNameEdit")->setText(typed);
        auto refusal = answerNextModal<QMessageBox>([&refused, d](QMessageBox *box) {
            refused << box->text();
            box->reject();
            d->reject();
        });
        d->accept(); // as its Open or Save button
    });
}

// In the next file dialog, `folder` typed and entered, then the rows that read as `rows` clicked
// in turn as a user does: each folder's twice, which enters it, the last once, then Open. A row
// that is not listed within a second is recorded in `refused` and the dialog cancelled.
inline std::unique_ptr<QTimer> answerFileDialogByRows(const QString &folder,
                                                      const QStringList &rows, QStringList &refused)
{
    return answerNextModal<QDialog>([folder, rows, &refused](QDialog *d) {
        d->findChild<QLineEdit *>("fileNameEdit")->setText(folder);
        d->accept(); // a folder's name: Open enters it
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QAbstractItemView *list = nullptr;
            QModelIndex row;
            const auto listed = [&] {
                for (QAbstractItemView *v : d->findChildren<QAbstractItemView *>()) {
                    if (!v->isVisible() || !v->model())
                        continue;
                    const QModelIndexList hits =
                        v->model()->match(v->model()->index(0, 0, v->rootIndex()), Qt::DisplayRole,
                                          rows[i], 1, Qt::MatchExactly);
                    if (!hits.isEmpty()) {
                        list = v;
                        row = hits.front();
                        return true;
                    }
                }
                return false;
            };
            if (!waitUntil(listed, 1000)) {
                refused << "not listed: " + rows[i];
                d->reject();
                return;
            }
            list->scrollTo(row);
            const QPoint at = list->visualRect(row).center();
            if (i + 1 < rows.size())
                testing_input::mouseDClick(list->viewport(), at);
            else
                testing_input::mouseClick(list->viewport(), at);
        }
        d->accept(); // as its Open button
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
