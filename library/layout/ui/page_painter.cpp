#include "library/layout/ui/page_painter.h"

#include "library/resources/library_string_ids.h"
#include "library/ui/ui_text.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPicture>

#include <algorithm>
#include <cmath>
#include <cstring>

Q_GUI_EXPORT int qt_defaultDpiX();
Q_GUI_EXPORT int qt_defaultDpiY();

namespace kx::layout::ui {

namespace {

constexpr int kHandlePixels = 8;
// Stored pictures this program writes start with the picture stream's own signature.
constexpr char kPictureSignature[] = "QPIC";

QRectF toQ(const LayoutRect &r)
{
    return QRectF(r.left, r.top, r.width(), r.height());
}

QColor fromColourRef(std::uint32_t c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

void drawPlaceholder(QPainter &p, const LayoutRect &r, const QString &label)
{
    p.save();
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 0, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(toQ(r));
    p.drawLine(QPointF(r.left, r.top), QPointF(r.right, r.bottom));
    p.drawLine(QPointF(r.right, r.top), QPointF(r.left, r.bottom));
    QFont f = textFont(LogFont{});
    f.setPixelSize(std::max(6, std::min(12, r.height() / 3)));
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(toQ(r), Qt::AlignCenter | Qt::TextWordWrap, label);
    p.restore();
}

void drawDecoration(QPainter &p, const PageObject &o, const DrawOptions &opt)
{
    const bool screen = opt.target == DrawTarget::Screen;
    const LayoutRect &r = o.rect;
    const double hs = kHandlePixels * opt.unitsPerPixel;
    if (o.selected && screen) {
        p.save();
        QPen band(QColor(0x33, 0x66, 0xCC), hs / 2, Qt::DashLine);
        band.setCosmetic(false);
        p.setPen(band);
        p.setBrush(Qt::NoBrush);
        p.drawRect(toQ(r).adjusted(-hs / 4, -hs / 4, hs / 4, hs / 4));
        p.setPen(QPen(Qt::white, 0));
        p.setBrush(QColor(0x33, 0x66, 0xCC));
        const auto w = static_cast<std::int32_t>(std::lround(hs));
        if (o.kind() & kindbit::Corners)
            for (int h : {8, 2, 4, 6})
                p.drawRect(toQ(o.handleRect(h, w, w)));
        if (o.kind() & kindbit::Edges)
            for (int h : {1, 3, 5, 7})
                p.drawRect(toQ(o.handleRect(h, w, w)));
        p.restore();
    }
    if (!o.hasPicture() && (o.flags & objflag::Fill))
        p.fillRect(toQ(r).adjusted(1, 1, -1, -1), Qt::white);
    if (screen && !(o.flags & objflag::Frame)) {
        p.save();
        p.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 0, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(toQ(r));
        p.restore();
    }
    if (o.flags & objflag::Frame) {
        p.save();
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(toQ(r).adjusted(-1, -1, 1, 1));
        p.restore();
    }
}

// Clipped to its frame.
void drawLivePicture(QPainter &p, const PictureObject &o, LayoutHost &host, DrawTarget target)
{
    p.save();
    p.setClipRect(toQ(o.rect), Qt::IntersectClip);
    p.setFont(pictureFont());
    if (o.legend)
        host.drawLegend(p, o.windowIndex, o.rect);
    else
        host.drawPicture(p, o.windowIndex, o.view, o.rect, target);
    p.restore();
}

// A fixed picture is played into the object's rectangle shrunk by one unit, wherever the frame
// stands now: its recorded frame (the picture's bounding rectangle) is mapped onto it.
void drawFixedPicture(QPainter &p, const PageObject &o)
{
    QPicture picture;
    picture.setData(reinterpret_cast<const char *>(o.picture().data()),
                    static_cast<uint>(o.picture().size()));
    const QRectF to = toQ(o.rect).adjusted(1, 1, -1, -1);
    const QRectF from = picture.boundingRect();
    p.save();
    p.setClipRect(to, Qt::IntersectClip);
    p.translate(to.topLeft());
    if (from.width() > 0 && from.height() > 0)
        p.scale(to.width() / from.width(), to.height() / from.height());
    p.translate(-from.topLeft());
    // Playing a picture scales it by the device's resolution over the screen's; the painter is
    // in layout units already, so on a printer that threw the picture far off the sheet.
    if (const QPaintDevice *d = p.device(); d && d->logicalDpiX() > 0 && d->logicalDpiY() > 0)
        p.scale(qreal(qt_defaultDpiX()) / d->logicalDpiX(),
                qreal(qt_defaultDpiY()) / d->logicalDpiY());
    p.drawPicture(QPointF(0, 0), picture);
    p.restore();
}

} // namespace

QFont pictureFont()
{
    // The windows' paint routines place their labels by the painter's font. A font in points
    // grows with the device's resolution (a printer's 1200 dpi against the screen's 96) while the
    // picture is drawn in layout units, so on paper labels stood a dozen times too tall and were
    // stacked far above the drawing. In pixels, which are layout units here, the font keeps the
    // size the screen shows on every device.
    QFont f = QGuiApplication::font();
    if (f.pixelSize() <= 0)
        f.setPixelSize(std::max(1, int(std::lround(f.pointSizeF() * qt_defaultDpiX() / 72.0))));
    return f;
}

QFont textFont(const LogFont &font)
{
    QFont f;
    QStringList families;
    const QString face = QString::fromStdString(font.faceNameUtf8());
    if (!face.isEmpty())
        families << face;
    families << QStringLiteral("IPAMincho") << QStringLiteral("IPAexMincho")
             << QStringLiteral("Noto Serif CJK JP");
    f.setFamilies(families);
    f.setPixelSize(std::clamp(std::abs(font.height == 0 ? 13 : font.height), 1, 2000));
    f.setItalic(font.italic != 0);
    f.setUnderline(font.underline != 0);
    f.setStrikeOut(font.strikeOut != 0);
    if (font.weight > 0)
        f.setWeight(QFont::Weight(std::clamp(font.weight, 1, 1000)));
    return f;
}

bool isDrawablePicture(const Bytes &bytes)
{
    return bytes.size() > 4 && std::memcmp(bytes.data(), kPictureSignature, 4) == 0;
}

void drawObject(QPainter &p, const PageObject &object, LayoutHost &host, const DrawOptions &o)
{
    drawDecoration(p, object, o);
    if (object.hasPicture()) {
        if (isDrawablePicture(object.picture())) {
            drawFixedPicture(p, object);
        } else {
            drawPlaceholder(p, object.rect, kx::ui::text(libstr::StoredPictureUnshown));
        }
        return;
    }
    if (const auto *text = dynamic_cast<const TextObject *>(&object)) {
        p.save();
        p.setFont(textFont(text->font));
        p.setPen(fromColourRef(text->colour));
        // The text engine widens tab stops by the device's resolution over the screen's, which
        // on paper would put each column of a tabbed list on a line of its own: the stops are
        // kept at the screen's distance in page units.
        QTextOption option(Qt::AlignLeft);
        option.setWrapMode(QTextOption::WordWrap);
        const qreal widening = p.device() ? qreal(p.device()->logicalDpiX()) / qt_defaultDpiX() : 1;
        option.setTabStopDistance(QTextOption().tabStopDistance() / widening);
        p.drawText(QRectF(toQ(text->rect)), QString::fromStdString(text->text), option);
        p.restore();
    } else if (const auto *picture = dynamic_cast<const PictureObject *>(&object)) {
        drawLivePicture(p, *picture, host, o.target);
    } else if (dynamic_cast<const OleObject *>(&object)) {
        drawPlaceholder(p, object.rect, kx::ui::text(libstr::EmbeddedObjectUnshown));
    }
}

void drawObjects(QPainter &p, const Page &page, LayoutHost &host, const DrawOptions &o,
                 const LayoutRect &printable)
{
    for (auto it = page.rbegin(); it != page.rend(); ++it) {
        p.save();
        p.setClipRect(toQ(printable));
        drawObject(p, **it, host, o);
        p.restore();
    }
}

Bytes recordPicture(const PageObject &object, LayoutHost &host)
{
    const auto *picture = dynamic_cast<const PictureObject *>(&object);
    if (!picture || picture->hasPicture())
        return {};
    QPicture recorded;
    // The frame is the picture's extent, whatever the window draws inside it: it is played into
    // the frame the object has then.
    recorded.setBoundingRect(
        QRect(object.rect.left, object.rect.top, object.rect.width(), object.rect.height()));
    {
        QPainter p(&recorded);
        drawLivePicture(p, *picture, host, DrawTarget::Paper);
    }
    const char *data = recorded.data();
    if (!data || recorded.size() == 0)
        return {};
    return Bytes(data, data + recorded.size());
}

} // namespace kx::layout::ui
