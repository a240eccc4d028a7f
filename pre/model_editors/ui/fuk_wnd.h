#pragma once
// CFukWnd: the analysis-region window ("解析域指定"), the second step window of the pre-processor.
// Regions are recognised all at once, around a clicked point or from the segments inside a
// dragged band; selected regions get a material, selected segments become wires or beams. It
// also gives the frame the model's analysis commands (physical model, convergence, materials,
// member sets). Every command is one edit of the model: one change notice, one undo step.

#include "pre/core/ui/sub_wnd.h"
#include "pre/model_editors/region_window_rules.h"
#include "pre/model_editors/vertex_pick.h"

#include <vector>

class QAction;
class QMenu;
class QToolBar;

namespace kx::pre::ui {

class CFukWnd : public CSubWnd
{
    Q_OBJECT
public:
    // Interaction modes: band recognition, selection, recognition by a click inside.
    enum Mode {
        BandMode = regionwnd::mode::Band,
        SelectMode = regionwnd::mode::Select,
        ClickMode = regionwnd::mode::Click
    };

    CFukWnd(PreFrame *frame, model::ModelStore &store);
    ~CFukWnd() override;

    Mode mode() const { return m_mode; }
    QToolBar *toolBar() const { return m_toolBar; }
    std::vector<int> selectedRegions() const;
    std::vector<int> selectedSegments() const;
    // The vertices picked so far for a region by vertices (band mode).
    const std::vector<PickedVertex> &vertices() const { return m_pick.vertices(); }

    void OnDraw(QPainter &p, const model::ViewTransform &v, int target) override;
    void onModelChanged(int kind) override;
    void onModelReplaced() override;
    void ToggleToolTips(bool show) override;

protected:
    void OnLClick(Qt::KeyboardModifiers m, QPoint p) override;
    void OnLDragStart(Qt::KeyboardModifiers m, QPoint p) override;
    void OnLDragMove(Qt::KeyboardModifiers m, QPoint p) override;
    void OnLDragEnd(Qt::KeyboardModifiers m, QPoint p) override;
    void canvasPress(QMouseEvent *e) override;
    void canvasMove(QMouseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void buildCommands();
    void addFrameCommands();
    // Command `id`'s rule asked of the window as it is now.
    std::function<CommandState()> rule(int id);
    void activated(bool active);
    void setMode(Mode m);
    void showContextMenu(QPoint global);
    void report(const std::vector<int> &skippedReasons);

    void vertexClick(Qt::KeyboardModifiers m, QPoint p);
    // The shown region's vertex nearest to a device point (0-based key point), -1 none.
    int nearestShownVertex(QPoint p) const;
    void abortVertices();
    void stepBackVertex();
    // The picked boundary, its vertices' marks and the rubber line to the cursor.
    void paintVertices(QPainter &p, const model::ViewTransform &v) const;

    void recognizeAll();
    void deleteRegions();
    void assignMaterial();
    void assignMember(uint16_t kind);
    void cancelMembers();
    void materialValues();
    void memberSets(bool wires);

    Mode m_mode = SelectMode;
    bool m_active = false;
    QToolBar *m_toolBar = nullptr;
    VertexPick m_pick;
    int m_shownRegion = -1; // click mode: the region whose vertices are shown
    int m_dragCorner = -1;  // its side start being dragged (key point), -1 none
    QPoint m_dragAt;
    QPoint m_rubberEnd; // the cursor the rubber line runs to from the last vertex
    bool m_rubberShown = false;
};

} // namespace kx::pre::ui
