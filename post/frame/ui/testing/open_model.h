#pragma once
// Tests open a model as a user does: the frame's open command, the file chosen in its dialog.

#include "post/frame/ui/mdi_post_frame.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <string>

namespace kx::post::ui::testing {

// True when `path` is the frame's loaded model afterwards.
inline bool openThroughCommand(CMDIPostFrame &frame, const std::string &path)
{
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [path] {
        // The name typed into its name field, then the dialog ends as its Open button ends it,
        // once it takes the name as its choice.
        const QString file = QString::fromStdString(path);
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QFileDialog *>(top); d && d->isVisible()) {
                if (auto *name = d->findChild<QLineEdit *>("fileNameEdit"))
                    name->setText(file);
                if (d->selectedFiles() == QStringList{file})
                    static_cast<QDialog *>(d)->done(QDialog::Accepted);
            }
    });
    answer.start();
    return frame.OnCommand(cmd::Open) && frame.document().isLoaded() && frame.currentPath() == path;
}

} // namespace kx::post::ui::testing
