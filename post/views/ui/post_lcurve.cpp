/*
 * Draws member results as curves along the axes of the chosen kind of member and answers the
 * commands, clicks and dialogs that change the picture. A change of kind, option, beam selection
 * or scale ends in SetViewTransform, which checks the kind, rereads the records through
 * readMembers and then passes the view to the base window. Draw reads no records itself: it uses
 * what that step left in m_lines, m_band and m_work, and refills m_curves with the curves it drew.
 * m_work holds one word a segment, so its size has to follow the model's segment count.
 */
#include "post/views/ui/post_lcurve.h"

#include "post/views/axis_line_rules.h"

#include "library/host/host.h"
#include "library/resources/library_string_ids.h"
#include "library/ui/resource_menus.h"
#include "library/ui/ui_text.h"
#include "post/core/post_settings.h"
#include "post/core/view_control.h"
#include "post/resources/post_string_ids.h"
#include "post/views/ui/result_painter.h"
#include "post/views/ui/scale_dialog.h"
#include "post/views/window_command_ids.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace kx::post::ui {

namespace {

// Pen colours of the axial force, the moment and the shear force; member axes by kind;
// segments on the outer boundary.
constexpr int kComponentEntries[kMemberComponents] = {35, 36, 34};
constexpr int kOutlineEntry = 33;
// Index of ShowExtremes in the options; it has to match the place of that text in the dialog's
// kTexts, counted from 0.
constexpr int kLabelOption = 5;

// The options dialog: one check box per option.
class CLCurveDispOptDlg : public QDialog
{
public:
    CLCurveDispOptDlg(QWidget *parent, const AxisOptions &o) : QDialog(parent)
    {
        setWindowTitle(kx::ui::text(poststr::DisplaySettings));
        // The order is the order of the option indexes: box i shows and returns option i, so
        // moving a text here would tie it to another option.
        static const poststr::Id kTexts[kAxisOptions] = {
            poststr::BeamAxialForce, poststr::BeamMoment,         poststr::BeamShear,
            poststr::ContactShear,   poststr::ContactCompression, poststr::ShowExtremes};
        auto *layout = new QVBoxLayout(this);
        for (int i = 0; i < kAxisOptions; ++i) {
            m_boxes[i] = new QCheckBox(kx::ui::text(kTexts[i]), this);
            // The object name follows the index, so option 5 is the box named 3005.
            m_boxes[i]->setObjectName(QString::number(3000 + i));
            m_boxes[i]->setChecked(o[std::size_t(i)] != 0);
            layout->addWidget(m_boxes[i]);
        }
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    }
    // Reads the boxes back after the dialog has closed, which works because the caller still holds
    // the dialog. Whatever nonzero value an option came in with, it returns as 1.
    AxisOptions options() const
    {
        AxisOptions o{};
        for (int i = 0; i < kAxisOptions; ++i)
            o[std::size_t(i)] = m_boxes[i]->isChecked() ? 1 : 0;
        return o;
    }

private:
    QCheckBox *m_boxes[kAxisOptions] = {};
};

} // namespace

CPostLCurve::CPostLCurve(PostDocument &doc, PostFrameServices &frame, QWidget *parent)
    : CPostWnd(doc, frame, poststr::AxisLineTitle, false, parent)
{
    m_options = parseAxisOptions(PostProcessorSettings().LCurveWindowOption.value());
    // Lets eventFilter see the canvas's mouse events before the canvas handles them.
    canvas()->installEventFilter(this);
}

CPostLCurve::~CPostLCurve()
{
    // Options are written back here and nowhere else in this class, so a change lives in m_options
    // until the window is destroyed.
    PostProcessorSettings().LCurveWindowOption.setValue(formatAxisOptions(m_options));
}

// Drops what belonged to the old model: kind, records, band, beam selection and the note that the
// damage message was shown. The options and the side of the curves are kept.
void CPostLCurve::ResetForNewFile()
{
    CPostWnd::ResetForNewFile();
    m_kind = 0;
    m_lines = {};
    m_missingShown = false;
    m_work = newSegmentWork(model());
    m_band.reset();
}

bool CPostLCurve::available(int kind) const
{
    return axisKindAvailable(kind, axisLineFacts(model(), document().isLoaded()));
}

// The order matters: first the state is fitted to the model, then the kind is checked, and the
// records are read last, for a kind that is known to exist.
void CPostLCurve::SetViewTransform(const PostViewTransform *v)
{
    // A pending fit means a new model, so kind and selection start again. While a modal screen is
    // active this is skipped and the choice survives.
    if (!frame().IsModalScreenActive() && fitPending()) {
        m_kind = 0;
        m_lines = {};
        m_missingShown = false;
        m_work = newSegmentWork(model());
        m_band.reset();
    }
    // The words are indexed by segment, so a list of another length would give selections to the
    // wrong segments. Making it anew loses the selection.
    if (m_work.size() != model().segments.size())
        m_work = newSegmentWork(model());
    if (!available(m_kind))
        m_kind = 0;
    if (m_kind == kMemberBand)
        m_band.refresh(model(), document().bandSampleFile());
    readMembers();
    CPostWnd::SetViewTransform(v);
}

// Without readable records, or before the band is computed, there is no scaled curve and so no
// bar. The kind is tested again because m_kind is corrected in SetViewTransform, not at the moment
// the model changes.
bool CPostLCurve::HasScaleBar() const
{
    if (m_kind == kMemberBand)
        return m_band.state() == LCurveBand::Computed;
    return m_kind != 0 && available(m_kind) && members().has_value();
}

void CPostLCurve::selectKind(int kind)
{
    m_kind = available(kind) ? kind : 0;
    // Forgets the scale, so that the next kind derives one from its own values. The band starts
    // over as well, even when it is the kind chosen again.
    m_lines.resetScale();
    m_band.reset();
    SetViewTransform(&view());
}

void CPostLCurve::setOptions(const AxisOptions &o)
{
    // The scale stays, the user's as much as a derived one: only a kind command chooses it again.
    m_options = o;
    SetViewTransform(&view());
}

void CPostLCurve::readMembers()
{
    // The band does not come from member records, so m_lines is given kind 0 for it, and the test
    // below leaves it out of the damage message.
    m_lines.update(model(), m_kind == kMemberBand ? 0 : m_kind, m_options, m_work);
    if (m_kind != 0 && m_kind != kMemberBand && !members())
        showMissingOnce();
}

// The records of the members do not fit the model (damaged results, never a missing file: they
// were read with the model): the model only is drawn, and this said once.
void CPostLCurve::showMissingOnce()
{
    if (m_missingShown)
        return;
    // Set before the box is queued, so further view changes cannot queue a second one. It is
    // cleared with a new model.
    m_missingShown = true;
    // Waits for the event loop, so the modal box does not open in the middle of a view change.
    // With this window as context, the call is dropped if the window is destroyed first.
    QTimer::singleShot(0, this, [] {
        host().messageBox(poststr::DamagedResults, poststr::AppTitle, mb::Ok | mb::IconExclamation);
    });
}

bool CPostLCurve::OnCommand(int id)
{
    switch (id) {
    case cmd::WireMembers:
    case cmd::BeamMembers:
    case cmd::ContactMembers:
    case cmd::BandMembers:
        selectKind(axisKindOfCommand(id));
        return true;
    case cmd::Decide:
        decideBand();
        return true;
    case cmd::Abort:
        selectKind(0);
        return true;
    case cmd::InvertBeams:
    case cmd::ClearBeams:
        // The command counts as handled although nothing happens, so it does not go on to the base
        // window.
        if (m_kind != kMemberBeam)
            return true;
        if (id == cmd::InvertBeams)
            invertBeamSelection(model(), m_work);
        else
            clearBeamSelection(model(), m_work);
        // The chosen beams are an input of readMembers, so the records have to be read again and a
        // repaint would not be enough.
        SetViewTransform(&view());
        return true;
    case cmd::ReverseCurves:
        if (m_kind != kMemberBeam)
            return true;
        // Reversal is applied when Draw asks m_lines for the curves, so the records stay valid and
        // a repaint is enough.
        toggleReversedCurves(m_work);
        canvas()->update();
        return true;
    case cmd::ReverseSide:
        // Flips between 1 and -1; Draw passes it on, and commandFacts reports -1 as toggled.
        m_side = -m_side;
        canvas()->update();
        return true;
    case cmd::DisplayOptions:
        editOptions();
        return true;
    case cmd::DisplayScale:
        editScale();
        return true;
    default:
        return CPostWnd::OnCommand(id);
    }
}

WindowFacts CPostLCurve::commandFacts() const
{
    WindowFacts f = CPostWnd::commandFacts();
    f.kind = m_kind;
    f.toggled = m_side < 0;
    f.busy = m_kind == kMemberBand && m_band.state() == LCurveBand::Picking;
    for (int kind : {kMemberWire, kMemberBeam, kMemberContact, kMemberBand})
        if (available(kind))
            f.available.push_back(kind);
    return f;
}

void CPostLCurve::editOptions()
{
    CLCurveDispOptDlg dlg(this, m_options);
    if (dlg.exec() == QDialog::Accepted)
        setOptions(dlg.options());
}

void CPostLCurve::editScale()
{
    float &scale = m_kind == kMemberBand ? m_band.scaleValue() : m_lines.scale();
    // The dialog edits a copy, so Cancel or a value that is not finite leaves the scale as it was.
    float value = scale;
    CScaleDialog dlg(this, kx::ui::text(poststr::ScaleCaptionText), &value);
    // Any number is kept: 0 is chosen again at the next drawing, a negative one draws the curves
    // on the other side.
    if (dlg.exec() != QDialog::Accepted || !std::isfinite(value))
        return;
    scale = value;
    SetViewTransform(&view());
}

void CPostLCurve::Draw(QPainter &p, PostViewTransform &v, int mode)
{
    // Cleared before the loaded test, so curves() is empty when there is no document to draw.
    m_curves.clear();
    const PostModel &m = model();
    if (!document().isLoaded())
        return;
    // Override cursors are stacked: each way out below has to restore this one, or the wait cursor
    // stays.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CPostWnd::Draw(p, v, mode);
    ResultPainter rp(p, m, v, document().colourTable());
    if (m_kind == kMemberBand) {
        drawBand(rp, v);
        QApplication::restoreOverrideCursor();
        return;
    }
    // With a kind chosen, its members get their own colours and other segments are drawn when used
    // once. With kind 0, members of whichever kind are drawn like the outline. A wire segment used
    // twice is therefore left out while beams are shown.
    for (int s = 0; s < int(m.segments.size()); ++s) {
        const Segment &g = m.segments[std::size_t(s)];
        if (m_kind != 0 && g.memberKind == m_kind)
            rp.DrawSegment(s, memberEntry(s), true);
        else if ((m_kind == 0 && g.memberKind != 0) || g.useCount == 1)
            rp.DrawSegment(s, kOutlineEntry);
    }
    // What the last change of the view or the choice read; nothing until then.
    if (m_kind == 0 || m_lines.kind() != m_kind) {
        QApplication::restoreOverrideCursor();
        return;
    }
    for (ComponentCurves &c : m_lines.curves(m, v.scale, m_side, m_work)) {
        // The pen index picks the colour, while the component is the key stored in m_curves. The
        // curves are drawn first because the move afterwards empties them.
        for (const AxisCurve &curve : c.curves)
            drawCurve(rp, v, curve, kComponentEntries[c.pen]);
        m_curves.emplace_back(c.component, std::move(c.curves));
    }
    QApplication::restoreOverrideCursor();
}

// A segment beyond the end of m_work counts as not chosen.
int CPostLCurve::memberEntry(int segment) const
{
    const bool chosen =
        segment < int(m_work.size()) && (m_work[std::size_t(segment)] & work::Selected) != 0;
    return axisMemberEntry(m_kind, chosen);
}

// Returns true when a beam was hit, which ends the event; on false the press goes on to the other
// handlers.
bool CPostLCurve::clickAt(QPoint at)
{
    if (view().scale <= 0)
        return false;
    // The tolerance is in pixels and the search in world units: 6 pixels at a scale of 3 become 2
    // units. The test for a positive scale above protects this division.
    const int s = beamSegmentAt(model(), screenToWorld(at.x(), at.y(), view()),
                                frame().PickTolerance() / view().scale);
    if (s < 0)
        return false;
    toggleSegmentSelection(m_work, s);
    SetViewTransform(&view());
    return true;
}

void CPostLCurve::drawCurve(ResultPainter &rp, const PostViewTransform &v, const AxisCurve &c,
                            int entry)
{
    QPainter &p = rp.painter();
    const std::vector<WorldPoint> line = memberCurvePolyline(c);
    QPolygon poly;
    for (const WorldPoint &w : line)
        poly << QPoint(WorldToScreenX(w.x, v), WorldToScreenY(w.y, v));
    // Pen, brush and font are changed below; the matching restore keeps them from reaching the
    // next curve.
    p.save();
    p.setPen(QPen(document().colour(entry), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(poly);
    const auto labelled = extremeLabelPoints(c);
    if (m_options[kLabelOption] != 0 && labelled) {
        const auto [hi, lo] = *labelled;
        p.setFont(document().numericFont());
        p.setPen(document().numericTextColour());
        // Centred on their curve points.
        for (std::size_t i : {hi, lo}) {
            const AxisPoint &a = c.points[i];
            // Three decimals without the padding: 12.3456 is printed as "  12.346" and trimmed to
            // "12.346". If both extremes are the same point, the loop stops after one label.
            rp.drawLabel(WorldToScreenX(a.graph.x, v), WorldToScreenY(a.graph.y, v),
                         QString::asprintf("%8.3f", a.value).trimmed(), true);
            if (hi == lo)
                break;
        }
    }
    p.restore();
}

// The band sees canvas events first, then a left press may choose a beam, then a right press opens
// the menu. The event type is tested before each cast to a mouse event.
bool CPostLCurve::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == canvas() && bandMouse(e))
        return true;
    // A click on a beam chooses it or leaves it out.
    if (watched == canvas() && e->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton && document().isLoaded() &&
        m_kind == kMemberBeam && clickAt(static_cast<QMouseEvent *>(e)->position().toPoint()))
        return true;
    if (watched == canvas() && e->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(e)->button() == Qt::RightButton && document().isLoaded()) {
        QMenu menu;
        // Static, so the texts are looked up at the first right click and kept for the rest of the
        // run.
        static const std::pair<int, QString> kItems[] = {
            {cmd::WireMembers, kx::ui::text(poststr::Wire)},
            {cmd::BeamMembers, kx::ui::text(poststr::Beam)},
            {cmd::ContactMembers, kx::ui::text(poststr::Contact)},
            {cmd::BandMembers, kx::ui::text(poststr::BandToBeam)},
            {cmd::Abort, kx::ui::text(libstr::AbortButton)},
            {cmd::ReverseSide, kx::ui::text(poststr::ReverseCurve)},
            {cmd::InvertBeams, kx::ui::text(poststr::InvertBeamSelection)},
            {cmd::ClearBeams, kx::ui::text(poststr::ClearBeamSelection)},
            {cmd::ReverseCurves, kx::ui::text(poststr::ReverseGraph)}};
        for (const auto &[id, text] : kItems)
            addCommandItem(menu, id, text);
        menu.exec(static_cast<QMouseEvent *>(e)->globalPosition().toPoint());
        return true;
    }
    return CPostWnd::eventFilter(watched, e);
}

} // namespace kx::post::ui
