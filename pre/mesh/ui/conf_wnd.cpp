#include "pre/mesh/ui/conf_wnd.h"
#include "pre/core/window/accelerators.h"

#include "library/host/host.h"
#include "library/ui/resource_menus.h"
#include "library/ui/ui_text.h"
#include "model/geometry/segment_geometry.h"
#include "pre/core/loads/condition_drawing.h"
#include "pre/core/ui/condition_painter.h"
#include "pre/core/ui/pre_main_wnd.h"
#include "pre/core/ui/qt_geometry_painter.h"
#include "pre/mesh/ui/mesh_painting.h"
#include "pre/resources/pre_string_ids.h"

#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace kx::pre::ui {

namespace {

constexpr int kStepIndex = 5;
constexpr float kShrinkFactor = 0.8f;

struct BarButton
{
    int id;
    std::string text;
    unsigned bit; // 0: the back button
};
const BarButton kButtons[] = {
    {5700, kx::text(prestr::ConfirmMeshButton), CConfWnd::kMesh},
    {5701, kx::text(prestr::ConfirmConditionsButton), CConfWnd::kConditions},
    {5710, kx::text(prestr::ConfirmCheckButton), CConfWnd::kCheck},
    {5703, kx::text(prestr::ConfirmShrinkButton), CConfWnd::kShrink},
    {5702, kx::text(prestr::BackButton), 0},
};

} // namespace

void CConfWnd::Register()
{
    setStepWindowFactory(kStepIndex, [](CPreMainWnd *frame, model::ModelStore &store) -> CSubWnd * {
        return new CConfWnd(frame, store);
    });
}

CConfWnd::CConfWnd(CPreMainWnd *frame, model::ModelStore &store)
    : CSubWnd(frame, store, prestr::ConfirmTitle, accel::ConfWnd, paint::Regions | paint::Mesh)
{
    // The window's bar above its drawing.
    QWidget *body = widget();
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bar = new QToolBar(box);
    m_bar->setObjectName("confirmBar");
    for (const BarButton &b : kButtons) {
        auto *button = new QPushButton(QString::fromUtf8(b.text));
        button->setObjectName(QString::number(b.id));
        button->setAccessibleName(
            QString::fromUtf8(b.text).remove(QRegularExpression(R"(\(&.\))")));
        button->setCheckable(b.bit != 0);
        const unsigned bit = b.bit;
        connect(button, &QPushButton::clicked, this, [this, bit] { bit ? toggle(bit) : back(); });
        m_bar->addWidget(button);
    }
    setWidget(box);
    column->addWidget(m_bar);
    column->addWidget(body, 1);
    refreshButtons();
}

QPushButton *CConfWnd::button(int id) const
{
    return m_bar->findChild<QPushButton *>(QString::number(id));
}

void CConfWnd::refreshButtons()
{
    const bool mesh = store().data().elementCount > 0;
    for (const BarButton &b : kButtons) {
        if (!b.bit)
            continue;
        QPushButton *w = button(b.id);
        w->setChecked(m_flags & b.bit);
        if (b.bit == kMesh || b.bit == kShrink)
            w->setEnabled(mesh);
    }
}

void CConfWnd::showEvent(QShowEvent *e)
{
    CSubWnd::showEvent(e);
    // Each showing checks the drawing data again and takes the mesh as it is now.
    m_checkDone = false;
    buildOutlines();
    refreshButtons();
    frame()->SetPrompt(prestr::PromptConfirm);
}

void CConfWnd::buildOutlines()
{
    m_outlines = kx::mesh::buildOutlines(store().data(), kShrinkFactor);
}

void CConfWnd::toggle(unsigned bit)
{
    m_flags ^= bit;
    refreshButtons();
    canvas()->update();
}

void CConfWnd::back()
{
    m_flags &= ~kCheck;
    refreshButtons();
    hide();
    frame()->SetPrompt(prestr::Ready);
    // Back to the step window the user came from: the one now on top.
    QTimer::singleShot(0, frame(), [f = frame()] {
        if (!f->activeModelWindow())
            f->ActivateStepWnd(4);
        f->updateCommands();
    });
}

void CConfWnd::onModelChanged(int kind)
{
    buildOutlines();
    m_checkDone = false;
    refreshButtons();
    CSubWnd::onModelChanged(kind);
}

void CConfWnd::onModelReplaced()
{
    buildOutlines();
    m_checkDone = false;
    m_suspicious.clear();
    refreshButtons();
    CSubWnd::onModelReplaced();
}

void CConfWnd::checkDrawingData(const model::ViewTransform &v)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const model::ModelData &d = store().data();
    const double tolerance = model::PickTolerance(v, editor().pickSize);
    m_suspicious.clear();
    for (int k = 0; k < d.keyPointCount; ++k) {
        for (int s = 0; s < d.segmentCount; ++s) {
            const model::segment &g = d.SegmentTable[s];
            if (g.startKeyPoint == k + 1 || g.endKeyPoint == k + 1)
                continue;
            model::FPoint p = d.KeyPointTable[k].point();
            if (model::SegmentGeom(d, s).HitTest(p, tolerance)) {
                m_suspicious.push_back(k);
                break;
            }
        }
    }
    QApplication::restoreOverrideCursor();
    m_checkDone = true;
    if (!m_suspicious.empty())
        QTimer::singleShot(0, this, [] {
            host().messageBox(kx::ui::text(prestr::SegmentsMayOverlap).toStdString(), std::string(),
                              mb::IconExclamation);
        });
}

void CConfWnd::OnDraw(QPainter &p, const model::ViewTransform &v, int target)
{
    const model::ModelData &d = store().data();
    const EditorState &ed = editor();
    if (m_flags & kConditions) {
        PaintModel(p, d, ed, v, target == 0 ? paint::Regions | paint::KeyPoints : paint::Regions);
        // The loads and restraints as the load and boundary-condition windows draw them.
        const model::DeviceRect clip{0, 0, v.width, v.height};
        p.save();
        paintLoads(p, ed, drawing::loadDrawing(d, v, clip), QRect(0, 0, v.width, v.height));
        paintRestraints(p, ed, drawing::restraintDrawing(d, v, clip));
        paintMarkedSquares(p, ed, drawing::markedSquares(d, v, clip));
        p.restore();
    }
    const QPen black(Qt::black, 0);
    p.setBrush(Qt::NoBrush);
    if ((m_flags & kMesh) && d.elementCount > 0) {
        p.setPen(black);
        drawMeshOutline(p, d, v);
    }
    if ((m_flags & kShrink) && d.elementCount > 0) {
        p.setPen(black);
        drawOutlines(p, m_outlines, v);
    }
    if (m_flags & kCheck) {
        if (!m_checkDone)
            checkDrawingData(v);
        QtGeometryPainter g(p, ed);
        for (int k : m_suspicious)
            g.DrawHighlighted(d, model::ObjRef{model::kObjKeyPoint, k}, v);
    }
}

} // namespace kx::pre::ui
