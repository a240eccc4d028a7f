/*
 * Draws a percentage gauge, keeps a path label's text fitted to its width, and moves or repaints
 * windows. The arithmetic for percentages, path shortening and placement is left to plain
 * functions that take numbers, strings or PlaceRect; the code here feeds them Qt measurements and
 * applies the results. Placement runs from a window's frame rectangle and a screen's available
 * area, through toPlace, to moveFrameTo.
 */
#include "library/ui/status_controls.h"

#include "library/controls/gauge.h"
#include "library/utilities/compact_path.h"
#include "library/utilities/window_placement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>

#include <algorithm>

namespace kx::ui {

namespace {

// QRect's right() and bottom() name the last pixel inside, while PlaceRect gets the edge one past
// it: a QRect at 0, 0 sized 100 by 50 has right 99 and bottom 49 and becomes {0, 0, 100, 50}.
PlaceRect toPlace(const QRect &r)
{
    return {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

QScreen *screenOf(QWidget *w)
{
    QScreen *s = w->screen();
    return s ? s : QGuiApplication::primaryScreen();
}

// Only the left and top of the rectangle are applied, so the window keeps its size.
void moveFrameTo(QWidget *w, const PlaceRect &r)
{
    // The rectangles above are the frame's; move() places the frame too.
    w->move(r.left, r.top);
    w->update();
}

} // namespace

// ---------------------------------------------------------------- gauge

CGauge::CGauge(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
}

void CGauge::SetRange(int minimum, int maximum)
{
    m_min = minimum;
    m_max = maximum;
    update();
}

void CGauge::SetPos(int position)
{
    m_pos = position;
    // Unlike update(), this paints before returning, so progress shows even while a long task
    // keeps the event loop from running.
    repaint();
}

QString CGauge::text() const
{
    return QString("%1%").arg(gaugePercent(m_min, m_max, m_pos));
}

QSize CGauge::sizeHint() const
{
    return QSize(200, fontMetrics().height() + 8);
}

void CGauge::paintEvent(QPaintEvent *e)
{
    QFrame::paintEvent(e);
    QPainter p(this);
    const QRect area = contentsRect();
    const QColor blue(0, 0, 255);
    p.fillRect(area, Qt::white);
    p.setPen(blue);
    p.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, text());
    const int w = gaugeBarWidth(area.width(), m_min, m_max, m_pos);
    // The bar is inset by one pixel on each side, so a width of 2 leaves nothing to fill and 3
    // leaves a single column.
    const QRect bar = QRect(area.left(), area.top(), w, area.height()).adjusted(1, 1, -1, -1);
    if (bar.width() > 0 && bar.height() > 0) {
        p.fillRect(bar, blue);
        // White text where the bar covers it.
        p.setClipRect(bar);
        // The same text in the same rectangle lands on the blue glyphs exactly, so a character cut
        // by the bar's end changes colour midway.
        p.setPen(Qt::white);
        p.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, text());
        p.setClipping(false);
    }
    p.setPen(Qt::black);
    p.drawRect(area.adjusted(0, 0, -1, -1));
}

// ---------------------------------------------------------------- path label

void CompactPathToFit(QLabel *label, const QString &path)
{
    const QFontMetrics fm = label->fontMetrics();
    const int width = label->contentsRect().width();
    const std::string text =
        kx::CompactPathToFit(path.toStdString(), width, [&fm](std::string_view s) {
            return fm.horizontalAdvance(QString::fromUtf8(s.data(), qsizetype(s.size())));
        });
    label->setText(QString::fromStdString(text));
}

CPathLabel::CPathLabel(QWidget *parent) : QLabel(parent) {}

void CPathLabel::setPath(const QString &path)
{
    // The full path is kept because the label's text may be shortened; each resize starts from it,
    // so a wider label regains folders.
    m_path = path;
    setToolTip(path);
    CompactPathToFit(this, m_path);
}

QSize CPathLabel::minimumSizeHint() const
{
    // The label may shrink to the file name; the text follows its width.
    const QSize s = QLabel::minimumSizeHint();
    // Capping the width lets a layout make the label narrower than its present text.
    return QSize(std::min(s.width(), fontMetrics().averageCharWidth() * 12), s.height());
}

void CPathLabel::resizeEvent(QResizeEvent *e)
{
    QLabel::resizeEvent(e);
    CompactPathToFit(this, m_path);
}

// ---------------------------------------------------------------- placement

void PlaceWindowAtCursor(QWidget *w)
{
    // Wholly on the screen the pointer is on, which need not be the window's.
    const QPoint c = QCursor::pos();
    const QScreen *s = QGuiApplication::screenAt(c);
    moveFrameTo(w, placeRectAtCursor(toPlace(w->frameGeometry()), c.x(), c.y(),
                                     toPlace((s ? s : screenOf(w))->availableGeometry())));
}

namespace {

class AtCursorOnShow final : public QObject
{
public:
    explicit AtCursorOnShow(QObject *box) : QObject(box) {}
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        // The parent check also makes the cast valid, since openAtCursor gives the filter a
        // QWidget as parent.
        if (e->type() == QEvent::Show && !e->spontaneous() && watched == parent())
            PlaceWindowAtCursor(static_cast<QWidget *>(watched));
        return false;
    }
};

} // namespace

void openAtCursor(QWidget *box)
{
    // A second call finds the filter among the box's children and adds no other.
    for (QObject *c : box->children())
        if (dynamic_cast<AtCursorOnShow *>(c))
            return;
    box->installEventFilter(new AtCursorOnShow(box));
}

void MoveWindowOutOfRect(QWidget *w, const QRect &avoid)
{
    moveFrameTo(w, moveRectOutOfRect(toPlace(w->frameGeometry()), toPlace(avoid),
                                     toPlace(screenOf(w)->availableGeometry())));
}

void UpdateWindowTree(QWidget *w)
{
    w->repaint();
    for (QObject *o : w->children())
        if (auto *c = qobject_cast<QWidget *>(o))
            UpdateWindowTree(c);
}

} // namespace kx::ui
