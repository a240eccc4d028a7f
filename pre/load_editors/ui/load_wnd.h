#pragma once
// CLoadWnd: the load window ("荷重指定"), the fourth step window. One key point or segment is
// selected at a time; the commands lay a point load, a linear load or an arbitrary load on it or
// remove its load. The window paints the model with every load's arrows and, while a load dialog
// is open, its points numbered; while the arbitrary-load dialog is open a click on the segment
// adds a sampling point.

#include "pre/core/refusal.h"
#include "pre/core/ui/sub_wnd.h"
#include "pre/load_editors/load_window_rules.h"
#include "pre/load_editors/ui/load_dlgs.h"
#include "pre/resources/pre_string_ids.h"

#include <QPointer>

class QMenu;

namespace kx::pre::ui {

class CLoadWnd : public CSubWnd
{
    Q_OBJECT
public:
    CLoadWnd(PreFrame *frame, model::ModelStore &store);

    bool CanPick(const model::ObjRef &o) override;
    void OnDraw(QPainter &p, const model::ViewTransform &v, int target) override;
    int OnNotify(int code, int32_t a, int32_t b) override;
    void onModelChanged(int kind) override;
    void onModelReplaced() override;
    bool SaveSettings() override;

    // The right-button menu of the selection, null for an empty selection.
    QMenu *buildContextMenu();
    // The arbitrary-load dialog while it is open.
    CLoadXDlg *arbitraryDialog() const { return m_xDlg; }
    // The correction of typed sampling points the next arbitrary-load dialog starts with.
    int adjustMode() const { return m_adjustMode; }
    loadwnd::State state() const { return m_state; }

protected:
    void OnLClick(Qt::KeyboardModifiers m, QPoint p) override;
    void OnRClick(Qt::KeyboardModifiers m, QPoint p) override;
    // While the arbitrary-load dialog is open a drag selects nothing.
    void OnLDragStart(Qt::KeyboardModifiers m, QPoint p) override;
    void OnLDragMove(Qt::KeyboardModifiers m, QPoint p) override;
    void OnLDragEnd(Qt::KeyboardModifiers m, QPoint p) override;

private:
    void buildCommands();
    void pointLoad();
    void linearLoad();
    void arbitraryLoad();
    void deletePointLoad();
    void deleteSegmentLoad();
    void resetPick();
    void showRefusal(Refusal r);
    // What the commands' rules and handlers read of the selection, the model and the state.
    loadwnd::MenuFacts facts();
    void changeState(loadwnd::Event e) { m_state = loadwnd::nextState(m_state, e); }

    loadwnd::State m_state = loadwnd::State::Idle;
    int m_highlighted = 0;
    int m_adjustMode = 2;
    QPointer<C2DQLoad1Dlg> m_linDlg;
    QPointer<CLoadXDlg> m_xDlg;
    int m_clickedSegment = -1; // the segment hit by the last left click, 0-based
};

} // namespace kx::pre::ui
