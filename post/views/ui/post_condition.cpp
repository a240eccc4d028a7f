/*
 * Draws the model either with the display options switched on or, while a selection runs, as
 * regions filled according to their element flags. m_selection decides between the two, and also
 * whether canvas clicks are taken and which menu opens. Clicks change the document's element flags
 * directly, not a private copy. The Gauss flags are derived from the element flags: once when a
 * selection begins, and again when it is decided or aborted, before the other result windows are
 * told to repaint.
 */
#include "post/views/ui/post_condition.h"

#include "library/view/polygon_contains.h"
#include "post/core/post_settings.h"
#include "post/views/ui/result_painter.h"

#include "library/resources/library_string_ids.h"
#include "library/ui/ui_text.h"
#include "post/resources/post_string_ids.h"
#include "post/views/ui/option_dialog.h"
#include "post/views/window_command_ids.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>

namespace kx::post::ui {
namespace {

constexpr int kUnselectedEntry = 41, kMeshEntry = 33, kConditionEntry = 7;

int materialOrder(const PostModel &m, int material)
{
    // Material numbers count from 1. A number beyond the table falls back to its own index, so
    // material 3 with a table of two entries gives 2, and material 0 gives 0.
    const int i = material - 1;
    return i >= 0 && i < int(m.materialOrder.size()) ? m.materialOrder[std::size_t(i)]
                                                     : std::max(0, i);
}

} // namespace

CPostCondition::CPostCondition(PostDocument &doc, PostFrameServices &frame, QWidget *parent)
    : CPostWnd(doc, frame, poststr::ConditionsTitle, false, parent)
{
    // The options are kept in the settings in a formatted form; the destructor writes them back
    // the same way.
    m_options = parseConditionOptions(PostProcessorSettings().ConditionWindowOption.value());
    // Mouse presses arrive at the canvas, so this window has to filter its events to see them.
    canvas()->installEventFilter(this);
}

CPostCondition::~CPostCondition()
{
    PostProcessorSettings().ConditionWindowOption.setValue(formatConditionOptions(m_options));
}

void CPostCondition::SetViewTransform(const PostViewTransform *v)
{
    if (!document().isLoaded())
        return;
    // A new file ends any selection.
    if (fitPending())
        m_selection = RegionSelection::None;
    CPostWnd::SetViewTransform(v);
}

void CPostCondition::setOptions(const ConditionOptions &o)
{
    m_options = o;
    SetViewTransform(&view());
}

bool CPostCondition::OnCommand(int id)
{
    switch (id) {
    case cmd::DisplayOptions: {
        // The order is shared by the labels, setOptions and Draw: 0 conditions, 1 mesh, 2 node
        // numbers, 3 element numbers, 4 material numbers. A new option has to take the same place
        // in all of them.
        std::vector<bool> on(m_options.begin(), m_options.end());
        if (editOptions(this, kx::ui::text(poststr::DisplaySettings),
                        {kx::ui::text(poststr::ShowConditions), kx::ui::text(poststr::ShowMesh),
                         kx::ui::text(poststr::ShowNodeNumbers),
                         kx::ui::text(poststr::ShowElementNumbers),
                         kx::ui::text(poststr::ShowMaterialNumbers)},
                        on))
            setOptions({on[0], on[1], on[2], on[3], on[4]});
        return true;
    }
    case cmd::SelectByMaterial:
        beginSelection(RegionSelection::ByMaterial);
        return true;
    case cmd::SelectByRegion:
        beginSelection(RegionSelection::ByRegion);
        return true;
    case cmd::SelectAll:
        selectAll();
        return true;
    case cmd::Abort:
        Abort();
        return true;
    case cmd::Decide:
        decide();
        return true;
    default:
        return CPostWnd::OnCommand(id);
    }
}

void CPostCondition::fillMaterialRegions(ResultPainter &rp)
{
    const PostModel &m = model();
    QPainter &p = rp.painter();
    for (int r = 0; r < int(m.regions.size()); ++r) {
        const QBrush brush = materialBrush(materialOrder(m, m.regions[std::size_t(r)].material));
        p.setPen(QPen(brush.color(), 1));
        rp.FillRegion(r, brush);
        // Lines between two regions in the region's material colour.
        for (const auto &loop : m.regions[std::size_t(r)].loops)
            for (std::int16_t entry : loop) {
                // A loop entry is a segment number counted from 1, and its sign is dropped here:
                // -5 means segment index 4. An entry of 0 becomes -1 and is skipped by the range
                // test.
                const int s = std::abs(entry) - 1;
                if (s >= 0 && s < int(m.segments.size()) &&
                    std::abs(m.segments[std::size_t(s)].useCount) == 2)
                    p.drawPolyline([&] {
                        QPolygon line;
                        for (const WorldPoint &w : segmentPoints(m, s))
                            line << rp.toScreen(w.x, w.y);
                        return line;
                    }());
            }
    }
    p.setBrush(Qt::NoBrush);
}

void CPostCondition::Draw(QPainter &p, PostViewTransform &v, int mode)
{
    if (!document().isLoaded())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CPostWnd::Draw(p, v, mode);
    p.setFont(document().numericFont());
    p.setPen(document().numericTextColour());
    const PostModel &m = model();
    ResultPainter rp(p, m, v, document().colourTable());
    rp.setElementFlags(&flags());
    if (m_selection == RegionSelection::None) {
        // The order is the layering: the fills go first so that the mesh, then the supports and
        // loads, and finally the numbers stay visible on top of them.
        if (m_options[0])
            fillMaterialRegions(rp);
        if (m_options[1])
            rp.DrawMesh(0, m.continuumCount, kMeshEntry, 0);
        if (m_options[0]) {
            rp.DrawSupports();
            rp.DrawLoads(false, kConditionEntry);
        }
        // The steps above may have set other pens, fillMaterialRegions among them, so the text
        // colour is set again before the numbers.
        p.setPen(document().numericTextColour());
        rp.DrawNumbers(m_options[2], m_options[3], m_options[4], frame().IsModalScreenActive());
    } else {
        const auto &ef = document().elementFlags();
        p.setPen(QPen(document().colour(kMeshEntry), 1));
        for (int r = 0; r < int(m.regions.size()); ++r) {
            // The state is read from the element flags at each drawing, so a toggle needs just a
            // repaint to show. A region that is off gets one plain colour instead of its material
            // pattern.
            const bool on = RegionSelection::isSelected(m, ef, r);
            rp.FillRegion(r,
                          on ? materialBrush(materialOrder(m, m.regions[std::size_t(r)].material))
                             : QBrush(document().colour(kUnselectedEntry)));
        }
        p.setBrush(Qt::NoBrush);
    }
    QApplication::restoreOverrideCursor();
}

void CPostCondition::beginSelection(RegionSelection::Mode mode)
{
    // Without continuum elements there is nothing to choose, and the window stays in its normal
    // drawing.
    if (mode == RegionSelection::None || model().continuumCount == 0)
        return;
    m_selection = mode;
    // Begin changes the element flags, so the Gauss flags must be derived after it.
    RegionSelection::Begin(model(), document().elementFlags());
    RegionSelection::gaussFlagsFromElements(model(), document().elementFlags(),
                                            document().gaussFlags());
    // Just this canvas is repainted; the other result windows are notified when the selection is
    // decided or aborted.
    canvas()->update();
}

bool CPostCondition::clickRegion(QPoint client)
{
    if (m_selection == RegionSelection::None)
        return false;
    const PostModel &m = model();
    const WorldPoint w = screenToWorld(client.x(), client.y(), view());
    for (int r = 0; r < int(m.regions.size()); ++r) {
        // The first region in model order that contains the point takes the click, and the search
        // ends there.
        if (!view::polygonContains(BuildRegionPolygon(m, r), w))
            continue;
        // The mode passed along settles whether the click changes this region alone or the regions
        // of its material too.
        RegionSelection::toggle(m, document().elementFlags(), r, m_selection);
        canvas()->update();
        return true;
    }
    return false;
}

void CPostCondition::selectAll()
{
    RegionSelection::selectAll(model(), document().elementFlags());
    // decide ends the selection and tells the other windows, so the flags must be complete before
    // it is called.
    decide();
}

void CPostCondition::decide()
{
    if (m_selection == RegionSelection::None)
        return;
    // The clicks have already changed the flags, so deciding means leaving the selection and
    // publishing the result. Without a running selection the function returns early and nothing is
    // broadcast.
    m_selection = RegionSelection::None;
    broadcastRepaint();
}

void CPostCondition::Abort()
{
    m_selection = RegionSelection::None;
    auto &ef = document().elementFlags();
    // The choice made before the selection is not brought back: every element is switched on, even
    // when no selection was running.
    std::fill(ef.begin(), ef.end(), 1);
    broadcastRepaint();
}

void CPostCondition::broadcastRepaint()
{
    // The Gauss flags are brought into line first, so that a window repainting on the notice finds
    // both sets in agreement.
    RegionSelection::gaussFlagsFromElements(model(), document().elementFlags(),
                                            document().gaussFlags());
    frame().BroadcastToResultWnds(notice::Repaint);
    canvas()->update();
}

bool CPostCondition::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == canvas() && e->type() == QEvent::MouseButtonPress) {
        auto *me = static_cast<QMouseEvent *>(e);
        if (me->button() == Qt::LeftButton && m_selection != RegionSelection::None) {
            // During a selection a left press is consumed even when it hits no region, so the base
            // class does not see it.
            clickRegion(me->position().toPoint());
            return true;
        }
        if (me->button() == Qt::RightButton && document().isLoaded()) {
            QMenu menu;
            const bool choosing = m_selection != RegionSelection::None;
            const std::vector<std::pair<int, QString>> items =
                choosing
                    ? std::vector<std::pair<int, QString>>{{cmd::Decide,
                                                            kx::ui::text(poststr::DecideButton)},
                                                           {cmd::SelectAll,
                                                            kx::ui::text(poststr::SelectAll)},
                                                           {cmd::Abort,
                                                            kx::ui::text(libstr::AbortButton)}}
                    : std::vector<std::pair<int, QString>>{
                          {cmd::SelectByMaterial, kx::ui::text(poststr::SelectByMaterial)},
                          {cmd::SelectByRegion, kx::ui::text(poststr::SelectByRegion)},
                          {cmd::Abort, kx::ui::text(libstr::AbortButton)}};
            // The id is copied into each handler, because the binding itself lasts for one pass of
            // the loop.
            for (const auto &[id, text] : items)
                connect(menu.addAction(text), &QAction::triggered, this,
                        [this, id = id] { OnCommand(id); });
            // The menu opens 8 pixels to the right of the pointer and blocks until it is closed,
            // so the local menu outlives its actions.
            menu.exec(me->globalPosition().toPoint() + QPoint(8, 0));
            return true;
        }
    }
    return CPostWnd::eventFilter(watched, e);
}

} // namespace kx::post::ui
