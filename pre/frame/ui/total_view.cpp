/*
 * Supplies the parts of the overview window that depend on the model: the area the miniature
 * covers, whether it can be panned, its drawing, and the passing of a new origin to the active
 * model window. The active window is asked of the frame on each call and not stored, so a change
 * of window needs no bookkeeping here. Model and editor state are only read; what is written is
 * the active window's view.
 */
#include "pre/frame/ui/total_view.h"

#include "library/strings/string_table.h"
#include "library/ui/ui_text.h"
#include "model/view_transform.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/core/ui/qt_geometry_painter.h"
#include "pre/core/ui/sub_wnd.h"
#include "pre/core/window/model_view.h"
#include "pre/frame/ui/pre_main_wnd.h"
#include "pre/resources/pre_string_ids.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace kx::pre::ui {

namespace {

// The overview's test counts pixels of exactly this colour, so the two must change together.
const QColor kSelectedRed(180, 0, 0);

} // namespace

CTotalView::CTotalView(CPreMainWnd *frame, model::ModelStore &store)
    : OverviewWindow(frame, model::kPixelRule), m_frame(frame), m_store(store)
{
    setWindowTitle(kx::ui::text(prestr::OverviewTitle));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    resize(std::max(160, screen.width() / 4), std::max(120, screen.height() / 4));
}

void CTotalView::refresh()
{
    // Counts notices, not paints: Qt may merge several update() calls into one paint.
    ++m_refreshes;
    update();
}

std::optional<view::OverviewFit> CTotalView::computeFit()
{
    CSubWnd *active = m_frame->activeModelWindow();
    if (!active)
        return std::nullopt;
    // The model counts once it has key points; until then the miniature is the window's own area.
    std::optional<view::WorldBox> model;
    model::FPoint lo, hi;
    // With no key points or no extent, the box stays empty and the fit is made from the active
    // window's view alone.
    if (m_store.data().keyPointCount > 0 && ModelExtent(m_store.data(), lo, hi))
        model = view::WorldBox{lo.x, lo.y, hi.x, hi.y};
    return view::fitOverview(active->view().transform(), model, width(), height(),
                             model::kPixelRule);
}

const view::View *CTotalView::activeView() const
{
    // The result points into the active window's own view, so it follows later changes and must
    // not outlive that window.
    CSubWnd *active = m_frame->activeModelWindow();
    return active ? &active->view().transform() : nullptr;
}

bool CTotalView::canPan() const
{
    // The same key point condition as in computeFit().
    return m_store.data().keyPointCount > 0;
}

void CTotalView::applyOrigin(view::ScreenPoint origin)
{
    CSubWnd *active = m_frame->activeModelWindow();
    if (!active)
        return;
    active->SetOrigin(origin.x, origin.y);
    active->SetScrollRanges();
    active->canvas()->update();
}

void CTotalView::paintMiniature(QPainter &p, const view::View &miniature, const QRect &frame)
{
    model::ViewTransform v;
    // Only the base part is copied; the other fields of the transform keep their initial values.
    static_cast<view::View &>(v) = miniature;
    // Marks of the overview are small whatever the pick size; the windows' own is untouched.
    EditorState small = m_frame->editor();
    small.pickSize = 2;
    // The segments, while the drawing window keeps its state over the model; those selected in
    // it red.
    if (small.cadCommand == kCadViewMarker) {
        const model::ModelData &d = m_store.data();
        QtGeometryPainter g(p, small);
        // Without smoothing the lines keep the exact pen colours instead of blends with the
        // background.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setBrush(Qt::NoBrush);
        for (int i = 0; i < d.segmentCount; ++i) {
            p.setPen(IsSegmentSelected(small.selection, i) ? kSelectedRed : Qt::black);
            g.Draw(d, model::ObjRef{model::kObjSegment, i}, v);
        }
    }
    p.setPen(Qt::NoPen);
    // Partly transparent, so that the segments drawn before it show through the view frame.
    p.setBrush(QColor(100, 100, 100, 90));
    p.drawRect(frame);
    p.setPen(QPen(QColor(100, 100, 100), 0));
    // The axes through the world origin come last and run across the whole window, over the view
    // frame.
    const int x0 = model::WorldToDeviceX(v, 0.0f), y0 = model::WorldToDeviceY(v, 0.0f);
    p.drawLine(x0, 0, x0, height());
    p.drawLine(0, y0, width(), y0);
}

} // namespace kx::pre::ui
