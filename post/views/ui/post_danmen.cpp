/*
 * Lets the user lay a horizontal, vertical or inclined line across the model and draws the values
 * sampled along it as a graph. Mouse releases and typed coordinates both go to m_input; once it
 * reports a defined section, the samples are marked stale and the next drawing takes them again.
 * Drawing also settles the maximum and the steps: the auto flags let them follow the data once and
 * then hold them until a new section, component or result mode. The scale bar relies on the step
 * lengths that drawing leaves behind.
 */
#include "post/views/ui/post_danmen.h"

#include "library/host/host.h"
#include "library/resources/library_string_ids.h"
#include "library/strings/string_table.h"
#include "library/ui/resource_menus.h"
#include "library/ui/ui_text.h"
#include "post/resources/post_string_ids.h"
#include "post/views/ui/result_painter.h"
#include "post/views/ui/scale_dialog.h"
#include "post/views/window_command_ids.h"
#include "post/views/window_rules.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include <cmath>

namespace kx::post::ui {

namespace {

// Pixels of the axes' ticks and end marks, and of the arrows of an inclined line.
constexpr int kTick = 5, kEndMark = 7, kArrow = 10;

// Places a graph point on the screen; both directions are unit vectors, so the point's coordinates
// are pixels. With origin (100, 200), dir (1, 0), normal (0, -1), along 30 and across 10 the
// result is (130, 190).
QPointF along(QPointF origin, QPointF dir, QPointF normal, const GraphPoint &g)
{
    return origin + dir * g.along + normal * g.across;
}

// The typed-coordinate dialog: a value within [low, high] ends it with OK, any other with Cancel.
class CDanmenDlg1 : public QDialog
{
public:
    CDanmenDlg1(QWidget *parent, double proposed, double low, double high)
        : QDialog(parent), m_low(low), m_high(high)
    {
        setWindowTitle(kx::ui::text(poststr::SectionTitle));
        auto *form = new QFormLayout(this);
        m_edit = new QLineEdit(QString::asprintf("%.4f", proposed), this);
        m_edit->setObjectName("604");
        m_edit->setAccessibleName(kx::ui::text(poststr::SectionValue));
        form->addRow(kx::ui::text(poststr::SectionValue), m_edit);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        form->addRow(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &CDanmenDlg1::finish);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    }
    double value() const { return m_value; }

private:
    void finish()
    {
        bool ok = false;
        m_value = m_edit->text().trimmed().toDouble(&ok);
        // The ok flag is needed because text that is not a number converts to 0, which may lie
        // within the range. Both limits are allowed, and a NaN fails the comparisons and so ends
        // in Cancel. The value is therefore meaningful just after Accepted.
        if (ok && m_value >= m_low && m_value <= m_high)
            accept();
        else
            reject();
    }
    double m_low, m_high, m_value = 0;
    QLineEdit *m_edit;
};

} // namespace

CPostDanmen::CPostDanmen(PostDocument &doc, PostFrameServices &frame, QWidget *parent)
    : CPostWnd(doc, frame, poststr::SectionTitle, false, parent)
{
    canvas()->installEventFilter(this);
    // The preview line follows the pointer with no button held, and Qt sends such moves only when
    // tracking is on.
    canvas()->setMouseTracking(true);
}

void CPostDanmen::ResetForNewFile()
{
    CPostWnd::ResetForNewFile();
    m_steps[0] = m_steps[1] = 0;
    m_samplesValid = false;
}

void CPostDanmen::SetViewTransform(const PostViewTransform *v)
{
    // A new file forgets the section and goes back to the first component.
    if (!frame().IsModalScreenActive() && fitPending()) {
        // While a modal screen is active this block is skipped, so the section and the component
        // survive its view changes.
        m_input.abort();
        m_samplesValid = false;
        m_component = 0;
    }
    // The samples are the values of the results shown: sampled again after every change, so that
    // another mode, step or model never shows the values before it. Another mode draws another
    // quantity, whose maximum and steps follow the data again as after a new component.
    if (document().isLoaded() && model().mode != m_graphMode) {
        m_graphMode = model().mode;
        m_steps[0] = m_steps[1] = 0;
        m_autoMaximum = m_autoSteps = true;
    }
    // Marking the samples stale costs little: samples() computes them when a drawing asks for
    // them.
    m_samplesValid = false;
    CPostWnd::SetViewTransform(v);
}

poststr::Id CPostDanmen::GetStatusTextId() const
{
    const PostModel &m = model();
    // Analysis types whose absolute value is below 3 count as plane, the others as axisymmetric;
    // -2 is plane and 3 is not.
    const bool plane = std::abs(m.analysisType) < 3;
    if (m_component == kSectionUx)
        return plane ? poststr::ComponentUx : poststr::ComponentUr;
    if (m_component == kSectionUy)
        return plane ? poststr::ComponentUy : poststr::ComponentUyAxisymmetric;
    // The other components' names are reached by their offset from the first one's text.
    return kx::textAt(firstComponentText(m), m_component);
}

std::vector<std::pair<int, QString>> CPostDanmen::menuTexts() const
{
    std::vector<std::pair<int, QString>> out = CPostWnd::menuTexts();
    // The displacements; an axisymmetric model's first one is the radial displacement.
    const bool plane = std::abs(model().analysisType) < 3;
    out.emplace_back(cmd::SectionUx,
                     kx::ui::text(plane ? poststr::ComponentUx : poststr::ComponentUr));
    out.emplace_back(cmd::SectionUy,
                     kx::ui::text(plane ? poststr::ComponentUy : poststr::ComponentUyAxisymmetric));
    return out;
}

void CPostDanmen::selectComponent(int component)
{
    if (component < 0 || component >= kSectionComponents)
        return;
    m_component = component;
    // The maximum and steps belonged to the previous quantity, so they are given up here and
    // follow the new data at the next drawing.
    m_steps[0] = m_steps[1] = 0;
    m_samplesValid = false;
    m_autoMaximum = m_autoSteps = true;
    SetViewTransform(&view());
}

bool CPostDanmen::OnCommand(int id)
{
    switch (id) {
    case cmd::HorizontalSection:
        startInput(SectionKind::Horizontal);
        return true;
    case cmd::VerticalSection:
        startInput(SectionKind::Vertical);
        return true;
    case cmd::InclinedSection:
        startInput(SectionKind::Inclined);
        return true;
    case cmd::AbortSection:
        // Aborting forgets the line, so the stale samples would come back empty if they were asked
        // for.
        m_input.abort();
        m_samplesValid = false;
        SetViewTransform(&view());
        return true;
    case cmd::SectionByValues:
        numericInput();
        return true;
    case cmd::SectionPointHere: {
        // The command acts as a left button release at the last position the input recorded, and
        // so takes the same path as the mouse.
        const view::ScreenPoint c = m_input.current();
        releaseAt({c.x, c.y});
        return true;
    }
    case cmd::GraphMaximum:
        setMaximum();
        return true;
    case cmd::DisplayScale:
        setSteps();
        return true;
    case cmd::SectionUx:
    case cmd::SectionUy:
        selectComponent(id == cmd::SectionUx ? kSectionUx : kSectionUy);
        return true;
    default:
        // The component ids are consecutive, so subtracting the first one gives the index 0 to 5.
        // The two displacements have their own ids and are handled above.
        if (id >= cmd::component(0) && id <= cmd::component(5)) {
            selectComponent(id - cmd::FirstComponent);
            return true;
        }
        return CPostWnd::OnCommand(id);
    }
}

WindowFacts CPostDanmen::commandFacts() const
{
    WindowFacts f = CPostWnd::commandFacts();
    f.current = m_component;
    f.kind = int(m_input.kind());
    // Busy and hasValues let the commands tell a line still being laid from a finished section.
    f.busy = m_input.inProgress();
    f.hasValues = m_input.defined();
    return f;
}

void CPostDanmen::startInput(SectionKind kind)
{
    m_input.start(kind);
    m_samplesValid = false;
    SetViewTransform(&view());
}

void CPostDanmen::releaseAt(QPoint client)
{
    // An inclined line needs two points: the first release just repaints so that the preview can
    // start from it, and the second defines the section. Other outcomes change nothing on the
    // screen.
    const SectionInput::Outcome o =
        m_input.release({client.x(), client.y()}, view().width, view().height, view());
    if (o == SectionInput::Outcome::Defined)
        sectionDefined();
    else if (o == SectionInput::Outcome::FirstPoint)
        canvas()->update();
}

void CPostDanmen::sectionDefined()
{
    // A new line crosses other values, so a maximum or steps typed for the previous section are
    // not carried over.
    m_autoMaximum = m_autoSteps = true;
    m_samplesValid = false;
    SetViewTransform(&view());
}

void CPostDanmen::numericInput()
{
    const auto range = m_input.numericRange(view());
    // No range means that there is no coordinate to type in the current state, and the command
    // does nothing.
    if (!range)
        return;
    CDanmenDlg1 dlg(this, range->proposed, range->low, range->high);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // A typed value goes through the same outcomes as a click, so it too may leave the section
    // unfinished.
    const SectionInput::Outcome o = m_input.typed(dlg.value(), view().width, view().height, view());
    if (o == SectionInput::Outcome::Defined)
        sectionDefined();
    else
        canvas()->update();
}

void CPostDanmen::setMaximum()
{
    if (!m_input.defined()) {
        host().messageBox(poststr::NoSectionYet, poststr::AppTitle, mb::Ok | mb::IconExclamation);
        return;
    }
    // The dialog edits a local copy through the pointer, so Cancel or a refused value leaves the
    // maximum as it was.
    float value = m_maximum;
    CScaleDialog dlg(this, kx::ui::text(poststr::MaximumCaption), &value);
    // Written as a negated comparison, the test refuses NaN along with zero and negative values;
    // isfinite refuses infinity.
    if (dlg.exec() != QDialog::Accepted || !(value > 0) || !std::isfinite(value))
        return;
    m_maximum = value;
    // With the flag off the next drawing passes the typed maximum to the graph instead of letting
    // the data choose it.
    m_autoMaximum = false;
    SetViewTransform(&view());
}

void CPostDanmen::setSteps()
{
    if (!m_input.defined()) {
        host().messageBox(poststr::NoSectionYet, poststr::AppTitle, mb::Ok | mb::IconExclamation);
        return;
    }
    // The dialog starts from the steps of the last drawing, which stores there the ones it
    // actually used.
    CScaleDialogXY dlg(this, m_steps[0], m_steps[1]);
    if (dlg.exec() != QDialog::Accepted)
        return;
    m_steps[0] = dlg.x();
    m_steps[1] = dlg.y();
    m_autoSteps = false;
    SetViewTransform(&view());
}

const SectionSamples &CPostDanmen::samples()
{
    if (!m_samplesValid) {
        // Without a defined section the cache becomes an empty set that still counts as valid, so
        // repeated calls do not sample again.
        m_samples = m_input.defined()
                        ? sampleSection(model(), m_input.line(), m_input.kind(), m_component)
                        : SectionSamples{};
        m_samplesValid = true;
    }
    return m_samples;
}

void CPostDanmen::scrolled(int dx, int dy)
{
    // The line being laid is held in client pixels, as Draw uses its points without conversion, so
    // the input has to be told when the picture moves.
    m_input.scrolled(dx, dy);
}

void CPostDanmen::Draw(QPainter &p, PostViewTransform &v, int mode)
{
    const PostModel &m = model();
    if (!document().isLoaded())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CPostWnd::Draw(p, v, mode);
    ResultPainter rp(p, m, v, document().colourTable());
    // The filled regions and the outline go first, so that the graph lies on top of them.
    rp.FillRegions(14);
    rp.DrawOutlineSegments(2);
    if (m_input.defined()) {
        // The section is sampled during drawing, so a line that gives no graph is first noticed
        // here and the input is aborted from within Draw.
        const SectionSamples &s = samples();
        if (s.status == SectionStatus::NoCrossing) {
            // The line misses the mesh: no section.
            host().beep(mb::IconExclamation);
            // Without the abort the section would stay defined and each further redraw would beep
            // again.
            m_input.abort();
        } else if (s.status == SectionStatus::TooMany) {
            m_input.abort();
            // The box runs its own event loop, which must not start while the painter is open and
            // the wait cursor is set. The zero timer shows it once control is back in the event
            // loop, and having this window as its context drops it if the window is gone by then.
            QTimer::singleShot(0, this, [] {
                host().messageBox(poststr::TooManySamples, poststr::AppTitle,
                                  mb::Ok | mb::IconExclamation);
            });
        } else if (s.status == SectionStatus::Ok) {
            // An empty optional lets the graph take the maximum from the samples; otherwise the
            // held value fixes the scale.
            const SectionGraph g = sectionGraph(
                s, v.scale, m_autoMaximum ? std::nullopt : std::optional<double>(m_maximum));
            m_maximum = float(g.maximum);
            // Steps chosen from the data and steps held from before end in the same structure, so
            // the code below need not tell them apart.
            const GraphSteps st = m_autoSteps ? graphSteps(g, v.scale)
                                              : graphStepPixels(g, v.scale, m_steps[0], m_steps[1]);
            m_steps[0] = float(st.along);
            m_steps[1] = float(st.value);
            // The pixel lengths are kept as members because the axes and DrawScaleBar read them
            // later.
            m_stepPixels[0] = st.alongPixels;
            m_stepPixels[1] = st.valuePixels;
            // The curve is drawn twice, first 4 pixels wide and then 2 pixels wide in another
            // colour, which leaves a rim of about one pixel on each side. The axes come with the
            // second pass, so they are drawn once and on top.
            drawGraph(p, v, g, 33, 4, false);
            drawGraph(p, v, g, 19, 2, true);
            // Later redraws keep the maximum and the steps until a new section or component.
            m_autoMaximum = m_autoSteps = false;
        }
    }
    // The line being laid (screen only).
    if (mode == 0 && !m_input.defined() && m_input.inProgress()) {
        p.save();
        p.setPen(QPen(document().colour(4), 1, Qt::DashLine));
        // A horizontal or vertical line spans the whole window at the pointer. An inclined one has
        // nothing to show until its first point is set.
        const view::ScreenPoint c = m_input.current();
        if (m_input.kind() == SectionKind::Horizontal)
            p.drawLine(0, c.y, v.width, c.y);
        else if (m_input.kind() == SectionKind::Vertical)
            p.drawLine(c.x, 0, c.x, v.height);
        else if (m_input.firstSet())
            p.drawLine(m_input.first().x, m_input.first().y, c.x, c.y);
        p.restore();
    }
    // The returns all come before the cursor was overridden, so each override is matched by this
    // restore. A new return in between would leave the wait cursor on.
    QApplication::restoreOverrideCursor();
}

void CPostDanmen::drawGraph(QPainter &p, const PostViewTransform &v, const SectionGraph &g,
                            int entry, int width, bool axes)
{
    // The cache is read directly, so Draw must have called samples() before; here a stale set
    // would not be renewed.
    const SectionSamples &s = m_samples;
    if (s.samples.empty())
        return;
    ResultPainter rp(p, model(), v, document().colourTable());
    // The graph starts at the screen position of the first sample, not at the end of the line the
    // user laid, which may lie outside the mesh.
    const SectionSample &f = s.samples.front();
    const QPointF origin = rp.toScreen(f.x, f.y);
    // From the first sample along screen x with the values upwards (horizontal layout), or up
    // screen y with the values to the right (vertical layout); an inclined section takes the
    // layout of the way it mostly runs, its distance along the line laid out straight.
    const QPointF dir = s.horizontalLayout ? QPointF(1, 0) : QPointF(0, -1);
    const QPointF normal = s.horizontalLayout ? QPointF(0, -1) : QPointF(1, 0);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // The true line is shown for an inclined section because the graph itself is laid out
    // straight. Tying it to the axes keeps it to one of the two passes.
    if (s.inclined && axes) {
        const QPointF a = rp.toScreen(m_input.line().x0, m_input.line().y0);
        const QPointF b = rp.toScreen(m_input.line().x1, m_input.line().y1);
        p.setPen(QPen(document().colour(20), 1));
        p.setBrush(document().colour(20));
        p.drawLine(a, b);
        const QPointF u = b - a;
        const double len = std::hypot(u.x(), u.y());
        // Two end points on the same pixel give a length of 0, which must not be used as a
        // divisor.
        if (len > 0) {
            // t is 10 pixels long along the line and n a third of that across it. For a line
            // running right, t is (10, 0) and n about (0, 3.3), so each head is 10 pixels long and
            // about 7 wide, with its tip on the end point.
            const QPointF t = u / len * kArrow, n(-t.y() / 3, t.x() / 3);
            p.drawPolygon(QPolygonF({b, b - t + n, b - t - n}));
            p.drawPolygon(QPolygonF({a, a + t + n, a + t - n}));
        }
    }
    if (!g.curve.empty()) {
        QPolygonF curve;
        for (const GraphPoint &gp : g.curve)
            curve << along(origin, dir, normal, gp);
        p.setPen(QPen(document().colour(entry), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(curve);
    }
    p.setPen(QPen(document().colour(33), 1));
    p.setBrush(Qt::NoBrush);
    // The markers do not depend on the axes flag, so the second pass draws them again over its own
    // curve, which would otherwise cover them.
    for (const GraphPoint &gp : g.markers)
        p.drawEllipse(along(origin, dir, normal, gp), 2, 2);
    if (axes) {
        p.setPen(QPen(document().colour(18), 1));
        p.setFont(document().scaleFont());
        // The label beside the end mark: below it, or above it when `above`.
        auto axis = [&](QPointF from, QPointF unit, double length, int spacing, double label,
                        QPointF tickDir, bool above) {
            // A spacing of 0 or less would keep the loop below from ending. An axis too short for
            // one whole step is left out entirely, its label included.
            if (spacing <= 0 || int(length / spacing) == 0)
                return;
            double at = 0;
            // The half pixel of slack keeps the last step when rounding leaves the length a little
            // short: with length 99.7 and spacing 25 the step from 75 to 100 still counts.
            while (at + spacing <= length + 0.5) {
                const QPointF a = from + unit * at, b = from + unit * (at + spacing);
                p.drawLine(a, a + tickDir * kTick);
                p.drawLine(a, b);
                at += spacing;
            }
            // What is left after the whole steps is drawn up to the exact end: a length of 110
            // with spacing 25 has steps up to 100 and a last piece of 10. The end gets a longer
            // mark than the ticks.
            const QPointF end = from + unit * length;
            p.drawLine(from + unit * at, end);
            p.drawLine(end, end + tickDir * kEndMark);
            // A value of 0 gets no label, though its axis is still drawn.
            if (label != 0) {
                p.save();
                p.setPen(document().scaleTextColour());
                p.setBackground(Qt::white);
                p.setBackgroundMode(Qt::OpaqueMode);
                const QFontMetrics fm = p.fontMetrics();
                // drawText places the baseline: adding the ascent puts the text below the point,
                // while subtracting the descent and the end mark's length lifts it clear of the
                // mark.
                p.drawText(end + QPointF(3, above ? -fm.descent() - kEndMark : fm.ascent() + 3),
                           QString::asprintf("%10.3f", label).trimmed());
                p.restore();
            }
        };
        // The sampled distance becomes pixels through the view's scale: from 2 to 12 at 20 pixels
        // per unit gives 200.
        const double alongLength = (g.last - g.first) * v.scale;
        const bool acrossAbove = !s.horizontalLayout;
        // The first axis runs along the section with its ticks towards the values. The next two
        // run from the same origin to either side, as far as the fixed graph height, and are
        // labelled with plus and minus the maximum.
        axis(origin, dir, alongLength, m_stepPixels[0], g.last, normal, false);
        axis(origin, normal, kGraphHeight, m_stepPixels[1], g.maximum, dir, acrossAbove);
        axis(origin, -normal, kGraphHeight, m_stepPixels[1], -g.maximum, dir, acrossAbove);
    }
    p.restore();
}

// Draws the sample of one step in both directions in the lower right corner. value[0] is labelled
// along the section and value[1] across it, and the lengths are those of the last drawn graph, so
// that graph has to be drawn first.
void CPostDanmen::DrawScaleBar(QPainter &p, const float *value, const QRect &client)
{
    if (!m_input.defined() || !value)
        return;
    // Margins and hooks are multiples of a quarter of the mean character width, at least 1 pixel.
    // With characters 8 pixels wide u is 2, and the bar moves 36 pixels left and 28 up.
    const int u = std::max(1, QFontMetrics(QApplication::font()).averageCharWidth() / 4);
    QRect bar;
    bar.setRight(client.right());
    bar.setBottom(client.bottom());
    // Set from right() and bottom(), the edges lie exactly one step apart, although QRect's width
    // and height count one pixel more.
    bar.setLeft(bar.right() - m_stepPixels[0]);
    bar.setTop(bar.bottom() - m_stepPixels[1]);
    bar.translate(-18 * u, -14 * u);
    p.save();
    // One polyline forms the corner of both steps, with a short hook of 2u at each free end.
    p.setPen(QPen(document().colour(18), 1));
    p.drawPolyline(QPolygon({QPoint(bar.left() + 2 * u, bar.top()), bar.topLeft(), bar.bottomLeft(),
                             bar.bottomRight(), QPoint(bar.right(), bar.bottom() - 2 * u)}));
    p.setFont(document().scaleFont());
    p.setPen(document().scaleTextColour());
    p.setBackground(Qt::white);
    p.setBackgroundMode(Qt::OpaqueMode);
    const QFontMetrics fm = p.fontMetrics();
    const QString valueText = QString::asprintf("%f", double(value[1]));
    const QString xText = QString::asprintf("%f", double(value[0]));
    p.drawText(QPoint(bar.left() + 2 * u, (bar.top() + bar.bottom()) / 2), valueText);
    // The text begins at the middle of the bar but is pushed left when needed, so that it ends 2
    // pixels before the window's edge.
    p.drawText(QPoint(std::min((bar.left() + bar.right()) / 2,
                               client.right() - fm.horizontalAdvance(xText) - 2),
                      bar.bottom() + 2 + fm.ascent()),
               xText);
    p.restore();
}

bool CPostDanmen::eventFilter(QObject *watched, QEvent *e)
{
    if (watched != canvas())
        return CPostWnd::eventFilter(watched, e);
    if (e->type() == QEvent::MouseMove) {
        const QPoint at = static_cast<QMouseEvent *>(e)->position().toPoint();
        // The pointer is followed from the moment a kind is chosen until the section is defined,
        // so a finished section stays where it is. The move still goes on to the base class.
        if (!m_input.defined() && m_input.kind() != SectionKind::None) {
            m_input.moved({at.x(), at.y()});
            canvas()->update();
        }
        return CPostWnd::eventFilter(watched, e);
    }
    // A point is set on release, not on press. Once the section is defined, or with no kind
    // chosen, the release is left to the base class.
    if (e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton && !m_input.defined() &&
        m_input.kind() != SectionKind::None) {
        releaseAt(static_cast<QMouseEvent *>(e)->position().toPoint());
        return true;
    }
    if (e->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(e)->button() == Qt::RightButton && document().isLoaded() &&
        model().continuumCount > 0) {
        QMenu menu;
        // While a line is being laid the menu offers the typed coordinate and the abort; otherwise
        // it lists the component commands out of menuTexts, the two displacements added there
        // being subject to the same test.
        if (m_input.inProgress() && !m_input.defined()) {
            connect(menu.addAction(kx::ui::text(poststr::NumericInput)), &QAction::triggered, this,
                    [this] { OnCommand(cmd::SectionByValues); });
            connect(menu.addAction(kx::ui::text(libstr::AbortButton)), &QAction::triggered, this,
                    [this] { OnCommand(cmd::AbortSection); });
        } else {
            for (const auto &[id, text] : menuTexts()) {
                if (IsComponentCommand(id))
                    addCommandItem(menu, id, text);
            }
        }
        // exec returns after the menu has closed, so the local menu lives long enough for its
        // actions to reach OnCommand.
        menu.exec(static_cast<QMouseEvent *>(e)->globalPosition().toPoint());
        return true;
    }
    return CPostWnd::eventFilter(watched, e);
}

} // namespace kx::post::ui
