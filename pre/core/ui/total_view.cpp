/*
 * Paints the model in miniature with a shaded range over it, and turns a drag of that range into a
 * new origin for the active model window. Each paint outside a drag recomputes m_fit; the press,
 * the drag and the release then work from that stored fit, which stays frozen until the button
 * goes up. The active window's view changes just once, at the release, through applyRange.
 */
#include "pre/core/ui/total_view.h"

#include "library/strings/string_table.h"
#include "pre/core/ui/pre_main_wnd.h"
#include "pre/core/ui/qt_geometry_painter.h"
#include "pre/core/ui/sub_wnd.h"
#include "pre/core/window/model_view.h"
#include "pre/resources/pre_string_ids.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace kx::pre::ui {
namespace {

OverviewPoint At(const QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    return {p.x(), p.y()};
}

QRect rectOf(const view::ScreenRect &r)
{
    // QRect takes a width and a height, so the edges are subtracted: left 10 and right 50 give a
    // width of 40, while QRect::right() would then answer 49.
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// The model counts once it has key points; until then the miniature is the window's own area.
view::OverviewFit fitOverview(const ModelData &store, const ViewTransform &active, int width,
                              int height)
{
    std::optional<view::WorldBox> model;
    FPoint lo, hi;
    // The box also stays empty when ModelExtent fails, so lo and hi are not read unless it has
    // succeeded.
    if (store.keyPointCount > 0 && ModelExtent(store, lo, hi))
        model = view::WorldBox{lo.x, lo.y, hi.x, hi.y};
    return view::fitOverview(active, model, width, height, kPixelRule);
}

} // namespace

CTotalView::CTotalView(CPreMainWnd *frame, ModelStore &store)
    : QWidget(frame, Qt::Tool), m_frame(frame), m_store(store)
{
    setObjectName("CTotalView");
    setWindowTitle(QString::fromStdString(LoadStringFrom(prestr::OverviewTitle)));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(pal);
    setAutoFillBackground(true);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // A quarter of the available screen each way, with a floor: 1920 by 1040 gives 480 by 260,
    // while a width of 600 gives 160 instead of 150.
    resize(std::max(160, screen.width() / 4), std::max(120, screen.height() / 4));
}

void CTotalView::refresh()
{
    ++m_refreshes;
    update();
}

void CTotalView::paintEvent(QPaintEvent *)
{
    CSubWnd *active = m_frame->activeModelWindow();
    if (!active)
        return;
    if (!m_dragging)
        m_fit = fitOverview(m_store.data(), active->view().transform(), width(), height());
    ViewTransform miniature;
    // Assigns the view::View part alone; whatever ViewTransform adds to it keeps its default.
    static_cast<view::View &>(miniature) = m_fit.miniature;
    QRect range = rectOf(m_fit.frame);
    if (m_dragging) {
        // Scrolled at the edges while dragging; the range follows the cursor.
        miniature.originX += m_drag.originShift().x;
        miniature.originY += m_drag.originShift().y;
        range.moveTopLeft(QPoint(m_drag.frameTopLeft().x, m_drag.frameTopLeft().y));
    }
    QPainter p(this);
    // Marks of the overview are small whatever the pick size; the windows' own is untouched.
    EditorState small = m_frame->editor();
    small.pickSize = 2;
    p.setPen(Qt::black);
    PaintModel(p, m_store.data(), small, miniature, 0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(100, 100, 100, 90));
    p.drawRect(range);
    p.setPen(QPen(QColor(100, 100, 100), 0));
    // The world axes, drawn right across the client area through the device point of world (0, 0).
    const int x0 = WorldToDeviceX(miniature, 0.0f), y0 = WorldToDeviceY(miniature, 0.0f);
    p.drawLine(x0, 0, x0, height());
    p.drawLine(0, y0, width(), y0);
}

void CTotalView::mousePressEvent(QMouseEvent *e)
{
    CSubWnd *active = m_frame->activeModelWindow();
    const QPoint p = e->position().toPoint();
    if (!active || m_store.data().keyPointCount == 0)
        return;
    if (view::overviewShowsAll(m_fit, active->view().transform()))
        return;
    const QRect r = rectOf(m_fit.frame);
    // The comparisons are strict, so a press on the border starts no drag: with left 10 and width
    // 40, x must be 11 to 49.
    if (!(p.x() > r.left() && p.x() < r.left() + r.width() && p.y() > r.top() &&
          p.y() < r.top() + r.height()))
        return;
    m_drag.begin({p.x(), p.y()}, {r.left(), r.top()});
    m_dragging = true;
    grabMouse();
}

void CTotalView::mouseMoveEvent(QMouseEvent *e)
{
    if (!m_dragging)
        return;
    // The vertical dialog base unit: one text line.
    const OverviewEdgeStep s = m_drag.move(At(e), width(), height(), fontMetrics().height());
    // At an edge the pointer is put where the drag step says; setPos wants screen coordinates,
    // hence the mapping.
    if (s.atEdge)
        QCursor::setPos(mapToGlobal(QPoint(s.cursor.x, s.cursor.y)));
    update();
}

void CTotalView::mouseReleaseEvent(QMouseEvent *e)
{
    if (!m_dragging)
        return;
    // With the flag cleared, the next paint fits afresh around the view that applyRange leaves
    // behind.
    m_dragging = false;
    releaseMouse();
    if (!m_drag.releasedWhereItBegan(At(e))) {
        const OverviewPoint corner = m_drag.cornerInMiniature();
        applyRange(QPoint(corner.x, corner.y));
    }
    update();
}

// The corner is in the miniature's pixels. The active window is looked up again because it may
// have changed or gone since the press.
void CTotalView::applyRange(QPoint topLeft)
{
    CSubWnd *active = m_frame->activeModelWindow();
    if (!active)
        return;
    const view::ScreenPoint o = view::originForOverviewCorner(
        m_fit, active->view().transform(), {topLeft.x(), topLeft.y()}, kPixelRule);
    active->SetOrigin(o.x, o.y);
    active->SetScrollRanges();
    active->canvas()->update();
}

void CTotalView::closeEvent(QCloseEvent *e)
{
    // Refusing the close keeps this widget alive, merely hidden, so it can be shown again.
    e->ignore();
    hide();
}

} // namespace kx::pre::ui
