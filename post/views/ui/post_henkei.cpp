/*
 * Draws the loaded model's displacements either as a displaced mesh or as arrows at the nodes, and
 * handles the commands that change that picture. The deformation value and its mode live in the
 * document, so a change made here is what other readers of the document see, while the vector
 * switch and display options belong to the window. Commands reach a dialog or a setter through
 * OnCommand, and each setter that changes something ends by passing the current view through
 * SetViewTransform again.
 */
#include "post/views/ui/post_henkei.h"

#include "library/host/host.h"
#include "post/core/post_settings.h"
#include "post/views/scale_settings.h"
#include "post/views/ui/result_painter.h"

#include "library/ui/ui_text.h"
#include "post/resources/post_string_ids.h"
#include "post/views/ui/henkei_scale_opt_dlg.h"
#include "post/views/ui/option_dialog.h"
#include "post/views/ui/scale_dialog.h"
#include "post/views/window_command_ids.h"

#include <QApplication>

#include <cmath>

namespace kx::post::ui {

CPostHenkei::CPostHenkei(PostDocument &doc, PostFrameServices &frame, QWidget *parent)
    : CPostWnd(doc, frame, poststr::DeformationTitle, false, parent)
{
    m_options = parseDeformationOptions(PostProcessorSettings().HenkeiWindowOption.value());
    loadMeshColours(doc.colourTable());
}

CPostHenkei::~CPostHenkei()
{
    // The colours are read from the document here, so the document must outlive the window.
    PostProcessorSettings().HenkeiWindowOption.setValue(formatDeformationOptions(m_options));
    saveMeshColours(document().colourTable());
}

const float *CPostHenkei::GetScaleValue() const
{
    // Points into the document rather than at a copy, so deformationValue reads whatever mode and
    // value are current there.
    return &document().deformationMode().value();
}

void CPostHenkei::SetViewTransform(const PostViewTransform *v)
{
    if (fitPending())
        document().deformationMode().newFile();
    CPostWnd::SetViewTransform(v);
}

void CPostHenkei::Draw(QPainter &p, PostViewTransform &v, int mode)
{
    CPostWnd::Draw(p, v, mode);
    const PostModel &m = model();
    if (!document().isLoaded())
        return;
    // Qt stacks override cursors, so this one needs the matching restore at the end; a return
    // added in between would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ResultPainter rp(p, m, v, document().colourTable());
    rp.setElementFlags(&flags());
    rp.setArrowHead({arrowHead().angle, arrowHead().length});
    const float value = deformationValue();
    if (m_vectorMode) {
        rp.DrawOutlineSegments(2);
        const double c = deformationFactor(value, document().deformationMode().relative());
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::black);
        // A zero factor skips the arrows altogether and leaves only the outline.
        if (c != 0)
            for (int n = 1; n <= m.nodeCount; ++n) {
                // Nodes count from 1 but the arrays from 0, with two displacements per node: node
                // 3 reads x[2], y[2], disp[4] and disp[5].
                const auto i = std::size_t(n - 1);
                rp.DrawScaledArrow({m.x[i], m.y[i]}, m.disp[2 * i], m.disp[2 * i + 1], c,
                                   document().deformationMode().relative());
            }
        p.setBrush(Qt::NoBrush);
    } else {
        const PostProcessorSettings settings;
        // Later calls paint over earlier ones, so the loads lie beneath the undeformed mesh, the
        // supports above it and the displaced mesh on top.
        if (m_options.conditions)
            rp.DrawLoads(true, 2);
        if (m_options.undeformedMesh)
            rp.DrawMesh(0, m.continuumCount, 1, settings.PreDisplaceMesh.value());
        if (m_options.conditions)
            rp.DrawSupports();
        // With a value of 0 no displaced mesh is drawn, in either mode.
        if (value != 0)
            rp.DrawDeformedMesh(15, settings.DisplacedMesh.value(), value,
                                document().deformationMode().relative());
    }
    QApplication::restoreOverrideCursor();
}

void CPostHenkei::DrawScaleBar(QPainter &p, const float *value, const QRect &client)
{
    if (document().deformationMode().relative()) {
        CPostWnd::DrawScaleBar(p, value, client);
        return;
    }
    // Multiplier mode: the factor as text where the bar would be.
    const int u = std::max(1, QFontMetrics(QApplication::font()).averageCharWidth() / 4);
    // The offsets follow the application font, not the scale font: an average character width of 8
    // gives u = 2, so the rectangle is 30 by 4 pixels and is moved 36 left and 28 up. The lower
    // limit of 1 on u keeps its height above zero for narrow fonts.
    const QRect r =
        QRect(client.right() - 30, client.bottom() - 2 * u, 30, 2 * u).translated(-18 * u, -14 * u);
    p.save();
    p.setFont(document().scaleFont());
    p.setPen(document().scaleTextColour());
    // The number has six decimals, so 2.5 reads "x 2.500000"; a null value is shown as 0.
    const QString text = QString::asprintf("x %f", value ? double(*value) : 0.0);
    // Written from the rectangle's left edge, kept whole inside the client area.
    p.drawText(QPoint(scaleTextLeft(p, text, r.left(), client), r.bottom()), text);
    p.restore();
}

bool CPostHenkei::OnCommand(int id)
{
    switch (id) {
    case cmd::Vectors:
        toggleVectorMode();
        return true;
    case cmd::DisplayScale:
        changeDeformationValue();
        return true;
    case cmd::ScaleMode:
        chooseScaleMode();
        return true;
    case cmd::DisplayOptions: {
        // The order here must match the labels below and the indices read back: 0 is the
        // conditions, 1 the undeformed mesh.
        std::vector<bool> on{m_options.conditions, m_options.undeformedMesh};
        if (editOptions(
                this, kx::ui::text(poststr::DisplaySettings),
                {kx::ui::text(poststr::ConditionsOption), kx::ui::text(poststr::UndeformedMesh)},
                on))
            setOptions({on[0], on[1]});
        return true;
    }
    default:
        return CPostWnd::OnCommand(id);
    }
}

WindowFacts CPostHenkei::commandFacts() const
{
    WindowFacts f = CPostWnd::commandFacts();
    // Reports the vector switch on top of the base class's facts.
    f.toggled = m_vectorMode;
    return f;
}

bool CPostHenkei::setDeformationValue(float value)
{
    // Checked before anything is stored, so a refused value leaves both the document and the view
    // as they were.
    if (!isScaleReferenceAllowed(value))
        return false;
    document().deformationMode().setValue(value);
    SetViewTransform(&view());
    return true;
}

void CPostHenkei::setRelativeScale(bool relative)
{
    DeformationScaleMode &mode = document().deformationMode();
    // Choosing the mode already in force does nothing, not even a view update.
    if (relative == mode.relative())
        return;
    mode.choose(relative);
    SetViewTransform(&view());
}

void CPostHenkei::chooseScaleMode()
{
    if (!document().isLoaded())
        return;
    CHenkeiScaleOptDlg dlg(this, document().deformationMode().relative());
    if (dlg.exec() == QDialog::Accepted)
        setRelativeScale(dlg.relative());
}

void CPostHenkei::changeDeformationValue()
{
    if (!document().isLoaded())
        return;
    // The dialog works on this local copy, so cancelling leaves the document's value alone.
    float value = deformationValue();
    CScaleDialog dlg(this,
                     kx::ui::text(document().deformationMode().relative()
                                      ? poststr::DeformationPer32Dots
                                      : poststr::DeformationScaleCaption),
                     &value);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // A refused value brings up the message and ends the command; the dialog is not opened again
    // and the old value stays.
    if (!setDeformationValue(value))
        host().messageBox(poststr::EnterNonNegative, poststr::AppTitle,
                          mb::Ok | mb::IconExclamation);
}

void CPostHenkei::toggleVectorMode()
{
    // Kept outside m_options, so it is not saved with them and a new window starts in mesh mode.
    m_vectorMode = !m_vectorMode;
    SetViewTransform(&view());
}

void CPostHenkei::setOptions(const DeformationOptions &o)
{
    // Takes effect in this window at once, but is written to the settings only by the destructor.
    m_options = o;
    SetViewTransform(&view());
}

} // namespace kx::post::ui
