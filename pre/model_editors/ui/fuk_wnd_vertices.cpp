// The analysis-region window's region by vertices: the clicks, the refusals as the user sees
// them, and the picked boundary with the rubber line to the cursor.
#include "pre/model_editors/ui/fuk_wnd.h"

#include "library/host/host.h"
#include "library/ui/ui_text.h"
#include "pre/core/ui/pre_frame.h"
#include "pre/core/ui/qt_geometry_painter.h"
#include "pre/resources/pre_string_ids.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

namespace kx::pre::ui {

namespace {

// The pens of the picked boundary: its sides alternate between them, the first side red.
const QColor kRed(255, 0, 0);
const QColor kTeal(0, 128, 128);
// The corner and intermediate marks and the rubber line take these colour entries.
constexpr int kCornerColour = 17;
constexpr int kVertexColour = 18;
constexpr int kRubberColour = 4;

QPoint devicePoint(const model::ViewTransform &v, model::FPoint w)
{
    const model::DevicePoint d = model::worldToDevice(v, w);
    return QPoint(d.x, d.y);
}

} // namespace

// Hands the click to m_pick and turns the outcome into a prompt or a refusal. Cases that break go
// on to the repaint and the command update at the end; the others return before that.
void CFukWnd::vertexClick(Qt::KeyboardModifiers m, QPoint p)
{
    const model::ViewTransform &v = view().transform();
    const double tol = model::PickTolerance(v, editor().pickSize);
    // Divided by the scale, the overlap allowance shrinks as the scale grows: at scale 100 it is
    // 0.015.
    const double overlap = 1.5 / double(v.scale);
    const model::FPoint w = model::deviceToWorld(v, model::DevicePoint{p.x(), p.y()});
    // Shift or Ctrl, either one, makes the click free.
    const bool free = m & (Qt::ShiftModifier | Qt::ControlModifier);
    const VertexPick::Result r = m_pick.click(store(), w, free, tol, overlap);
    const auto refuse = [this](prestr::Id text) {
        host().beep(mb::IconExclamation);
        frame()->FlashStatusText(kx::ui::text(text), 3000);
    };
    switch (r.outcome) {
    case VertexPick::Outcome::Started:
        frame()->SetPrompt(prestr::PromptNextPoint);
        break;
    case VertexPick::Outcome::Added:
    case VertexPick::Outcome::CornerToggled:
        break;
    case VertexPick::Outcome::Built:
    case VertexPick::Outcome::BuildRefused:
        // Built and BuildRefused share this path: an error of None stays silent, anything else is
        // told, and in both cases the rubber line goes and the prompt asks for the first point of
        // a new region.
        if (r.error == VertexRegionError::SideTooLong)
            refuse(prestr::TooManyPointsOnSide);
        else if (r.error != VertexRegionError::None)
            refuse(prestr::RegionCannotBeMade);
        m_rubberShown = false;
        frame()->SetPrompt(prestr::RegionFirstPointPrompt);
        break;
    case VertexPick::Outcome::PointInUse:
        refuse(prestr::PointBeingRecognized);
        return;
    case VertexPick::Outcome::NoKeyPoint:
        refuse(prestr::NoKeyPointYet);
        return;
    case VertexPick::Outcome::InsideRegion:
        refuse(prestr::InsideRegionRefused);
        return;
    case VertexPick::Outcome::OnBoundary:
        refuse(prestr::PointOnPickedBoundary);
        return;
    case VertexPick::Outcome::LockedSegment:
        refuse(prestr::DivisionFixedEarlier);
        return;
    case VertexPick::Outcome::SideFull:
        refuse(prestr::TooManyPointsOnSide);
        return;
    case VertexPick::Outcome::Taken:
        return;
    case VertexPick::Outcome::Overlap:
        // Told in a message box, not in the status line; the canvas is repainted once the box is
        // closed.
        host().beep(mb::IconExclamation);
        host().messageBox(prestr::SegmentsOverlapAtPoint, prestr::RegionsTitle,
                          mb::IconExclamation);
        canvas()->update();
        return;
    }
    canvas()->update();
    frame()->updateCommands();
}

void CFukWnd::canvasMove(QMouseEvent *e)
{
    CSubWnd::canvasMove(e);
    if (m_mode != BandMode || m_pick.vertices().empty() || e->buttons() != Qt::NoButton)
        return;
    // At an edge of the window the view moves one line on, and the cursor steps back inside.
    const QPoint at = e->position().toPoint();
    const int w = canvas()->width(), h = canvas()->height();
    QPoint back;
    // One edge is handled per move, left and right before top and bottom. In a canvas 400 wide, x
    // = 399 scrolls with hScroll(1) and puts the cursor back to 398, which is no longer an edge,
    // so another scroll needs another push.
    if (at.x() <= 0) {
        hScroll(0);
        back = QPoint(1, 0);
    } else if (at.x() >= w - 1) {
        hScroll(1);
        back = QPoint(-1, 0);
    } else if (at.y() <= 0) {
        vScroll(0);
        back = QPoint(0, 1);
    } else if (at.y() >= h - 1) {
        vScroll(1);
        back = QPoint(0, -1);
    }
    if (!back.isNull()) {
        QCursor::setPos(canvas()->mapToGlobal(at + back));
        return;
    }
    m_rubberEnd = at;
    m_rubberShown = true;
    canvas()->update();
}

void CFukWnd::paintVertices(QPainter &p, const model::ViewTransform &v) const
{
    const std::vector<PickedVertex> &vertices = m_pick.vertices();
    if (vertices.empty())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    // Side by side: each corner starts the next side in the other pen.
    int corners = 0;
    p.setPen(QPen(kTeal, 1));
    for (const PickedVertex &pv : vertices) {
        QPolygon line;
        for (const model::FPoint &q : pv.piece)
            line << devicePoint(v, q);
        // A piece of one point or none has no line to draw.
        if (line.size() > 1)
            p.drawPolyline(line);
        // The first corner makes the count 1 and the pen red, the second 2 and teal, and so on.
        // The switch comes after the vertex's own piece is drawn, so that piece keeps the pen of
        // the side before.
        if (pv.corner)
            p.setPen(QPen(++corners % 2 ? kRed : kTeal, 1));
    }
    const int h = editor().pickSize;
    // A second pass, so that the marks lie on top of all the boundary lines.
    for (const PickedVertex &pv : vertices) {
        const QPoint d = devicePoint(v, pv.p);
        p.fillRect(QRect(d.x() - h, d.y() - h, 2 * h, 2 * h),
                   colourRef(editor().colours[pv.corner ? kCornerColour : kVertexColour]));
    }
    if (m_rubberShown) {
        // The line is combined by exclusive-or with what is already painted, so it comes after the
        // boundary and the marks; restore() below ends this mode too.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.setPen(QPen(colourRef(editor().colours[kRubberColour]), 1));
        p.drawLine(devicePoint(v, vertices.back().p), m_rubberEnd);
    }
    p.restore();
}

void CFukWnd::abortVertices()
{
    // Switched off even when there is nothing to abort. setMode calls this before it changes
    // m_mode, so the test below sees the mode being left.
    m_rubberShown = false;
    if (m_pick.vertices().empty())
        return;
    m_pick.abort();
    if (m_mode == BandMode)
        frame()->SetPrompt(prestr::RegionFirstPointPrompt);
    canvas()->update();
}

void CFukWnd::stepBackVertex()
{
    if (m_pick.vertices().empty())
        return;
    m_pick.stepBack();
    // Once the last vertex is gone, band mode is back at its start: the rubber line has nothing to
    // run from.
    if (m_pick.vertices().empty()) {
        m_rubberShown = false;
        frame()->SetPrompt(prestr::RegionFirstPointPrompt);
    }
    canvas()->update();
}

} // namespace kx::pre::ui
