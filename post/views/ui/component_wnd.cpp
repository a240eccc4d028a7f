/*
 * Holds one component's choice, value range and levels for a result window and keeps a floating
 * legend in step with them. Commands, the right-click popup and the level dialog all change
 * m_settings and then call SetViewTransform() with the present view, which updates the range from
 * the data, rebuilds the legend rows and hands on to CPostWnd. Derived windows supply the row
 * colours and may hook in popup items, a reaction to applied levels and a ban on the legend. Much
 * of the code does nothing until a document is loaded and has continuum elements.
 */
#include "post/views/ui/component_wnd.h"

#include "library/strings/string_table.h"
#include "library/ui/ui_text.h"
#include "post/resources/post_string_ids.h"
#include "post/views/ui/conter_dlg1.h"
#include "post/views/window_command_ids.h"
#include "post/views/window_rules.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>

#include <cmath>

namespace kx::post::ui {

CComponentWnd::CComponentWnd(PostDocument &doc, PostFrameServices &frame, poststr::Id titleId,
                             LevelKind kind, PostTextSetting legendPlace, LegendStyle legendStyle,
                             int legendCommand, QWidget *parent)
    : CPostWnd(doc, frame, titleId, false, parent), m_settings(ComponentSettings::defaults(kind)),
      m_kind(kind), m_legendCommand(legendCommand)
{
    // The legend is made on the canvas, over the drawing. The filter installed next lets
    // eventFilter() see the canvas's right clicks.
    m_legend = new ResultLegend(legendStyle, legendPlace, canvas());
    canvas()->installEventFilter(this);
}

// Returns false for a component or level command without data to show. The legend toggle needs no
// data, and ids not handled here go to the base class.
bool CComponentWnd::OnCommand(int id)
{
    if (IsComponentCommand(id)) {
        if (!document().isLoaded() || model().continuumCount == 0)
            return false;
        // Component ids are consecutive, so the distance from the first one is the index into the
        // per-component arrays of m_settings.
        selectComponent(id - cmd::FirstComponent);
        return true;
    }
    if (id == m_legendCommand) {
        toggleLegend();
        return true;
    }
    if (id == levelsCommand()) {
        if (!document().isLoaded() || model().continuumCount == 0)
            return false;
        editLevels();
        return true;
    }
    return CPostWnd::OnCommand(id);
}

int CComponentWnd::levelsCommand() const
{
    return m_kind == LevelKind::Contour ? cmd::ContourLevels : cmd::ColourLevels;
}

void CComponentWnd::editLevels()
{
    // The dialog checks the entry on its own copy; a cancel leaves the window's levels alone.
    CConterDlg1 dlg(this, m_settings, model(), m_kind);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // The settings are taken over before the view is set again, because SetViewTransform() works
    // out range and legend from them. levelsApplied() comes last, when both are current.
    m_settings = dlg.settings();
    SetViewTransform(&view());
    levelsApplied();
}

WindowFacts CComponentWnd::commandFacts() const
{
    WindowFacts f = CPostWnd::commandFacts();
    f.current = m_settings.current;
    f.toggled = m_legend->wanted();
    return f;
}

// Takes the base list and replaces the text of one entry, so ids and order stay those of the menu
// bar.
std::vector<std::pair<int, QString>> CComponentWnd::menuTexts() const
{
    std::vector<std::pair<int, QString>> out = CPostWnd::menuTexts();
    // The seventh component: the Mises stress or the largest shear strain, in either analysis.
    const bool strain = model().mode == ResultMode::Strain;
    for (auto &[id, text] : out)
        if (id == cmd::MisesComponent)
            text = kx::ui::text(strain ? poststr::ComponentGammaMax : poststr::ComponentMises);
    return out;
}

std::vector<std::pair<int, QString>> CComponentWnd::componentMenuTexts() const
{
    // As the menu bar has them.
    std::vector<std::pair<int, QString>> out;
    for (const auto &[id, text] : menuTexts())
        if (IsComponentCommand(id))
            out.emplace_back(id, text);
    return out;
}

// A right press over a loaded model opens the component popup and is consumed, so the canvas does
// not see it. Other events, and presses without data, go to the base filter.
bool CComponentWnd::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == canvas() && e->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(e)->button() == Qt::RightButton && document().isLoaded() &&
        model().continuumCount > 0) {
        QMenu menu;
        for (const auto &[id, text] : componentMenuTexts())
            addCommandItem(menu, id, text);
        appendPopupItems(menu);
        menu.exec(static_cast<QMouseEvent *>(e)->globalPosition().toPoint());
        return true;
    }
    return CPostWnd::eventFilter(watched, e);
}

CComponentWnd::~CComponentWnd() = default;

// The sign of the analysis type is ignored: 2 and -2 both count as plane, 3 and -3 do not.
// Component index 3 is then missing among the strains, though not among the stresses.
bool CComponentWnd::componentAbsent() const
{
    // There is no zz strain in a plane analysis.
    const PostModel &m = model();
    return m.mode == ResultMode::Strain && std::abs(m.analysisType) < 3 && m_settings.current == 3;
}

Levels CComponentWnd::currentLevels() const
{
    const auto c = std::size_t(m_settings.current);
    Levels l;
    l.a = m_settings.minimum[c];
    l.b = m_settings.maximum[c];
    l.n = m_settings.count[c];
    // An unset step becomes 0, so the marker value never enters the arithmetic and levelValue()
    // gives the minimum for every k.
    l.c = m_settings.step[c] == kUnsetLevel ? 0.0 : m_settings.step[c];
    return l;
}

// Counts from zero: with a minimum of 10 and a step of 2.5, k = 0 gives 10 and k = 2 gives 15.
double CComponentWnd::levelValue(int k) const
{
    const Levels l = currentLevels();
    return l.a + k * l.c;
}

// Without data, or for an absent component, the answer is no before the range is looked at.
bool CComponentWnd::showsConstant() const
{
    if (!document().isLoaded() || model().continuumCount == 0 || componentAbsent())
        return false;
    return showsConstantLevel(m_settings, model().range);
}

double CComponentWnd::constantValue() const
{
    return constantComponentValue(model().range, m_settings.current);
}

std::vector<std::uint8_t> CComponentWnd::chosenElementFlags() const
{
    std::vector<std::uint8_t> f = flags();
    const auto &chosen = document().elementFlags();
    for (std::size_t e = 0; e < f.size(); ++e)
        f[e] = f[e] && e < chosen.size() && chosen[e];
    return f;
}

// The order matters: the legend rows are computed from the range, so the range is updated first.
// Calling this with &view() is how the other methods refresh the window after a change of
// settings.
void CComponentWnd::SetViewTransform(const PostViewTransform *v)
{
    const PostModel &m = model();
    if (document().isLoaded() && m.continuumCount > 0)
        updateRangeFromData(m_settings, m.range, fitPending() && !frame().IsModalScreenActive());
    updateLegend();
    CPostWnd::SetViewTransform(v);
}

// Builds no rows without data, a single annotated row for a constant component and otherwise one
// row per level. A count of 3 with minimum 0 and step 5 gives rows 0, 5 and 10.
void CComponentWnd::updateLegend()
{
    const bool loaded = document().isLoaded() && model().continuumCount > 0;
    std::vector<LegendRow> rows;
    if (loaded && showsConstant())
        rows.push_back(
            {rowColour(constantRow()), constantValue(), kx::ui::text(poststr::ConstantNote)});
    else if (loaded)
        for (int k = 0; k < m_settings.count[std::size_t(m_settings.current)]; ++k)
            rows.push_back({rowColour(k), levelValue(k), {}});
    m_legend->setRows(std::move(rows));
    // Permission is kept apart from the user's wish, which toggleLegend() sets, so a legend barred
    // for a while does not lose that wish.
    m_legend->setAllowed(loaded && legendAllowed());
}

poststr::Id CComponentWnd::GetStatusTextId() const
{
    const PostModel &m = model();
    // The Mises stress has a text id of its own; the other names are found by their index from the
    // first component's text.
    if (m.mode == ResultMode::Stress && m_settings.current == 6)
        return poststr::ComponentMises;
    return kx::textAt(firstComponentText(m), m_settings.current);
}

QRect CComponentWnd::GetLegendRect() const
{
    return QRect(QPoint(0, 0), m_legend->size());
}

std::optional<QPoint> CComponentWnd::shownLegendOrigin() const
{
    if (!m_legend->shown())
        return std::nullopt;
    return m_legend->pos();
}

// A null origin draws at (0, 0), the corner that GetLegendRect() also starts from.
void CComponentWnd::DrawLegend(QPainter &p, const QPoint *origin)
{
    m_legend->paintRows(p, origin ? *origin : QPoint(0, 0));
}

void CComponentWnd::onNotice(int message)
{
    // Component 6 cannot stay selected after a mode change when the model has no Gauss data, so
    // the choice falls back to the first component before the base class handles the notice.
    if (message == notice::ModeChanged && model().gauss.empty() && m_settings.current == 6)
        m_settings.current = 0;
    CPostWnd::onNotice(message);
}

void CComponentWnd::selectComponent(int component)
{
    // An index outside the arrays is ignored, as m_settings.current is used to index them
    // unchecked elsewhere.
    if (component < 0 || component >= kLevelComponents)
        return;
    m_settings.current = component;
    SetViewTransform(&view());
}

LevelCheck CComponentWnd::applyLevelEntry(int component, double minimum, double maximum, int count,
                                          bool fixRange)
{
    const LevelCheck check =
        applyLevels(m_settings, component, minimum, maximum, count, fixRange, m_kind);
    // A refused entry leads to no refresh and no levelsApplied(); the caller learns the reason
    // from the returned check.
    if (check == LevelCheck::Ok) {
        SetViewTransform(&view());
        levelsApplied();
    }
    return check;
}

void CComponentWnd::toggleLegend()
{
    m_legend->setWanted(!m_legend->wanted());
}

void CComponentWnd::changeEvent(QEvent *e)
{
    CPostWnd::changeEvent(e);
    // Skipped while minimised, so the legend is not moved to fit a window that is not on screen;
    // restoring or maximising brings it back inside.
    if (e->type() == QEvent::WindowStateChange && !isMinimized())
        m_legend->keepInside();
}

void CComponentWnd::resizeEvent(QResizeEvent *e)
{
    CPostWnd::resizeEvent(e);
    m_legend->keepInside();
}

} // namespace kx::post::ui
