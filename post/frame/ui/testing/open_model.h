#pragma once
// Tests start the frame as the program does and open a model as a user does: the frame's open
// command, the file chosen in its dialog.

#include "library/ui/path_dialog.h"
#include "post/frame/ui/mdi_post_frame.h"
#include "post/frame/ui/post_app.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <memory>
#include <string>

namespace kx::post::ui::testing {

// The frame with the program's texts, shown at a window's size.
inline std::unique_ptr<CMDIPostFrame> shownFrame()
{
    CPostApp::registerStrings();
    auto frame = std::make_unique<CMDIPostFrame>();
    frame->resize(1000, 700);
    frame->show();
    QApplication::processEvents();
    return frame;
}

// True when `path` is the frame's loaded model afterwards.
inline bool openThroughCommand(CMDIPostFrame &frame, const std::string &path)
{
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [path] {
        // The name typed into its name field, then its Open button.
        const QString file = QString::fromStdString(path);
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<kx::ui::PathDialog *>(top); d && d->isVisible()) {
                d->findChild<QLineEdit *>("fileNameEdit")->setText(file);
                d->accept();
            }
    });
    answer.start();
    return frame.OnCommand(cmd::Open) && frame.document().isLoaded() && frame.currentPath() == path;
}

} // namespace kx::post::ui::testing
