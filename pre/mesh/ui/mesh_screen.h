#pragma once
// The base of the mesh screens pushed over the step windows (the generation window and the mesh
// view): a drawing area with its own view of the model, at the scale and about the centre of the
// step window that was active (fitted to the model when there is none), zoomed by the frame's zoom
// mode that the bar's zoom buttons arm, scrolled by the keys, showing the pointer's world
// coordinates, and a dialog bar the frame shows with the screen.

#include "library/ui/kx_mdi_frame.h"
#include "model/model_store.h"
#include "pre/core/ui/zoomed_screen.h"
#include "pre/core/window/model_view.h"
#include "pre/mesh/ui/screen_bar.h"
#include "pre/resources/pre_string_ids.h"

#include <QWidget>

namespace kx::pre::ui {

class PreFrame;

class CMeshScreen : public QWidget, public kx::ui::PushedScreen, public ZoomedScreen
{
    Q_OBJECT
public:
    CMeshScreen(PreFrame *frame, model::ModelStore &store, prestr::Id titleId);

    PreFrame *frame() const { return m_frame; }
    model::ModelStore &store() { return m_store; }
    ModelView &view() { return m_view; }
    // The dialog bar; the frame takes it with the screen.
    kx::ui::CDlgBarEx *bar() const { return m_bar; }
    // Pushes the screen with its bar over the step windows.
    void push();
    // Pops it (the back button, Esc, the close box).
    void back();

    void copyDrawing() override;
    QWidget *drawingArea() override { return this; }
    void zoomInAt(QPoint p) override;
    void zoomOutAt(QPoint p) override;
    void zoomToRect(const model::DeviceRect &r) override;
    bool canGoBack() const override { return m_view.canGoBack(); }
    void goBack() override;
    void fitModel();

protected:
    virtual void paintScreen(QPainter &p, const model::ViewTransform &v) = 0;
    // Builds the dialog bar `barId` of `items`, then the frame's copy and zoom pictures.
    void buildBar(int barId, std::vector<ScreenBarItem> items);
    // The back command `id` is the frame's too, so that the key of the screen's table runs it:
    // a key of the frame's table is never bound twice (a second binding would silence both).
    void addBackCommand(int id);

    void paintEvent(QPaintEvent *) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void resizeEvent(QResizeEvent *) override;

private:
    PreFrame *m_frame;
    model::ModelStore &m_store;
    ModelView m_view;
    kx::ui::CDlgBarEx *m_bar = nullptr;
    bool m_fitted = false;
    bool m_viewTaken = false;
};

} // namespace kx::pre::ui
