#pragma once
// The overview: a small floating window with the whole model and a rectangle marking what the
// active model window shows. Dragging the rectangle moves that window's view.

#include "library/utilities/overview_drag.h"
#include "library/view/overview_fit.h"
#include "model/model_store.h"
#include "model/view_transform.h"
#include "pre/core/editor_state.h"

#include <QWidget>

namespace kx::pre::ui {

class CPreMainWnd;
class CSubWnd;

class CTotalView : public QWidget
{
    Q_OBJECT
public:
    CTotalView(CPreMainWnd *frame, ModelStore &store);

    // A change or view notice: repaint.
    void refresh();
    int refreshCount() const { return m_refreshes; }
    const view::OverviewFit &fit() const { return m_fit; }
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
    view::OverviewFit m_fit;
    bool m_dragging = false;
    OverviewDrag m_drag;
    int m_refreshes = 0;
};

} // namespace kx::pre::ui
