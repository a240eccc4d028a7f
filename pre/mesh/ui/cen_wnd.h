#pragma once
// CCenWnd ("調整指定"): the division window, the fifth step window. Every segment that bounds a
// region or is a member carries a label with its division count; a click or a rubber band selects
// labels, the division-count dialog sets the counts of the selection (absolutely or relatively),
// a label dragged along its segment moves the division centre within the segment's middle third,
// and the overall level changes the counts of the whole model. After a generation that failed the
// 3:1 density test the window fills the offending region and says so once.

#include "pre/core/ui/drag_bitmap.h"
#include "pre/core/ui/sub_wnd.h"
#include "pre/mesh/division_commands.h"
#include "pre/mesh/division_labels.h"

#include <QPixmap>

#include <vector>

class QAction;

namespace kx::pre::ui {

class CCenWnd : public CSubWnd
{
    Q_OBJECT
public:
    CCenWnd(PreFrame *frame, model::ModelStore &store);

    // Command ids of the window.
    static constexpr int kSetCount = kx::mesh::divcmd::SetCount;
    static constexpr int kOverallLevel = kx::mesh::divcmd::OverallLevel;

    const kx::mesh::DivisionSelection &selection() const { return m_selection; }
    kx::mesh::LabelBox labelBox() const;
    int highlightedRegion() const { return m_highlight; }

    void setDivisionCount();
    void overallLevel();
    void clearDivisionSelection();

    void OnDraw(QPainter &p, const model::ViewTransform &v, int target) override;
    int OnNotify(int code, int32_t a, int32_t b) override;
    void onModelChanged(int kind) override;
    void onModelReplaced() override;

protected:
    void OnLClick(Qt::KeyboardModifiers m, QPoint p) override;
    void OnLDragStart(Qt::KeyboardModifiers m, QPoint p) override;
    void OnLDragMove(Qt::KeyboardModifiers m, QPoint p) override;
    void OnLDragEnd(Qt::KeyboardModifiers m, QPoint p) override;
    void OnRClick(Qt::KeyboardModifiers m, QPoint p) override;
    void canvasDoubleClick(QMouseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    enum class Drag { None, Band, Centre };
    void buildCommands();
    // The window has become the active one.
    void activated();
    void refusedLocked();
    int pickedLabel(QPoint p) const;
    void drawLabel(QPainter &p, QPoint centre, int count, const QColor &fill) const;
    // The label as the picture that the drag moves; `corner` gets its upper-left offset from the
    // label's centre.
    QPixmap labelPicture(int count, const QColor &fill, QPoint &corner) const;
    int runDialog(QDialog &dlg);

    kx::mesh::DivisionSelection m_selection;
    Drag m_drag = Drag::None;
    int m_picked = 0;          // 1-based segment of the current gesture, 0 none
    QPoint m_dragStart;        // the dragged label's device point at the start
    QPoint m_dragAt;           // and now
    QPoint m_markCorner;       // the dragged picture's corner relative to the label's centre
    CDragBitmap m_mark;        // the dragged label over the window's drawing
    model::FPoint m_dragPoint; // the world point it stands for
    QRect m_band;              // the rubber band, empty when none
    int m_highlight = 0;       // 1-based region of a failed density test, 0 none
    bool m_densityMessage = false;
    bool m_lastRelative = false;
};

} // namespace kx::pre::ui
