#pragma once
// The overview window of both programs: a small floating window with the whole model of the
// active model window in miniature and a frame over the part that window shows. Dragging the
// frame pans that window: at the overview's edges the miniature scrolls under the frame
// (library/utilities/overview_drag.h), and a release where the drag began changes nothing. A
// program supplies the miniature's fit, its drawing and how its active window takes a new origin.
// It floats above its owner (the frame) as the owner's tool window, and above no other program:
// shown before the owner is on the screen, it follows the owner there (library/ui/after_owner.h).

#include "library/ui/after_owner.h"
#include "library/utilities/overview_drag.h"
#include "library/view/overview_fit.h"

#include <QWidget>

#include <optional>

namespace kx::ui {

class OverviewWindow : public QWidget
{
    Q_OBJECT
public:
    // `rule`: how the program's windows round world points to pixels.
    OverviewWindow(QWidget *owner, view::PixelRule rule);

    bool dragging() const { return m_dragging; }
    // The miniature last fitted; valid only while refit() holds.
    const view::OverviewFit &fitShown() const { return m_fit; }
    // Fits the miniature to the active window anew (not during a drag, which keeps the miniature
    // it began with); false when there is nothing to show.
    bool refit();
    void setVisible(bool visible) override;

protected:
    // The fit for the overview's present size; none without an active window or a model.
    virtual std::optional<view::OverviewFit> computeFit() = 0;
    // The active model window's view; none without one.
    virtual const view::View *activeView() const = 0;
    // Whether the model may be panned at all (the pre-processor's needs key points).
    virtual bool canPan() const { return true; }
    // Draws the model under `miniature` and the frame `frame` over it.
    virtual void paintMiniature(QPainter &p, const view::View &miniature, const QRect &frame) = 0;
    // Gives the active window the origin that puts the dropped frame's corner at its top-left.
    virtual void applyOrigin(view::ScreenPoint origin) = 0;

    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    // Closing only hides it: the frame shows it again.
    void closeEvent(QCloseEvent *) override;

private:
    view::PixelRule m_rule;
    view::OverviewFit m_fit;
    bool m_valid = false;
    bool m_dragging = false;
    OverviewDrag m_drag;
    AfterOwner *m_afterOwner;
};

} // namespace kx::ui
