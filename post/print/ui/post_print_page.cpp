#include "post/print/ui/post_print_page.h"

#include "library/layout/ui/layout_tool_bars.h"
#include "library/layout/ui/page_layout_screen.h"
#include "library/ui/path_text.h"
#include "library/ui/ui_text.h"
#include "post/core/post_settings.h"
#include "post/core/view_geometry.h"
#include "post/frame/ui/mdi_post_frame.h"
#include "post/resources/post_string_ids.h"
#include "post/views/ui/post_value.h"
#include "post/views/ui/post_wnd.h"
#include "post/views/ui/total_view.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPainter>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>

namespace kx::post::ui {

namespace {

using layout::LayoutRect;
using layout::PictureView;

// The stored view record: the shared view, the model's extents, then bytes the result windows
// do not use (kept as read).
PostViewTransform toTransform(const PictureView &v)
{
    PostViewTransform t;
    static_cast<view::View &>(t) = v.base;
    t.xMin = v.grid[0];
    t.yMin = v.grid[1];
    t.xMax = v.grid[2];
    t.yMax = v.grid[3];
    return t;
}

PictureView fromTransform(const PostViewTransform &t)
{
    PictureView v;
    v.base = t;
    v.grid[0] = t.xMin;
    v.grid[1] = t.yMin;
    v.grid[2] = t.xMax;
    v.grid[3] = t.yMax;
    v.grid[4] = v.grid[5] = 0.0f;
    return v;
}

class PostPrintHost : public QObject, public layout::ui::LayoutHost
{
public:
    explicit PostPrintHost(CMDIPostFrame &frame) : m_frame(frame) {}

    Bytes &pageDocument() override { return m_frame.docStore().image(); }
    // The print work is written by its own save command; nothing else follows a change.
    void layoutChanged() override {}
    layout::PictureForm pictureForm() const override { return layout::PictureForm::Result; }
    int pictureWindowCount() const override { return ResultWndCount; }
    QString pictureWindowName(int index) const override
    {
        static const QString names[] = {
            kx::ui::text(poststr::DeformationTitle), kx::ui::text(poststr::PrincipalTitle),
            kx::ui::text(poststr::ContourTitle),     kx::ui::text(poststr::ColourTitle),
            kx::ui::text(poststr::SectionTitle),     kx::ui::text(poststr::AxisLineTitle),
            kx::ui::text(poststr::ValuesTitle),      kx::ui::text(poststr::ConditionsTitle)};
        return names[std::clamp(index, 0, ResultWndCount - 1)];
    }
    PictureView fitPicture(int, const LayoutRect &frame, std::int32_t w, std::int32_t h) override
    {
        PostViewTransform t;
        t.width = w;
        t.height = h;
        t.scale = 1.0f;
        if (const auto e = GetModelExtents(m_frame.document().model())) {
            t.xMin = float(e->xMin);
            t.yMin = float(e->yMin);
            t.xMax = float(e->xMax);
            t.yMax = float(e->yMax);
            // The view counts y from the bottom of the page.
            fitToRect(t, *e, {frame.left, h - frame.bottom, frame.right, h - frame.top});
        }
        if (!(t.scale > 0.0f))
            t.scale = 1.0f;
        return fromTransform(t);
    }
    void drawPicture(QPainter &p, int index, const PictureView &v, const LayoutRect &frame,
                     layout::ui::DrawTarget target) override
    {
        CPostWnd *w = m_frame.GetResultWnd(index);
        if (!w || !m_frame.document().isLoaded())
            return;
        PostViewTransform t = toTransform(v);
        // Every element counts on the page; the window finds its own again at its next paint.
        w->SetAllElementFlags(1);
        w->SetAllGaussFlags(1);
        p.save();
        p.setFont(m_frame.document().numericFont());
        w->Draw(p, t, static_cast<int>(target));
        p.restore();
        // The scale as the window writes it, in the bottom right of what shows of the picture:
        // a picture dragged past the printable edge keeps its value whole on the paper.
        QRect shown(frame.left, frame.top, frame.width(), frame.height());
        if (p.hasClipping())
            shown &= p.clipBoundingRect().toRect();
        w->DrawScaleBar(p, w->GetScaleValue(), shown);
        w->canvas()->update();
    }
    std::vector<int> legendWindows() const override { return {WndConter, WndColor}; }
    // The window's legend in page units: its pixels at the page's 100 % (a pixel of the page
    // on screen is not a unit of the page).
    LayoutRect legendRect(int index) const override
    {
        const CPostWnd *w = m_frame.GetResultWnd(index);
        const QRect r = w ? w->GetLegendRect() : QRect();
        if (r.isEmpty())
            return LayoutHost::legendRect(index);
        const layout::LayoutMapping fullSize;
        return {0, 0, fullSize.lengthToLayout(r.width()), fullSize.lengthToLayout(r.height())};
    }
    void drawLegend(QPainter &p, int index, const LayoutRect &frame) override
    {
        CPostWnd *w = m_frame.GetResultWnd(index);
        if (!w || !m_frame.document().isLoaded())
            return;
        // On white: a legend with no room beside its picture may stand over it.
        p.fillRect(QRect(frame.left, frame.top, frame.width(), frame.height()), Qt::white);
        // The window draws its legend in its pixels, made page units as legendRect() made them.
        p.save();
        p.translate(frame.left, frame.top);
        const double unitsPerPixel = 1.0 / layout::LayoutMapping().pixelsPerUnit();
        p.scale(unitsPerPixel, unitsPerPixel);
        const QPoint origin(0, 0);
        w->DrawLegend(p, &origin);
        p.restore();
    }
    TextSource textSource() const override
    {
        return {kPasteValuesCommand, kx::ui::text(poststr::PasteValuesMenu), kValueListTool,
                kx::ui::text(poststr::ValueListTool)};
    }
    // The values window's copy fills the clipboard; what it then holds is the list.
    QString sourceText() override
    {
        auto *values = dynamic_cast<CPostValue *>(m_frame.GetResultWnd(WndValue));
        const QMimeData *held = nullptr;
        if (values && values->copyValues())
            held = QApplication::clipboard()->mimeData();
        if (!held || !held->hasText() || held->text().isEmpty()) {
            m_frame.statusBar()->showMessage(kx::ui::text(poststr::NoValuesListed));
            return {};
        }
        return held->text();
    }
    // A legend has no menu; a picture's and a text box's offer neither copy nor cut, and a
    // picture's ends with 削除.
    std::vector<int> contextMenu(const layout::PageObject &o,
                                 std::vector<int> standard) const override
    {
        if (layout::isLegend(&o))
            return {};
        if (dynamic_cast<const layout::PictureObject *>(&o) != nullptr) {
            std::erase_if(standard, [](int id) {
                return id == layout::lcmd::Copy || id == layout::lcmd::Cut ||
                       id == layout::lcmd::Delete;
            });
            standard.insert(standard.end(), {0, layout::lcmd::Delete});
        } else if (dynamic_cast<const layout::TextObject *>(&o) != nullptr) {
            std::erase_if(standard, [](int id) {
                return id == layout::lcmd::Copy || id == layout::lcmd::Cut;
            });
        }
        return standard;
    }
    QString rangeMessageCaption() const override
    {
        return kx::ui::text(poststr::PrintRangeCaption);
    }
    std::string settingsKey() const override { return PostProcessorKey; }
    void dockBars(layout::ui::LayoutToolBars &bars) override { bars.dock(m_frame, settingsKey()); }
    bool popScreen() override
    {
        m_frame.PopModalScreen();
        return true;
    }
    QString modelPath() const override { return kx::ui::pathText(m_frame.currentPath()); }

private:
    CMDIPostFrame &m_frame;
};

} // namespace

layout::ui::PageLayoutScreen *enterPrintPage(CMDIPostFrame &frame)
{
    if (frame.pushedCount() > 0)
        return nullptr;
    auto *host = new PostPrintHost(frame);
    auto *screen = new layout::ui::PageLayoutScreen(*host);
    host->setParent(screen); // goes with the screen
    frame.PushModalScreen(screen, screen->createBar());
    // The overview belongs to the result windows: it rests while the page is up.
    if (QWidget *overview = frame.overview(); overview && overview->isVisible()) {
        overview->hide();
        QObject::connect(screen, &QObject::destroyed, overview, [overview] { overview->show(); });
    }
    return screen;
}

void installPrintPage(CMDIPostFrame &frame)
{
    frame.printPage = [&frame] { enterPrintPage(frame); };
    frame.updateCommands();
}

} // namespace kx::post::ui
