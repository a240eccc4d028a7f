#pragma once
// CConfWnd ("確認"): the confirmation window, the last step window, pushed over the workspace with
// its bar by the confirmation command. It shows the whole analysis model at once so that it can be
// checked before an analysis: regions filled by material, the
// generated mesh, and the mesh's element and member outlines shrunk to 80 % so that missing or
// doubled elements show, under the conditions (region boundaries, members with their marks, loads,
// restraints, marked segments and key points); a check of the drawing data marks key points that
// lie on a segment without being one of its ends.

#include "library/ui/bmp_button.h"
#include "library/ui/dlg_bar_ex.h"
#include "pre/core/ui/step_commands.h"
#include "pre/core/ui/sub_wnd.h"
#include "pre/mesh/confirm_commands.h"
#include "pre/mesh/mesh_session.h"

#include <QPointer>
#include <QToolBar>

#include <vector>

namespace kx::pre::ui {

class CConfWnd : public CSubWnd
{
    Q_OBJECT
public:
    CConfWnd(PreFrame *frame, model::ModelStore &store);

    // Display flags.
    static constexpr unsigned kMesh = kx::mesh::confirmflag::Mesh;
    static constexpr unsigned kConditions = kx::mesh::confirmflag::Conditions;
    static constexpr unsigned kCheck = kx::mesh::confirmflag::Check;
    static constexpr unsigned kShrink = kx::mesh::confirmflag::Shrink;
    // The display options, kept with the model.
    unsigned flags() const;
    kx::ui::CBmpButton *button(int id) const;
    const std::vector<kx::mesh::Polyline> &outlines() const { return m_outlines; }
    const std::vector<int> &suspiciousKeyPoints() const { return m_suspicious; }

    // The shrunk outlines of the current mesh (factor 0.8), made at each push.
    void buildOutlines();
    // Key points (0-based) lying on a segment that neither starts nor ends at them.
    void checkDrawingData(const model::ViewTransform &v);
    void toggle(unsigned bit);
    // The back button and the close box: the check mode ends and the frame pops the window.
    void back();

    // Each push takes the mesh as it is now and checks the drawing data again; the bar holds the
    // window's buttons and the frame's print, copy and zoom buttons.
    QToolBar *prepareToPush() override;
    void onPushed() override;
    kx::ui::PopAnswer queryPop() override;

    void OnDraw(QPainter &p, const model::ViewTransform &v, int target) override;
    void onModelChanged(int kind) override;
    void onModelReplaced() override;

protected:
    void closeEvent(QCloseEvent *e) override;
    // The scrolling keys a bar button passes on come to the window: they scroll it as the
    // drawing's own do.
    void keyPressEvent(QKeyEvent *e) override { canvasKey(e); }

private:
    // The bar's buttons show their commands' rules.
    void refreshButtons();

    bool m_checkDone = false;
    std::vector<int> m_suspicious;
    std::vector<kx::mesh::Polyline> m_outlines;
    QPointer<kx::ui::CDlgBarEx> m_bar; // while pushed; the frame deletes it at the pop
    std::vector<StepCommand> m_rows;   // the bar's own commands
};

} // namespace kx::pre::ui
