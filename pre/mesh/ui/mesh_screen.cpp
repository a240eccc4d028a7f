/*
 * Gives a pushed drawing area its own view of the model, which zooming, scrolling and resizing
 * change before the area is repainted through the derived class's paintScreen. The view starts as
 * a copy of the active step window's transform, or else is fitted once the widget has a real size;
 * the constructor settles which, and resizeEvent follows that choice. A derived class builds its
 * bar before push() hands screen and bar to the frame.
 */
#include "pre/mesh/ui/mesh_screen.h"

#include "library/ui/resource_menus.h"
#include "library/ui/ui_text.h"
#include "pre/core/ui/pre_frame.h"
#include "pre/core/ui/qt_geometry_painter.h"
#include "pre/core/ui/sub_wnd.h"
#include "pre/resources/pre_string_ids.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace kx::pre::ui {

CMeshScreen::CMeshScreen(PreFrame *frame, model::ModelStore &store, prestr::Id titleId)
    : m_frame(frame), m_store(store)
{
    // Qt no longer erases the background, so paintEvent has to fill the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves with no button held would not arrive and the coordinates would stand
    // still.
    setMouseTracking(true);
    setWindowTitle(kx::ui::text(titleId));
    setAccessibleName(windowTitle());
    // The mesh at the scale and about the centre of the active step window; resizes keep the
    // scale and the centre instead of fitting the model.
    if (CSubWnd *active = frame->activeModelWindow()) {
        m_view.takeView(active->view().transform());
        m_viewTaken = true;
    }
}

void CMeshScreen::push()
{
    m_frame->pushScreen(this, m_bar);
}

void CMeshScreen::back()
{
    // Posted, as the back command is: the button that asked is not deleted under its own click.
    m_frame->post([f = m_frame] { f->popScreen(); });
}

void CMeshScreen::buildBar(int barId, std::vector<ScreenBarItem> items)
{
    using kx::ui::BarControl;
    items.push_back({{BarControl::Separator, 0, {}}});
    for (int id : {cmd::Copy, cmd::ZoomIn, cmd::ZoomOut})
        items.push_back(framePicture(id));
    m_bar = buildScreenBar(m_frame, barId, items);
}

void CMeshScreen::addBackCommand(int id)
{
    // The frame can still hold this command after the screen is deleted; the guarded pointer then
    // makes it do nothing.
    m_frame->addCommand(id, [screen = QPointer<CMeshScreen>(this)] {
        if (screen)
            screen->back();
    });
}

void CMeshScreen::copyDrawing()
{
    // The picture has the widget's size and transform, so it shows the same part of the model, but
    // on white instead of the editor's background colour.
    QImage image(size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    paintScreen(p, m_view.transform());
    QGuiApplication::clipboard()->setImage(image);
}

void CMeshScreen::zoomInAt(QPoint p)
{
    // The model is passed again at each zoom because the store's contents can be replaced while
    // the screen is up.
    m_view.boundBy(m_store.data());
    m_view.zoomIn(model::DevicePoint{p.x(), p.y()});
    update();
}

void CMeshScreen::zoomOutAt(QPoint p)
{
    m_view.boundBy(m_store.data());
    m_view.zoomOut(model::DevicePoint{p.x(), p.y()});
    update();
}

void CMeshScreen::zoomToRect(const model::DeviceRect &r)
{
    m_view.boundBy(m_store.data());
    m_view.zoomToRect(r);
    update();
}

void CMeshScreen::goBack()
{
    if (m_view.goBack())
        update();
}

void CMeshScreen::fitModel()
{
    m_view.fitModel(m_store.data());
    update();
}

void CMeshScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), colourRef(m_frame->editor().colours[14]));
    paintScreen(p, m_view.transform());
    // The zoom mode's band, as over a step window.
    const ZoomMode &zoom = m_frame->zoomMode();
    // Drawn after the model so that it lies on top; normalized because the corner may be left of
    // or above the anchor.
    if (zoom.bandVisible()) {
        p.setPen(QPen(colourRef(m_frame->editor().colours[4]).darker(300), 0, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        const model::DevicePoint a = zoom.anchor(), c = zoom.corner();
        p.drawRect(QRect(QPoint(a.x, a.y), QPoint(c.x, c.y)).normalized());
    }
}

void CMeshScreen::keyPressEvent(QKeyEvent *e)
{
    const std::optional<ScrollKey> step = scrollKey(e->key(), e->modifiers());
    if (!step) {
        // Keys that do not scroll go on to QWidget, which leaves them for the parent.
        QWidget::keyPressEvent(e);
        return;
    }
    // The ranges are set from the present model before the step that uses them, and a step that
    // reports no change costs no repaint.
    m_view.setScrollRanges(m_store.data());
    if (step->horizontal ? m_view.scrollHorizontal(step->code) : m_view.scrollVertical(step->code))
        update();
}

void CMeshScreen::mouseMoveEvent(QMouseEvent *e)
{
    showCursorCoordinates(*m_frame, m_view.transform(), e->position().toPoint());
    QWidget::mouseMoveEvent(e);
}

void CMeshScreen::resizeEvent(QResizeEvent *)
{
    if (m_viewTaken) {
        m_view.setClientSize(width(), height());
        return;
    }
    // A first resize with no width or height leaves m_fitted false, so the initial fit waits for a
    // usable size and then happens once.
    if (!m_fitted && width() > 0 && height() > 0) {
        m_view.fitInitial(width(), height());
        m_fitted = true;
    }
    m_view.setClientSize(width(), height());
    // The screen shows the whole model: a window size of another step window would put it in a
    // corner.
    m_view.fitModel(m_store.data(), false);
}

} // namespace kx::pre::ui
