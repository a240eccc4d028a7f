#pragma once
// The base of the eight result windows: the view transform with fitting, zooming, the ten-step
// zoom history and 32-pixel scrolling; the per-window flag array of the elements (or Gauss points)
// inside the painted area; the paint cycle that runs the window's drawing through a fixed order of
// virtual operations; the scale bar; the menu texts for the analysis type and result mode.
//
// Draw() is the one drawing path: the screen, the clipboard copies (SVG and PNG) and printing all
// call it with their own painter and view.

#include "library/ui/kx_mdi_child.h"
#include "library/view/view_history.h"
#include "post/core/frame_commands.h"
#include "post/core/view_control.h"
#include "post/resources/post_string_ids.h"
#include "post/views/arrow_settings.h"
#include "post/views/ui/frame_services.h"
#include "post/views/ui/post_document.h"
#include "post/views/window_commands.h"

#include <QRect>
#include <QRegion>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

class QAction;
class QMdiArea;
class QMenu;
class QPainter;
class QScrollBar;

namespace kx::post::ui {

class CPostWnd;
class CGridDialog;

// The size a result window opens with in the workspace: three quarters of it each way.
QSize usableResultWndSize(const QMdiArea *area);
// Where a scale bar's text written with `p`'s font starts: at `left`, unless it would run out
// of `client` on the right.
int scaleTextLeft(const QPainter &p, const QString &text, int left, const QRect &client);

// Where a drawing goes: the clip region of the target in client pixels and its kind. A vector
// copy draws everything (it has no clip region of its own).
struct DrawTarget
{
    enum Kind { Screen, Vector, Bitmap, Printer };
    Kind kind = Screen;
    QRegion clip;
};

// The client area of a result window; paints through the window's paint cycle.
class PostCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit PostCanvas(CPostWnd *owner);

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;

private:
    CPostWnd *m_owner;
};

class CPostWnd : public kx::ui::CKXMDIChild
{
    Q_OBJECT
public:
    // `selectsGaussPoints`: the flag array holds four entries per element (principal stresses,
    // values). `titleId` is the window's string id.
    CPostWnd(PostDocument &doc, PostFrameServices &frame, poststr::Id titleId,
             bool selectsGaussPoints = false, QWidget *parent = nullptr);
    ~CPostWnd() override;

    // --- The virtual operations, in their order.
    // Takes `v` as the view and redraws (every settings change ends here).
    virtual void SetViewTransform(const PostViewTransform *v);
    // Draws the window into `p` with view `v`; the base fits a pending view and keeps the font
    // metrics. Overrides call the base first.
    virtual void Draw(QPainter &p, PostViewTransform &v, int mode);
    virtual bool HasScaleBar() const { return false; }
    virtual const float *GetScaleValue() const { return nullptr; }
    virtual void ResetForNewFile();
    virtual bool IsComponentCommand(int /*id*/) const { return false; }
    virtual void DrawScaleBar(QPainter &p, const float *value, const QRect &client);
    virtual void DrawLegend(QPainter & /*p*/, const QPoint * /*origin*/) {}
    virtual int GetLeftMargin() const { return 0; }
    virtual poststr::Id GetStatusTextId() const { return poststr::Empty; }
    virtual QRect GetLegendRect() const { return {}; }
    enum SelectionUnit : int { ElementUnit = 0, GaussPointUnit = 1 };
    virtual int GetSelectionUnit() const { return m_gaussUnit ? GaussPointUnit : ElementUnit; }
    virtual bool IsElementVisible(const DrawTarget &t, int element) const;
    virtual bool IsGaussPointVisible(const DrawTarget &t, int point) const;
    virtual void SelectVisibleElements(const DrawTarget &t);
    virtual void SelectVisibleGaussPoints(const DrawTarget &t);
    virtual void SetAllElementFlags(std::uint8_t value);
    virtual void SetAllGaussFlags(std::uint8_t value);

    // --- Operations of the frame and the other windows.
    PostDocument &document() const { return m_doc; }
    // The services of the frame that shows the window.
    PostFrameServices &frame() const { return m_frame; }
    const PostModel &model() const { return m_doc.model(); }
    PostViewTransform &view() { return m_view; }
    const PostViewTransform &view() const { return m_view; }
    PostCanvas *canvas() const { return m_canvas; }
    poststr::Id titleId() const { return m_titleId; }
    const std::vector<std::uint8_t> &flags() const { return m_flags; }
    // Fit at the next paint or activation (set by the frame at creation and after each load).
    void setFitPending(bool on) { m_fitPending = on; }
    bool fitPending() const { return m_fitPending; }

    // Same origin and scale as another window (linked views); nothing when they are equal.
    void SetZoom(int originX, int originY, float scale);
    bool CanZoomBack() const { return m_history.canGoBack(); }
    void ZoomBack();
    // Zoom requests of the frame's gestures and the window's own keys (client pixels).
    void ZoomInAt(QPoint p);
    void ZoomInRect(const QRect &r);
    void ZoomOutAt(QPoint p);
    void scrollBy(bool horizontal, ScrollRequest r, int thumb = 0);
    const ScrollState &scrollState() const { return m_scroll; }

    // The menu-bar texts of this window for the analysis type and result mode: command id ->
    // text, for the component commands and the principal stress window's item.
    virtual std::vector<std::pair<int, QString>> menuTexts() const;
    // Applies menuTexts to the actions of the frame's menus.
    virtual void RebuildMenu();
    // Commands of the window (magnification, arrow settings, mesh colours, the keyboard's scroll
    // and zoom keys); false when it is not one of them.
    virtual bool OnCommand(int id);
    // Whether the window has command `id` and its enabling and check mark, by the window's
    // table of rules; the frame routes the window commands to the active window and shows their
    // items by this.
    CommandState queryCommand(int id) const;
    // The window's number among the eight (ResultWnd), which names its table of commands.
    virtual int windowNumber() const { return kOtherWindow; }
    // What the window's command rules look at: the model's facts, then the window's own state.
    virtual WindowFacts commandFacts() const;
    // An item of a right-button menu for command `id`: enabled and checked as queryCommand says,
    // routed to OnCommand.
    QAction *addCommandItem(QMenu &menu, int id, const QString &text);
    // Magnification: the magnification through the scale dialog, 0.1 to 99
    // (poststr::ScaleOutOfRange else).
    bool magnify();
    // Notices sent to every window (mode changed, repaint).
    virtual void onNotice(int message);

    // Fits the model to the client area as it is now (after the frame tiles or cascades).
    void refit();
    // Restored from its icon to be shown for the first time while the views are linked: the
    // window takes the origin and scale of `common` (a shown window's view) instead of fitting
    // the model, once it has its size.
    void takeViewOnFirstShow(const PostViewTransform &common) { m_firstView = common; }
    // Where the window's legend lies on its client area, when it is shown.
    virtual std::optional<QPoint> shownLegendOrigin() const { return std::nullopt; }

    // Draws the window as the frame's copies do: whole client area, every element selected,
    // then the scale bar and the legend where the screen shows it. `size` is the picture's
    // size in pixels.
    void renderCopy(QPainter &p, QSize size, DrawTarget::Kind kind);

    // The paint cycle of the client area (called by the canvas).
    void paintClient(QPainter &p, const QRegion &region);
    void clientResized(QSize size);
    void clientMouseMoved(QPoint p);

    // Arrow head settings as the windows read them.
    const ArrowHeadSettings &arrowHead() const { return m_arrowHead; }

protected:
    // After the copy or print of its values has opened the window's table: the copy or the
    // print of `table`, when there is one; false when nothing was copied or printed.
    static bool listCommand(int id, CGridDialog *table);
    // A window restored from its icon that never had a size of its own gets a usable one.
    void giveUsableSize();
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool isMinimizedNow() const;
    // For the windows that draw only the elements selected model-wide: the element is visible
    // and selected.
    bool isSelectedElementVisible(const DrawTarget &t, int element) const;
    // Fits the view when its scale is -1.
    void fitIfPending(PostViewTransform &v) const;
    void afterViewChange();
    // The picture moved by (dx, dy) pixels with the scroll bars.
    virtual void scrolled(int /*dx*/, int /*dy*/) {}
    void storeExtents();
    void updateScrollBars();
    void scrollScaleBar(int dx, int dy);

private:
    // The common view taken for the client's present size; false without one (or a model).
    bool applyFirstView();
    // Every flag of the window's unit on; the flags of what `t` shows.
    void selectEverything();
    void selectVisible(const DrawTarget &t);

    PostDocument &m_doc;
    PostFrameServices &m_frame;
    poststr::Id m_titleId;
    bool m_gaussUnit;
    bool m_fitPending = false;
    std::optional<PostViewTransform> m_firstView;
    bool m_flagsStale = false;
    std::vector<std::uint8_t> m_flags;
    PostViewTransform m_view;
    ScrollState m_scroll;
    QRect m_scaleBarRect;
    ArrowHeadSettings m_arrowHead;
    int m_textHeight = 12, m_textWidth = 6;
    view::ViewHistory m_history;
    PostCanvas *m_canvas = nullptr;
    QScrollBar *m_hBar = nullptr, *m_vBar = nullptr;
    bool m_settingBars = false;
};

} // namespace kx::post::ui
