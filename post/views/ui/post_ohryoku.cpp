/*
 * Draws the crosses of principal values, coloured by sign, and then the model outline over them.
 * One reference value sets their size, and principalValue is the way to it for the drawing, the
 * scale bar and the scale dialog. It returns a reference to the stored number, so
 * setPrincipalReference writes through it and then renews the view.
 */
#include "post/views/ui/post_ohryoku.h"

#include "library/strings/string_table.h"
#include "library/ui/ui_text.h"
#include "post/resources/post_string_ids.h"
#include "post/views/ui/result_painter.h"
#include "post/views/ui/scale_dialog.h"
#include "post/views/window_command_ids.h"
#include "post/views/window_rules.h"

#include <QApplication>

#include <cmath>

namespace kx::post::ui {
namespace {

constexpr int kTensionEntry = 32, kCompressionEntry = 31;

} // namespace

CPostOhryoku::CPostOhryoku(PostDocument &doc, PostFrameServices &frame, QWidget *parent)
    : CPostWnd(doc, frame, poststr::PrincipalTitle, true, parent)
{}

QString CPostOhryoku::titleText() const
{
    return kx::ui::text(model().mode == ResultMode::Strain ? poststr::StrainTitle
                                                           : poststr::PrincipalStressTitle);
}

void CPostOhryoku::onNotice(int message)
{
    CPostWnd::onNotice(message);
    if (message == notice::ModeChanged)
        setWindowTitle(titleText());
}

bool CPostOhryoku::IsElementVisible(const DrawTarget &t, int element) const
{
    return isSelectedElementVisible(t, element);
}

bool CPostOhryoku::OnCommand(int id)
{
    if (id != cmd::DisplayScale)
        return CPostWnd::OnCommand(id);
    if (!document().isLoaded())
        return false;
    // A copy for the dialog, so Cancel leaves the stored reference alone.
    float value = principalValue();
    CScaleDialog dlg(this, kx::ui::text(poststr::PrincipalPer32Dots), &value);
    if (dlg.exec() == QDialog::Accepted)
        setPrincipalReference(value);
    return true;
}

bool CPostOhryoku::setPrincipalReference(float value)
{
    // Any number is stored: 0 or a negative one makes the next drawing derive it again.
    if (!std::isfinite(value))
        return false;
    principalValue() = value;
    SetViewTransform(&view());
    return true;
}

// A value of 0 or less is replaced by one derived from the ranges. This is stored through the
// reference although the method is const, so later calls return the same number until it is set
// again.
float &CPostOhryoku::principalValue() const
{
    float &value = document().principalScale().value(model().largestPrincipal);
    if (value <= 0)
        value = principalReference(model().range);
    return value;
}

void CPostOhryoku::Draw(QPainter &p, PostViewTransform &v, int mode)
{
    const PostModel &m = model();
    if (!document().isLoaded() || m.continuumCount == 0)
        return;
    CPostWnd::Draw(p, v, mode);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DrawPrincipalCrosses(p, v);
    ResultPainter rp(p, m, v, document().colourTable());
    rp.DrawOutlineSegments(2);
    QApplication::restoreOverrideCursor();
}

void CPostOhryoku::DrawPrincipalCrosses(QPainter &p, const PostViewTransform &v)
{
    const PostModel &m = model();
    // Pixels per unit of value: a value equal to the reference times k gives kReferenceLength.
    const float reference = principalValue();
    // No principal value at all: nothing to scale by.
    const double k = reference > 0 ? kReferenceLength / reference : 0.0;
    const QPen tension(document().colour(kTensionEntry), 1);
    const QPen compression(document().colour(kCompressionEntry), 1);
    const auto &f = flags();
    // Only the elements chosen in the conditions window, in copies too (they select every
    // point of the window).
    const auto &chosen = document().elementFlags();
    for (int e = 0; e < m.continuumCount && e < int(m.elements.size()); ++e) {
        if (e >= int(chosen.size()) || !chosen[std::size_t(e)])
            continue;
        // The sign of the type does not matter for the shape, hence the absolute value.
        const int points = std::abs(m.element(e).type) == Quad8 ? 4 : 3;
        for (int j = 0; j < points; ++j) {
            // Each element has four slots in both lists, also when it uses three: point 1 of
            // element 2 is at 9.
            const auto g = std::size_t(4 * e + j);
            if (g >= f.size() || !f[g] || g >= m.gauss.size())
                continue;
            const Record &r = m.gauss[g];
            const int x = WorldToScreenX(r[0], v), y = WorldToScreenY(r[1], v);
            for (const PrincipalBar &b : principalCross(r, k, m.mode)) {
                // Zero takes the compression pen, as negative values do.
                p.setPen(b.value > 0 ? tension : compression);
                // A bar rounded to no length becomes a dot, so the point stays visible. Screen y
                // grows downwards, hence the opposite signs for halfY.
                if (b.halfX == 0 && b.halfY == 0)
                    p.drawPoint(x, y);
                else
                    p.drawLine(x + b.halfX, y - b.halfY, x - b.halfX, y + b.halfY);
            }
        }
    }
}

} // namespace kx::post::ui
