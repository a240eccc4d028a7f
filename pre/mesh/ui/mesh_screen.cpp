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
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QToolBar>

namespace kx::pre::ui {

CMeshScreen::CMeshScreen(PreFrame *frame, model::ModelStore &store, prestr::Id titleId)
    : m_frame(frame), m_store(store), m_bar(new QToolBar)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setWindowTitle(kx::ui::text(titleId));
    setAccessibleName(windowTitle());
    m_bar->setObjectName(QString("screenBar%1").arg(int(titleId)));
    m_bar->setMovable(false);
    // Esc goes back wherever the focus is (the bar takes it when the screen is pushed).
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WindowShortcut);
    connect(esc, &QShortcut::activated, this, &CMeshScreen::back);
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

QPushButton *CMeshScreen::addBarButton(int id, const QString &text, std::function<void()> run)
{
    auto *b = new QPushButton(text);
    b->setObjectName(QString::number(id));
    b->setAccessibleName(QString(text).remove('&').remove(QRegularExpression(R"(\(.\))")));
    connect(b, &QPushButton::clicked, this, std::move(run));
    m_bar->addWidget(b);
    return b;
}

void CMeshScreen::addViewButtons()
{
    m_bar->addSeparator();
    addBarButton(cmd::Copy, kx::ui::text(prestr::CopyButton), [this] { copyDrawing(); });
    for (int id : {cmd::ZoomIn, cmd::ZoomOut})
        if (QAction *a = m_frame->action(id))
            m_bar->addAction(a);
}

void CMeshScreen::copyDrawing()
{
    QImage image(size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    paintScreen(p, m_view.transform());
    QGuiApplication::clipboard()->setImage(image);
}

void CMeshScreen::zoomInAt(QPoint p)
{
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
    if (zoom.bandVisible()) {
        p.setPen(QPen(colourRef(m_frame->editor().colours[4]).darker(300), 0, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        const model::DevicePoint a = zoom.anchor(), c = zoom.corner();
        p.drawRect(QRect(QPoint(a.x, a.y), QPoint(c.x, c.y)).normalized());
    }
}

void CMeshScreen::resizeEvent(QResizeEvent *)
{
    if (m_viewTaken) {
        m_view.setClientSize(width(), height());
        return;
    }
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
