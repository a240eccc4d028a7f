/*
 * Connects the pre-processor's frame to the shared page layout screen. The print command makes a
 * host and a screen, ties the host's life to the screen and pushes the screen on the frame; the
 * screen then reaches the store and the step windows through the host. Pictures start from a view
 * fitted to the model's extent, and a guarded pointer to the shown screen keeps a second layout
 * from opening.
 */
#include "pre/page_layout/ui/pre_page_layout.h"
#include "pre/page_layout/ui/install.h"

#include "library/layout/ui/page_layout_screen.h"
#include "library/settings/pre_processor_settings.h"
#include "library/ui/path_text.h"
#include "library/ui/ui_text.h"
#include "pre/core/ui/editor_areas.h"
#include "pre/core/ui/pre_frame.h"
#include "pre/core/ui/sub_wnd.h"
#include "pre/core/window/model_view.h"
#include "pre/resources/pre_string_ids.h"

#include <QAction>
#include <QIcon>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace kx::pre::ui {

namespace {

using layout::LayoutRect;
using layout::PictureView;

constexpr std::int32_t kPictureMargin = 10;

model::ViewTransform toTransform(const PictureView &v)
{
    model::ViewTransform t;
    // Assigns only the View part, through a reference to the base; the grid values follow one by
    // one, as PictureView packs them in one array.
    static_cast<view::View &>(t) = v.base;
    t.grid1[0] = v.grid[0];
    t.grid1[1] = v.grid[1];
    t.grid2[0] = v.grid[2];
    t.grid2[1] = v.grid[3];
    t.gridSpacingX = v.grid[4];
    t.gridSpacingY = v.grid[5];
    t.gridFlag = v.gridFlag;
    return t;
}

// Answers the screen from the frame, asking for the store anew at each call. Being a QObject lets
// the screen own it as a child.
class PreLayoutHost : public QObject, public layout::ui::LayoutHost
{
public:
    explicit PreLayoutHost(PreFrame &frame) : m_frame(frame) {}

    Bytes &pageDocument() override { return m_frame.store().fileAccess().Doc.pageDocument; }
    void layoutChanged() override
    {
        // The layout only: the model itself is unchanged and takes no undo snapshot.
        model::EditScope edit(m_frame.store());
        edit.changed(model::ChangeKind::PageLayout);
    }
    int pictureWindowCount() const override { return kStepWindowCount; }
    QString pictureWindowName(int index) const override
    {
        // The order must match GetStepWnd and the icons below: index 3 is the loads window in all
        // three.
        static const QString names[kStepWindowCount] = {
            kx::ui::text(prestr::DrawCaption),          kx::ui::text(prestr::RegionsWindowName),
            kx::ui::text(prestr::RestraintsWindowName), kx::ui::text(prestr::LoadsWindowName),
            kx::ui::text(prestr::DivisionsWindowName),  kx::ui::text(prestr::ConfirmTitle)};
        return names[std::clamp(index, 0, kStepWindowCount - 1)];
    }
    // A step window's picture tool shows the picture of its step on the main tool bar.
    QIcon pictureWindowIcon(int index) const override
    {
        static const char *const icons[kStepWindowCount] = {"draw",  "regions",   "restraints",
                                                            "loads", "divisions", "confirm"};
        return QIcon(QStringLiteral(":/pre/icons/%1.svg")
                         .arg(QLatin1String(icons[std::clamp(index, 0, kStepWindowCount - 1)])));
    }
    PictureView fitPicture(int, const LayoutRect &frame, std::int32_t w, std::int32_t h) override
    {
        return fitModelPicture(m_frame.store().data(), frame, w, h);
    }
    void drawPicture(QPainter &p, int index, const PictureView &v, const LayoutRect &,
                     layout::ui::DrawTarget target) override
    {
        // An unknown index draws nothing here, whereas the name and icon clamp it to the nearest
        // valid one.
        if (index < 0 || index >= kStepWindowCount)
            return;
        m_frame.GetStepWnd(index)->OnDraw(p, toTransform(v), static_cast<int>(target));
    }
    std::string settingsKey() const override { return PreProcessorKey; }
    void dockBars(layout::ui::LayoutToolBars &bars) override
    {
        m_frame.dockLayoutBars(bars, settingsKey());
    }
    bool popScreen() override
    {
        m_frame.popScreen();
        return true;
    }
    QString modelPath() const override { return kx::ui::pathText(m_frame.store().doc().path); }

private:
    PreFrame &m_frame;
};

// The layout shown now, if any.
QPointer<layout::ui::PageLayoutScreen> &shownLayout()
{
    // QPointer turns null when the screen is deleted, so the print command becomes available again
    // without a reset.
    static QPointer<layout::ui::PageLayoutScreen> shown;
    return shown;
}

// Over the workspace, or over a screen pushed over it (the confirmation window, whose bar holds
// the print button, or the generation screen, whose keys do); never over another layout.
bool mayEnterPageLayout()
{
    return !shownLayout();
}

} // namespace

PictureView fitModelPicture(const model::ModelData &store, const LayoutRect &frame,
                            std::int32_t printableWidth, std::int32_t printableHeight)
{
    PictureView v;
    v.base.height = std::int16_t(printableHeight);
    v.base.width = std::int16_t(printableWidth);
    v.base.scale = 1.0f;
    v.base.originX = frame.left;
    // The view's y runs up and the page's down: page y = height - originY - y * scale. With height
    // 900 and a frame bottom of 150 the origin is 750, which puts model y = 0 on the frame's
    // bottom edge.
    v.base.originY = v.base.height - frame.bottom;
    model::FPoint min, max;
    if (!ModelExtent(store, min, max))
        return v;
    // A model without width or height (one point, one straight line) counts as 1 unit across.
    const float w = max.x > min.x ? max.x - min.x : 1.0f, h = max.y > min.y ? max.y - min.y : 1.0f;
    // A frame of 20 units or less would leave nothing between the margins; 1 keeps the scale
    // positive.
    const float aw = float(std::max(1, frame.width() - 2 * kPictureMargin));
    const float ah = float(std::max(1, frame.height() - 2 * kPictureMargin));
    // The smaller scale fits both ways: a 20 x 10 model in a 200 x 150 frame gets min(180 / 20,
    // 130 / 10) = 9.
    const float s = std::min(aw / w, ah / h);
    // The negated test also catches NaN; the view with scale 1 set above is returned then.
    if (!(s > 0.0f) || !std::isfinite(s))
        return v;
    const float cx = (min.x + max.x) / 2, cy = (min.y + max.y) / 2;
    v.base.scale = s;
    // Centres the model: for a frame from x = 100 to 300, cx = 10 and s = 9 the origin is 200 - 90
    // = 110.
    v.base.originX = view::clampOrigin(std::trunc((frame.left + frame.right) / 2.0 - cx * s));
    v.base.originY = view::clampOrigin(
        std::trunc(v.base.height - (frame.top + frame.bottom) / 2.0 - double(cy) * s));
    return v;
}

layout::ui::PageLayoutScreen *enterPageLayout(PreFrame &frame)
{
    if (!mayEnterPageLayout())
        return nullptr;
    // The screen's constructor takes the host, so the host is made first and parented afterwards.
    // QObject deletes children after the derived destructor has run, so the host is still there
    // while the screen is torn down.
    auto *host = new PreLayoutHost(frame);
    auto *screen = new layout::ui::PageLayoutScreen(*host);
    host->setParent(screen); // goes with the screen
    shownLayout() = screen;
    frame.pushScreen(screen, screen->createBar());
    return screen;
}

void installPageLayout(EditorAreas &areas)
{
    // The command's callbacks keep a reference to the frame, so they must not run once it is gone.
    areas.whenFrameBuilt([](PreFrame &frame) {
        QAction *print = frame.addCommand(
            kPrintCommand, [&frame] { enterPageLayout(frame); },
            [] { return CommandState::enabledIf(mayEnterPageLayout()); });
        print->setText(kx::ui::text(prestr::PrintItem));
        print->setStatusTip(kx::ui::text(prestr::PrintPrompt).section('\n', 0, 0));
        print->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
        print->setIcon(QIcon(QStringLiteral(":/pre/icons/print.svg")));
        frame.placePrintCommand(print);
        frame.updateCommands();
    });
}

} // namespace kx::pre::ui
