#pragma once
// The overview window: the whole model of the active result window in miniature with a frame
// over the part the window shows; dragging the frame pans that window (the library's overview
// window). It follows the frame's debounced notices (model changed, file opened, view changed,
// window activated).

#include "library/ui/overview_window.h"
#include "post/core/view_control.h"

namespace kx::post::ui {

class PostDocument;
class PostFrameServices;
class CPostWnd;

class CTotalView : public kx::ui::OverviewWindow
{
    Q_OBJECT
public:
    CTotalView(PostDocument &doc, PostFrameServices &frame, QWidget *owner);

    // A notice of the frame (0x7E8, 0x7E9, 0x7EE, 0x7EF): recompute and repaint.
    void notice(int message);
    int notices() const { return m_notices; }
    const OverviewLayout &layout() const { return fitShown(); }
    // False when there is nothing to show (no model, no active result window).
    bool recompute() { return refit(); }

protected:
    std::optional<view::OverviewFit> computeFit() override;
    const view::View *activeView() const override;
    void paintMiniature(QPainter &p, const view::View &miniature, const QRect &frame) override;
    void applyOrigin(view::ScreenPoint origin) override;

private:
    PostDocument &m_doc;
    PostFrameServices &m_frame;
    int m_notices = 0;
};

} // namespace kx::post::ui
