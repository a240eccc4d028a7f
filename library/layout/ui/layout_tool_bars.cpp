#include "library/layout/ui/layout_tool_bars.h"

#include "library/settings/reg_profile.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QToolBar>

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace kx::layout::ui {

namespace {

// The side a bar is docked at, as its stored style says it (the alignment bits of a bar).
constexpr std::int32_t kAlignLeft = 0x1000;
constexpr std::int32_t kAlignTop = 0x2000;
constexpr std::int32_t kAlignRight = 0x4000;
constexpr std::int32_t kAlignBottom = 0x8000;
constexpr std::int32_t kAlignAny = kAlignLeft | kAlignTop | kAlignRight | kAlignBottom;

std::optional<Qt::ToolBarArea> areaOf(std::int32_t style)
{
    switch (style & kAlignAny) {
    case kAlignLeft:
        return Qt::LeftToolBarArea;
    case kAlignTop:
        return Qt::TopToolBarArea;
    case kAlignRight:
        return Qt::RightToolBarArea;
    case kAlignBottom:
        return Qt::BottomToolBarArea;
    default:
        return std::nullopt; // no side, or a damaged record
    }
}

std::int32_t styleOf(Qt::ToolBarArea area)
{
    switch (area) {
    case Qt::LeftToolBarArea:
        return kAlignLeft;
    case Qt::TopToolBarArea:
        return kAlignTop;
    case Qt::BottomToolBarArea:
        return kAlignBottom;
    default:
        return kAlignRight;
    }
}

// A bar's place on its side: `across` tells its row of bars, counted from the window's edge
// inwards as the rows are added, `along` its order in the row.
struct Place
{
    QToolBar *bar;
    Qt::ToolBarArea area;
    int across;
    int along;
};

Place placeOf(QToolBar *bar, Qt::ToolBarArea area, const QRect &r)
{
    switch (area) {
    case Qt::LeftToolBarArea:
        return {bar, area, r.left(), r.top()};
    case Qt::RightToolBarArea:
        return {bar, area, -r.right(), r.top()};
    case Qt::BottomToolBarArea:
        return {bar, area, -r.bottom(), r.left()};
    default:
        return {bar, area, r.top(), r.left()};
    }
}

// True when a screen shows the middle of `r` (screen coordinates).
bool onAScreen(const QRect &r)
{
    return QGuiApplication::screenAt(r.center()) != nullptr;
}

} // namespace

LayoutToolBars::LayoutToolBars(QToolBar *tools, QToolBar *objects) : m_bars{tools, objects}
{
    for (QToolBar *bar : {tools, objects}) {
        bar->setFloatable(true);
        bar->setAllowedAreas(Qt::AllToolBarAreas);
        bar->hide();
    }
    tools->setObjectName(QString::fromLatin1(kToolBarStates[0]));
    objects->setObjectName(QString::fromLatin1(kToolBarStates[1]));
    for (int i = 0; i < 2; ++i)
        QObject::connect(
            m_bars[i], &QToolBar::topLevelChanged, m_bars[i], [this, i](bool floating) {
                // Docked again (the side may be another one): the side a float is put back at.
                if (!floating && m_frame && m_frame->toolBarArea(m_bars[i]) != Qt::NoToolBarArea)
                    m_lastSide[i] = m_frame->toolBarArea(m_bars[i]);
            });
}

LayoutToolBars::~LayoutToolBars()
{
    for (const QPointer<QToolBar> &bar : m_bars)
        delete bar.data();
}

void LayoutToolBars::dock(QMainWindow &frame, const std::string &programKey)
{
    if (m_frame)
        return;
    m_frame = &frame;
    const CRegProfile profile(RegRoot::CurrentUser, programKey);
    const Qt::ToolBarArea firstSide[2] = {Qt::RightToolBarArea, Qt::LeftToolBarArea};
    std::vector<Place> places;
    std::vector<std::pair<QToolBar *, QRect>> floating;
    for (int i = 0; i < 2; ++i) {
        QToolBar *bar = m_bars[i];
        if (!bar)
            continue;
        Place p{bar, firstSide[i], 0, i};
        if (!programKey.empty())
            if (const auto state = profile.LoadBarState("Print", kToolBarStates[i]))
                if (const auto area = areaOf(state->style)) {
                    const QPoint topLeft(state->left, state->top);
                    const QRect floated(topLeft, QPoint(state->right - 1, state->bottom - 1));
                    // A bar that floated where no screen shows it any more is docked at the side
                    // it was last docked at; one that floats is kept at that side too, for a
                    // drag back.
                    if (!(state->flags & barflag::Floating))
                        p = placeOf(bar, *area,
                                    QRect(topLeft, QPoint(state->right, state->bottom)));
                    else
                        p = {bar, *area, 0, i};
                    if ((state->flags & barflag::Floating) && onAScreen(floated))
                        floating.emplace_back(bar, floated);
                }
        places.push_back(p);
    }
    std::stable_sort(places.begin(), places.end(), [](const Place &a, const Place &b) {
        return std::tie(a.area, a.across, a.along) < std::tie(b.area, b.across, b.along);
    });
    // The row each side ends with: the window's own bars' first, then each bar placed here.
    std::map<Qt::ToolBarArea, int> lastRow;
    for (QToolBar *other : frame.findChildren<QToolBar *>(Qt::FindDirectChildrenOnly)) {
        const Qt::ToolBarArea area = frame.toolBarArea(other);
        if (other == m_bars[0] || other == m_bars[1] || other->isHidden() ||
            area == Qt::NoToolBarArea)
            continue;
        const int row = placeOf(other, area, other->geometry()).across;
        lastRow[area] = lastRow.contains(area) ? std::max(lastRow[area], row) : row;
    }
    for (const Place &p : places) {
        // A bar of another row than the last one of its side starts a row of its own.
        if (const auto it = lastRow.find(p.area); it != lastRow.end() && it->second != p.across)
            frame.addToolBarBreak(p.area);
        lastRow[p.area] = p.across;
        frame.addToolBar(p.area, p.bar);
        p.bar->show();
        m_lastSide[p.bar == m_bars[0] ? 0 : 1] = p.area;
    }
    for (const auto &[bar, r] : floating)
        floatAt(frame, *bar, r);
}

void LayoutToolBars::floatAt(QMainWindow &frame, QToolBar &bar, const QRect &r)
{
    // As Qt leaves a bar dragged off the window: a frameless tool window that keeps its place
    // among the window's bars, so that a drag back docks it.
    if (frame.toolBarArea(&bar) == Qt::NoToolBarArea)
        frame.addToolBar(Qt::TopToolBarArea, &bar);
    bar.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    // Lying as it lay: its buttons in a row when it was wider than high.
    bar.setOrientation(r.width() >= r.height() ? Qt::Horizontal : Qt::Vertical);
    bar.setGeometry(r);
    bar.show();
}

void LayoutToolBars::undock(const std::string &programKey)
{
    if (!m_frame)
        return;
    const CRegProfile profile(RegRoot::CurrentUser, programKey);
    for (int i = 0; i < 2; ++i) {
        QToolBar *bar = m_bars[i];
        if (!bar)
            continue;
        if (!programKey.empty()) {
            // Floating, the bar's place on the screen; docked, its place on the window.
            const QRect r = bar->geometry();
            BarInfo info;
            info.left = r.left();
            info.top = r.top();
            info.right = r.right() + 1;
            info.bottom = r.bottom() + 1;
            info.floating = bar->isFloating();
            info.floatWidth = r.width();
            info.visible = !bar->isHidden();
            info.style = styleOf(lastSide(i));
            profile.SaveBarState("Print", kToolBarStates[i], info,
                                 barpart::PositionAndStyle | barpart::Visibility);
        }
        m_frame->removeToolBar(bar);
        bar->hide();
    }
    m_frame = nullptr;
}

Qt::ToolBarArea LayoutToolBars::lastSide(int i) const
{
    // A floating bar keeps the side it was docked at while the window knows it.
    const Qt::ToolBarArea now = m_frame->toolBarArea(m_bars[i]);
    return m_bars[i]->isFloating() || now == Qt::NoToolBarArea ? m_lastSide[i] : now;
}

void LayoutToolBars::setShown(bool shown)
{
    if (!m_frame)
        return;
    for (const QPointer<QToolBar> &bar : m_bars)
        if (bar)
            bar->setVisible(shown);
}

} // namespace kx::layout::ui
