#pragma once
// The base of the pre-processor's model windows: an MDI child holding a canvas that paints the
// model under the window's view, with scroll bars in 32-pixel units, zoom, the history of views,
// the cursor's world coordinates in the status bar and picking into a selection. The view
// arithmetic lives in ModelView; this class turns events into its calls and repaints.

#include "library/ui/kx_mdi_child.h"
#include "library/ui/kx_mdi_frame.h"
#include "model/model_store.h"
#include "pre/core/editor_state.h"
#include "pre/core/window/model_view.h"
#include "pre/resources/pre_string_ids.h"

#include <QWidget>

#include <optional>

class QPainter;
class QScrollBar;
class QToolBar;

namespace kx::pre::ui {

class PreFrame;
class CSubWnd;

// The scroll a key asks of a model drawing: the page keys and the arrows; Home and End go to the
// left and right end, with Ctrl to the top and bottom. None for another key.
struct ScrollKey
{
    bool horizontal;
    int code; // scroll::
};
std::optional<ScrollKey> scrollKey(int key, Qt::KeyboardModifiers modifiers);

// Shows the world point under device point `p` of a drawing viewed by `v` in the frame's two
// coordinate panes, as every model drawing does while the pointer moves over it.
void showCursorCoordinates(PreFrame &frame, const model::ViewTransform &v, QPoint p);

// The painted client area of a model window.
class ModelCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit ModelCanvas(CSubWnd *owner);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    void wheelEvent(QWheelEvent *) override;

private:
    CSubWnd *m_owner; // the window this canvas belongs to
};

// A model window may be pushed over the workspace (the confirmation window): it is kept, hidden,
// when it is popped.
class CSubWnd : public kx::ui::CKXMDIChild, public kx::ui::PushedScreen
{
    Q_OBJECT
public:
    // `titleId`: string id of the title; `accelId`: the window's own key table; `drawWhat`:
    // paint:: bits of the model drawing.
    CSubWnd(PreFrame *frame, model::ModelStore &store, prestr::Id titleId, int accelId,
            unsigned drawWhat);

    ModelView &view() { return m_view; }
    const ModelView &view() const { return m_view; }
    ModelCanvas *canvas() const { return m_canvas; }
    model::ModelStore &store() { return m_store; }
    PreFrame *frame() const { return m_frame; }
    const EditorState &editor() const;
    int GetAccelId() const { return m_accelId; }
    prestr::Id titleId() const { return m_titleId; }

    // ---- hooks of the model windows ----
    virtual void OnDraw(QPainter &p, const model::ViewTransform &v, int target);
    virtual bool CanPick(const model::ObjRef &) { return true; }
    virtual void OnObjectsAdded(const std::vector<model::ObjRef> &) {}
    virtual void OnObjectsRemoved(const std::vector<model::ObjRef> &) {}
    virtual int OnNotify(int code, int32_t a, int32_t b) { return 0; }
    virtual bool SaveSettings() { return true; }
    // The tips of the window's own tool bars follow the frame's (the frame has switched its own).
    virtual void ToggleToolTips(bool /*show*/) {}
    // Readies the window for a push over the workspace and makes the dialog bar it shows there
    // (none without one); the frame deletes the bar at the pop.
    virtual QToolBar *prepareToPush() { return nullptr; }
    kx::ui::PopAnswer queryPop() override { return kx::ui::PopAnswer::HideAndKeep; }

    // ---- messages of the frame ----
    virtual void onModelChanged(int kind);
    virtual void onModelReplaced();

    // ---- view operations ----
    void ZoomAt(int x, int y, float scale);
    void zoomInAt(QPoint p);
    void zoomOutAt(QPoint p);
    void zoomToRect(const model::DeviceRect &r);
    bool CanGoBack() const { return m_view.canGoBack(); }
    void GoBack();
    void SetOrigin(int32_t x, int32_t y);
    // Shows a world range whole (history first); false, nothing changed, when it is unordered.
    bool showRange(const WorldRange &r);
    // Fits the model into the window, now and at each resize until the view is moved.
    void fitModel();
    float GetScale() const { return m_view.transform().scale; }
    void SetScrollRanges();
    // Scroll codes as the scroll bars and keys give them.
    void vScroll(int code, int thumb = 0);
    void hScroll(int code, int thumb = 0);

    void PickAt(unsigned keyFlags, model::DevicePoint p);
    void PickInRect(unsigned keyFlags, const model::DeviceRect &r);
    void ClearSelection();

    // Called by the canvas. The mouse hooks feed the library's gestures; a window that handles
    // the raw mouse itself overrides them.
    virtual void canvasPress(QMouseEvent *e);
    virtual void canvasMove(QMouseEvent *e);
    virtual void canvasRelease(QMouseEvent *e);
    virtual void canvasDoubleClick(QMouseEvent *e);
    void canvasResized(int w, int h);
    void canvasMouseMoved(QPoint p);
    void paintCanvas(QPainter &p);
    void canvasKey(QKeyEvent *e);

    // The rubber band of a selection drag (device rectangle), empty when none.
    QRect selectionBand() const { return m_band; }

protected:
    // The two layers of the plain drawing, for a window that draws its own between them: the
    // model (key points left out of a picture), and on the screen the selection.
    void paintModelLayer(QPainter &p, const model::ViewTransform &v, int target);
    void paintSelectionLayer(QPainter &p, const model::ViewTransform &v);
    void OnLClick(Qt::KeyboardModifiers m, QPoint p) override;
    void OnLDragStart(Qt::KeyboardModifiers m, QPoint p) override;
    void OnLDragMove(Qt::KeyboardModifiers m, QPoint p) override;
    void OnLDragEnd(Qt::KeyboardModifiers m, QPoint p) override;
    void closeEvent(QCloseEvent *e) override;
    bool event(QEvent *e) override;

private:
    void viewMoved(); // repaint, scroll bars, tell the frame
    void syncScrollBars();
    static unsigned keyFlags(Qt::KeyboardModifiers m);

    PreFrame *m_frame; // not owned
    model::ModelStore &m_store;
    prestr::Id m_titleId;
    int m_accelId;
    unsigned m_drawWhat;
    ModelView m_view;
    ModelCanvas *m_canvas;
    QScrollBar *m_h;
    QScrollBar *m_v;
    bool m_fitted = false;
    bool m_fitModelOnResize = false;
    QPoint m_bandStart;
    QRect m_band;
};

} // namespace kx::pre::ui
