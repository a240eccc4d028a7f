#pragma once
// The overview: a small floating window with the whole model and a rectangle marking what the
// active model window shows. Dragging the rectangle moves that window's view.

#include "library/utilities/overview_drag.h"
#include "pre/core/editor_state.h"
#include "pre/core/model_store.h"
#include "pre/core/view_transform.h"

#include <QWidget>

namespace kx::pre::ui {

class CPreMainWnd;
class CSubWnd;

// The overview's fit of the model into its client area (pure arithmetic).
struct OverviewFit
{
    FPoint min, max; // world extent shown
    int areaWidth = 0, areaHeight = 0;
    int leftMargin = 15, bottomMargin = 15;
    float ratio = 1.0f; // overview pixels per pixel of the model window
    int extentWidth = 0, extentHeight = 0;
    ViewTransform view; // the overview's own transform
    QRect range;        // the visible range of the model window
};

// `active`: the active model window's view; `clientW`, `clientH`: the overview's client size.
OverviewFit fitOverview(const ModelData &store, const ViewTransform &active, int clientW,
                        int clientH);

class CTotalView : public QWidget
{
    Q_OBJECT
public:
    CTotalView(CPreMainWnd *frame, ModelStore &store);

    // A change or view notice: repaint.
    void refresh();
    int refreshCount() const { return m_refreshes; }
    const OverviewFit &fit() const { return m_fit; }
    bool dragging() const { return m_dragging; }

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void closeEvent(QCloseEvent *) override;

private:
    void applyRange(QPoint topLeft);

    CPreMainWnd *m_frame; // not owned
    ModelStore &m_store;
    OverviewFit m_fit;
    bool m_dragging = false;
    OverviewDrag m_drag;
    int m_refreshes = 0;
};

} // namespace kx::pre::ui
