/*
 * Draws a push button on a 3-D face, showing either a bitmap or a caption, and keeps its check
 * state. Clicks and SetCheck change m_state, and showCheck then copies it into Qt's own checkable
 * and checked properties. Painting asks m_state for the face bits, draws the frame and face from
 * them, and lays the bitmap or caption on top. Face rectangles here include their right and bottom
 * pixels.
 */
#include "library/ui/bmp_button.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

// The library's own bitmaps live in a static library: their resource is registered by hand.
static void initLibraryBitmaps()
{
    // The macro declares an external function, so it has to be expanded outside any namespace.
    Q_INIT_RESOURCE(library_bitmaps);
}

namespace kx::ui {

namespace {

QColor colourOf(const QPalette &pal, FaceColour c)
{
    switch (c) {
    case FaceColour::Frame:
        return pal.color(QPalette::Shadow);
    case FaceColour::Highlight:
        return pal.color(QPalette::Light);
    case FaceColour::Shadow:
        return pal.color(QPalette::Dark);
    case FaceColour::Face:
        return pal.color(QPalette::Button);
    }
    return Qt::black;
}

// One pixel short of `to`, coming from `via` (the lines of the frame are axis-parallel).
QPoint shortOf(FacePoint via, FacePoint to)
{
    // Each difference is reduced to its sign: from (0, 0) to (19, 0) the line ends at (18, 0).
    // Equal points come back unchanged.
    const int dx = (to.x > via.x) - (to.x < via.x);
    const int dy = (to.y > via.y) - (to.y < via.y);
    return {to.x - dx, to.y - dy};
}

QBrush ditherBrush(const QPalette &pal)
{
    // Alternating pixels of the face and highlight colours (rows 0x55, 0xAA).
    QImage img(8, 8, QImage::Format_RGB32);
    // The pattern repeats every two pixels, so the 8 x 8 tile joins without a seam.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            img.setPixelColor(
                x, y, (x + y) % 2 ? pal.color(QPalette::Button) : pal.color(QPalette::Light));
    return QBrush(img);
}

} // namespace

void DrawButtonFace(QPainter &p, const QPalette &pal, int l, int t, int r, int b, bool pressed)
{
    p.save();
    p.fillRect(QRect(QPoint(l, t), QPoint(r, b)), pal.color(QPalette::Button));
    for (const FrameLine &line : buttonFrameLines({l, t, r, b}, pressed)) {
        p.setPen(QPen(colourOf(pal, line.colour), 0));
        const QPoint from(line.from.x, line.from.y), via(line.via.x, line.via.y);
        const QPoint end = shortOf(line.via, line.to);
        p.drawLine(from, via);
        // A last stretch of a single pixel shrinks to `via` itself, which the first line has
        // already drawn.
        if (end != via)
            p.drawLine(via, end);
    }
    p.restore();
}

void drawFace(QPainter &p, const QPalette &pal, const FaceRect &r, unsigned state)
{
    DrawButtonFace(p, pal, r.left, r.top, r.right, r.bottom,
                   (state & (face::Pushed | face::Checked)) != 0);
    // Starts two pixels in at the top and left, where a pressed frame has two lines, but only one
    // in at the right and bottom.
    if (state & face::Checked)
        p.fillRect(QRect(QPoint(r.left + 2, r.top + 2), QPoint(r.right - 1, r.bottom - 1)),
                   ditherBrush(pal));
}

CBmpButton::CBmpButton(QWidget *parent) : QAbstractButton(parent)
{
    // Connected first, so the state has flipped when anyone else hears of the click. Only a
    // delivered click (press and release on the button) toggles.
    connect(this, &QAbstractButton::clicked, this, [this] {
        m_state.clicked();
        showCheck();
        update();
    });
}

CBmpButton::CBmpButton(const QString &caption, QWidget *parent) : CBmpButton(parent)
{
    setText(caption);
}

bool CBmpButton::LoadBitmap(const QString &name)
{
    static const bool registered = (initLibraryBitmaps(), true);
    (void)registered;
    QPixmap pix;
    // The first form that loads wins: .png, then .bmp, and .svg only when neither did.
    for (const char *ext : {".png", ".bmp"}) {
        if (pix.load(":/bitmaps/" + name + ext))
            break;
    }
    if (pix.isNull()) {
        QSvgRenderer svg(":/bitmaps/" + name + ".svg");
        if (svg.isValid()) {
            QImage img(svg.defaultSize(), QImage::Format_ARGB32_Premultiplied);
            // A new QImage holds uninitialised pixels, which would show wherever the drawing
            // leaves gaps.
            img.fill(Qt::transparent);
            QPainter p(&img);
            svg.render(&p);
            p.end();
            pix = QPixmap::fromImage(img);
        }
    }
    // A failed load returns before setBitmap, so a bitmap set earlier stays.
    if (pix.isNull())
        return false;
    setBitmap(pix);
    return true;
}

void CBmpButton::setBitmap(const QPixmap &pix)
{
    // Light grey is the transparent colour of the button bitmaps.
    QImage img = pix.toImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb grey = qRgb(192, 192, 192);
    // Only fully opaque pixels of exactly this grey are cleared; half-transparent edges keep their
    // colour.
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(line[x]) == 255 && (line[x] & 0xFFFFFF) == (grey & 0xFFFFFF))
                line[x] = qRgba(0, 0, 0, 0);
    }
    m_bitmap = QPixmap::fromImage(img);
    updateGeometry();
    update();
}

void CBmpButton::SetCheck(int state)
{
    if (m_state.setCheck(state))
        update();
    // Needed even when the value stays 0, since the first call can turn toggling on.
    showCheck();
}

void CBmpButton::showCheck()
{
    // Must come before setChecked, which Qt ignores on a button that is not checkable.
    setCheckable(m_state.toggleMode());
    setChecked(m_state.check() != 0);
}

QSize CBmpButton::sizeHint() const
{
    if (!m_bitmap.isNull())
        return m_bitmap.size() + QSize(8, 8);
    const QFontMetrics fm(font());
    // The '&' only marks the accelerator and takes no width when drawn.
    return QSize(fm.horizontalAdvance(text().remove('&')) + 16, fm.height() + 10);
}

void CBmpButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette &pal = palette();
    FaceRect r{0, 0, width() - 1, height() - 1};
    const unsigned state = m_state.faceState(isDown());
    if (hasFocus()) {
        p.setPen(QPen(pal.color(QPalette::Shadow), 0));
        // drawRect covers one pixel more each way than its QRect, so the outline lands on r.right
        // and r.bottom. The face then moves in by one: 0..20 becomes 1..19.
        p.drawRect(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)));
        r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    drawFace(p, pal, r, state);
    if (!m_bitmap.isNull()) {
        const FacePoint o = bitmapOrigin(r, m_bitmap.width(), m_bitmap.height(), state);
        p.drawPixmap(o.x, o.y, m_bitmap);
        // With a bitmap, neither the caption nor the dotted focus box is drawn.
        return;
    }
    const FaceRect c = captionRect(r, state);
    // The caption rectangle's right and bottom are taken as exclusive, unlike those of `r`.
    const QRect box(QPoint(c.left, c.top), QPoint(c.right - 1, c.bottom - 1));
    p.setPen(isEnabled() ? pal.color(QPalette::ButtonText) : QColor(0x80, 0x80, 0x80));
    p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, text());
    if (hasFocus()) {
        p.setPen(QPen(pal.color(QPalette::ButtonText), 0, Qt::DotLine));
        p.drawRect(box.adjusted(0, 0, -1, -1));
    }
}

} // namespace kx::ui
