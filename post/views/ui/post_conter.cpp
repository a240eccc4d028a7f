/*
 * Draws the contour lines of the current component and pins value tags on them where the user
 * clicks. The lines are computed anew at each drawing from the model, the levels and the chosen
 * elements, whereas a tag is stored per component as a world point with its value. A stored tag
 * does not follow a line that moves, so the view, notice and level handlers delete tags when the
 * results or levels they belong to are replaced.
 */
#include "post/views/ui/post_conter.h"

#include "post/core/iso_geometry.h"
#include "post/views/ui/result_painter.h"

#include "library/strings/string_table.h"
#include "library/ui/ui_text.h"
#include "post/resources/post_string_ids.h"
#include "post/views/window_command_ids.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>

namespace kx::post::ui {
namespace {

// How near a line a click must be to pin a tag on it.
constexpr int kPickPixels = 4;

} // namespace

QColor contourColour(int k)
{
    static constexpr Rgb kColours[15] = {
        {0, 0, 255},   {255, 0, 0},     {255, 0, 255}, {0, 255, 0}, {0, 255, 255},
        {255, 255, 0}, {128, 128, 128}, {64, 64, 64},  {0, 0, 96},  {96, 0, 0},
        {96, 0, 96},   {0, 96, 0},      {0, 96, 96},   {96, 96, 0}, {96, 96, 96},
    };
    // Levels outside the table take the nearest end: -1 gives entry 0 and 20 gives entry 14.
    return toQColor(kColours[std::clamp(k, 0, 14)]);
}

CPostConter::CPostConter(PostDocument &doc, PostFrameServices &frame, QWidget *parent)
    : CComponentWnd(doc, frame, poststr::ContourTitle, LevelKind::Contour,
                    &PostProcessorSettings::ConterSamplePos, LegendStyle::Line, cmd::ContourLegend,
                    parent)
{}

void CPostConter::Draw(QPainter &p, PostViewTransform &v, int mode)
{
    const PostModel &m = model();
    if (!document().isLoaded() || m.continuumCount == 0)
        return;
    CPostWnd::Draw(p, v, mode);
    // The base class drawing is already done here, so an absent component still gets that much but
    // no outline, lines or tags.
    if (componentAbsent())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ResultPainter rp(p, m, v, document().colourTable());
    rp.DrawOutlineSegments(2);
    // A constant component has no contour lines; the legend says which value it has.
    const std::vector<IsoSegment> lines =
        showsConstant() ? std::vector<IsoSegment>{}
                        : contourLines(m, component() + 2, currentLevels(), chosenElementFlags());
    for (const IsoSegment &s : lines) {
        p.setPen(QPen(contourColour(s.level), 1));
        p.drawLine(rp.toScreen(s.from.x, s.from.y), rp.toScreen(s.to.x, s.to.y));
    }
    // The tags: the value centred on its point, on the window's background.
    p.save();
    p.setFont(document().numericFont());
    p.setPen(document().numericTextColour());
    p.setBackground(document().colour(9));
    p.setBackgroundMode(Qt::OpaqueMode);
    for (const ContourTag &t : m_tags[std::size_t(component())]) {
        const QPoint at = rp.toScreen(t.x, t.y);
        // The tag text has six decimals, so 1.5 is shown as 1.500000.
        rp.drawLabel(at.x(), at.y(), QString::asprintf("%lf", t.value), true);
    }
    p.restore();
    QApplication::restoreOverrideCursor();
}

void CPostConter::SetViewTransform(const PostViewTransform *v)
{
    // The flag is read before the base class runs, so the decision below rests on the state at
    // entry.
    const bool newFile = fitPending();
    CComponentWnd::SetViewTransform(v);
    // A tag holds a value of the results it was placed on: other results (a new file, another
    // step or mode) drop them all.
    const bool newResults = document().isLoaded() && shownResults() != m_tagResults;
    // The results are remembered just while a document is loaded; otherwise the next comparison
    // would be made against an empty model.
    if (document().isLoaded())
        m_tagResults = shownResults();
    // An unset step means that the levels have not been derived yet, so no existing tag can belong
    // to them.
    if (newFile || newResults || m_settings.step[std::size_t(component())] == kUnsetLevel)
        deleteAllTags();
}

std::pair<ResultMode, int> CPostConter::shownResults() const
{
    // The pair compares unequal as soon as either the mode or the step differs.
    return {model().mode, model().shownStep};
}

void CPostConter::onNotice(int message)
{
    // The test comes before the base class handles the notice, so it sees the levels as they were
    // when the notice arrived.
    if (message == notice::ModeChanged &&
        (fitPending() || m_settings.step[std::size_t(component())] == kUnsetLevel))
        deleteAllTags();
    CComponentWnd::onNotice(message);
}

bool CPostConter::OnCommand(int id)
{
    if (id == cmd::DeleteTags) {
        deleteTags(component());
        return true;
    }
    return CComponentWnd::OnCommand(id);
}

const std::vector<ContourTag> &CPostConter::tags(int component) const
{
    // An index out of range reads the nearest component's tags, whereas deleteTags ignores such an
    // index.
    return m_tags[std::size_t(std::clamp(component, 0, kLevelComponents - 1))];
}

bool CPostConter::placeTagAt(QPoint client)
{
    const PostModel &m = model();
    // A constant component has no lines to pin on, and the scale is a divisor below, so it must be
    // positive.
    if (!document().isLoaded() || m.continuumCount == 0 || componentAbsent() || showsConstant() ||
        view().scale <= 0)
        return false;
    const WorldPoint at = screenToWorld(client.x(), client.y(), view());
    // The pick distance is turned from pixels into model units: at a scale of 20 pixels per unit,
    // 4 pixels become 0.2. The reach on screen therefore stays the same at each zoom.
    const auto tag =
        pickContourTag(m, component() + 2, currentLevels(), at, kPickPixels / double(view().scale));
    if (!tag)
        return false;
    m_tags[std::size_t(component())].push_back(*tag);
    canvas()->update();
    return true;
}

void CPostConter::deleteTags(int component)
{
    if (component < 0 || component >= kLevelComponents)
        return;
    m_tags[std::size_t(component)].clear();
    canvas()->update();
}

void CPostConter::deleteAllTags()
{
    // The tags of all components go, not just those of the one shown.
    for (auto &t : m_tags)
        t.clear();
    canvas()->update();
}

void CPostConter::appendPopupItems(QMenu &menu)
{
    menu.addSeparator();
    connect(menu.addAction(kx::ui::text(poststr::DeleteContourTexts)), &QAction::triggered, this,
            [this] { OnCommand(cmd::DeleteTags); });
}

bool CPostConter::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == canvas() && e->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
        // The press is consumed whether or not a tag was placed.
        placeTagAt(static_cast<QMouseEvent *>(e)->position().toPoint());
        return true;
    }
    return CComponentWnd::eventFilter(watched, e);
}

} // namespace kx::post::ui
