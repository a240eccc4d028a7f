/*
 * Puts a window's drawing on the clipboard as a bitmap and, on request, as SVG too, both in one
 * QMimeData so that the pasting program can choose. Each is rendered anew at canvas size.
 */
#include "post/views/ui/window_copy.h"

#include "post/views/ui/post_wnd.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QSvgGenerator>

namespace kx::post::ui {

void copyToClipboard(CPostWnd &w, bool vector)
{
    const QSize size = w.canvas()->size();
    auto *mime = new QMimeData;
    if (vector) {
        QBuffer svg;
        svg.open(QIODevice::WriteOnly);
        QSvgGenerator gen;
        gen.setOutputDevice(&svg);
        gen.setSize(size);
        gen.setViewBox(QRect(QPoint(0, 0), size));
        gen.setTitle(w.windowTitle());
        {
            // The painter's own block ends it before svg.data() is read, since the generator
            // completes its output when painting ends.
            QPainter p(&gen);
            p.setClipRect(QRect(QPoint(0, 0), size));
            w.renderCopy(p, size, DrawTarget::Vector);
        }
        mime->setData("image/svg+xml", svg.data());
    }
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        w.renderCopy(p, size, DrawTarget::Bitmap);
    }
    mime->setImageData(image);
    // The clipboard takes ownership of mime, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(mime);
}

} // namespace kx::post::ui
