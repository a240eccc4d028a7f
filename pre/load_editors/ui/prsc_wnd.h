#pragma once
// CPrscWnd: the boundary-condition window ("拘束指定"), the third step window. The user selects
// key points and segments and restrains them: point and surface restraints with prescribed
// displacements, pin connections of beams, the automatic restraint of the outer sides and the
// release of all of these. The window paints the model with every restraint mark and pin.

#include "pre/core/ui/sub_wnd.h"
#include "pre/load_editors/restraint_commands.h"
#include "pre/load_editors/restraint_rules.h"

class QMenu;

namespace kx::pre::ui {

class CPrscWnd : public CSubWnd
{
    Q_OBJECT
public:
    CPrscWnd(PreFrame *frame, model::ModelStore &store);

    bool CanPick(const model::ObjRef &o) override;
    void OnDraw(QPainter &p, const model::ViewTransform &v, int target) override;
    int OnNotify(int code, int32_t a, int32_t b) override;
    void onModelChanged(int kind) override;
    void onModelReplaced() override;

    // The right-button menu the selection gets (built anew each time).
    QMenu *buildContextMenu();

protected:
    void OnRClick(Qt::KeyboardModifiers m, QPoint p) override;

private:
    void buildCommands();
    void setPointRestraint(int code);
    void setSurfaceRestraint(int code);
    void pinConnection();
    void release();
    void autoRestraint();
    // Runs one store operation as one command and shows its refusal.
    void apply(const std::function<conditions::Result(model::ModelData &)> &op);
    void resetEndLabels();

    int m_editedSegment = -1;
    int m_highlightedEnd = -1;
};

} // namespace kx::pre::ui
