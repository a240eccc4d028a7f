// Post [MODEL]: the post-processor. The model is opened once the frame and its windows are up.
#include "library/ui/app_init.h"
#include "post/frame/ui/mdi_post_frame.h"
#include "post/frame/ui/post_app.h"
#include "post/print/ui/post_print_page.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kx::ui::initApplication();
    QApplication::setApplicationName("Post");

    kx::post::ui::CPostApp post;
    const QStringList args = kx::ui::commandLineArguments(argc, argv);
    if (!post.InitInstance(args))
        return 1;
    kx::post::ui::installPrintPage(*post.frame());
    const int rc = app.exec();
    post.ExitInstance();
    return rc;
}
