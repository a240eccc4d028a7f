#include "pre/core/ui/total_view.h"

#include "library/strings/string_table.h"
#include "pre/core/ui/pre_main_wnd.h"
#include "pre/core/ui/qt_geometry_painter.h"
#include "pre/core/ui/sub_wnd.h"
#include "pre/core/window/model_view.h"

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

} // namespace

OverviewFit fitOverview(const ModelData &store, const ViewTransform &a, int clientW, int clientH)
{
    OverviewFit f;
    ModelExtent(store, f.min, f.max);
    f.areaWidth = std::max(1, clientW - 30);
    f.areaHeight = std::max(1, clientH - 30);
    const int cw = std::max(1, a.width), ch = std::max(1, a.height);
    if (store.keyPointCount > 0) {
        f.min.x = std::min(f.min.x, -a.originX / a.scale);
        f.max.x = std::max(f.max.x, (cw - a.originX) / a.scale);
        f.min.y = std::min(f.min.y, -a.originY / a.scale);
        f.max.y = std::max(f.max.y, (ch - a.originY) / a.scale);
        f.extentWidth = std::abs(WorldToDeviceX(a, f.max.x) - WorldToDeviceX(a, f.min.x));
        f.extentHeight = std::abs(WorldToDeviceY(a, f.max.y) - WorldToDeviceY(a, f.min.y));
    } else {
        f.extentWidth = cw;
        f.extentHeight = ch;
    }
    f.extentWidth = std::max(1, f.extentWidth);
    f.extentHeight = std::max(1, f.extentHeight);
    const float asp = float(f.extentWidth) / float(f.extentHeight);
    const float areaAsp = float(f.areaWidth) / float(f.areaHeight);
    if (asp < areaAsp) {
        f.leftMargin += int((f.areaWidth - f.areaHeight * asp) * 0.5f);
        f.areaWidth = std::max(1, int(f.areaHeight * asp));
    } else {
        f.bottomMargin += int((f.areaHeight - f.areaWidth / asp) * 0.5f);
        f.areaHeight = std::max(1, int(f.areaWidth / asp));
    }
    f.ratio = float(f.areaWidth) / float(f.extentWidth);
    f.view = ViewTransform{};
    f.view.scale = a.scale * f.ratio;
    f.view.originX =
        int((clientW - f.areaWidth - 30) * 0.5f) - int(a.scale * f.min.x * f.ratio) + 15;
    f.view.originY =
        int((clientH - f.areaHeight - 30) * 0.5f) - int(f.ratio * f.min.y * a.scale) + 15;
    f.view.height = clientH;
    f.view.width = clientW;
    const float s = f.ratio * a.scale;
    auto ox = [&](float x) { return int((x - f.min.x) * s + f.leftMargin); };
    auto oy = [&](float y) { return int((f.areaHeight + f.bottomMargin) - (y - f.min.y) * s); };
    const int w = int(float(f.areaWidth) * cw / f.extentWidth);
    const int h = int(float(f.areaHeight) * ch / f.extentHeight);
    f.range = QRect(ox(DeviceToWorldX(a, 0)), oy(DeviceToWorldY(a, 0)), w, h);
    return f;
}

CTotalView::CTotalView(CPreMainWnd *frame, ModelStore &store)
    : QWidget(frame, Qt::Tool), m_frame(frame), m_store(store)
{
    setObjectName("CTotalView");
    setWindowTitle(QString::fromStdString(LoadStringFrom(323)));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(pal);
    setAutoFillBackground(true);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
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
    ViewTransform miniature = m_fit.view;
    QRect range = m_fit.range;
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
    const auto &a = active->view().transform();
    if (m_fit.extentWidth < a.width && m_fit.extentHeight < a.height)
        return; // everything is visible
    const QRect r = m_fit.range;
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
    if (s.atEdge)
        QCursor::setPos(mapToGlobal(QPoint(s.cursor.x, s.cursor.y)));
    update();
}

void CTotalView::mouseReleaseEvent(QMouseEvent *e)
{
    if (!m_dragging)
        return;
    m_dragging = false;
    releaseMouse();
    if (!m_drag.releasedWhereItBegan(At(e))) {
        const OverviewPoint corner = m_drag.cornerInMiniature();
        applyRange(QPoint(corner.x, corner.y));
    }
    update();
}

void CTotalView::applyRange(QPoint topLeft)
{
    CSubWnd *active = m_frame->activeModelWindow();
    if (!active)
        return;
    const ViewTransform a = active->view().transform();
    const float sr = a.scale * m_fit.ratio;
    const float wx = (topLeft.x() - m_fit.leftMargin) / sr + m_fit.min.x;
    const int32_t ox = a.originX - int32_t(wx * a.scale + a.originX + 0.5f);
    const float wy = m_fit.min.y - (topLeft.y() - m_fit.bottomMargin - m_fit.areaHeight) / sr;
    const int32_t oy = a.originY + int32_t((a.height - a.originY) - wy * a.scale + 0.5f);
    active->SetOrigin(ox, oy);
    active->SetScrollRanges();
    active->canvas()->update();
}

void CTotalView::closeEvent(QCloseEvent *e)
{
    e->ignore();
    hide();
}

} // namespace kx::pre::ui
