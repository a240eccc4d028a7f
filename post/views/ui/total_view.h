#pragma once
// The overview window: the whole model of the active result window in miniature with a frame
// over the part the window shows; dragging the frame pans that window. It follows the frame's
// debounced notices (model changed, file opened, view changed, window activated).

#include "library/utilities/overview_drag.h"
#include "post/core/view_control.h"

#include <QPoint>
#include <QWidget>

namespace kx::post::ui {

class PostDocument;
class CPostWnd;

class CTotalView : public QWidget
{
    Q_OBJECT
public:
    CTotalView(PostDocument &doc, QWidget *owner);

    // A notice of the frame (0x7E8, 0x7E9, 0x7EE, 0x7EF): recompute and repaint.
    void notice(int message);
    int notices() const { return m_notices; }
    const OverviewLayout &layout() const { return m_layout; }
    // False when there is nothing to show (no model, no active result window).
    bool recompute();
    bool dragging() const { return m_dragging; }

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    PostDocument &m_doc;
    OverviewLayout m_layout;
    bool m_valid = false;
    int m_notices = 0;
    bool m_dragging = false;
    OverviewDrag m_drag;
};

} // namespace kx::post::ui
