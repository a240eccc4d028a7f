#pragma once
// The conditions window: the analysis model of the shown step (regions in their material
// patterns, the mesh, restraints and loads, numbers), and the place where the user chooses
// which elements the other result windows show, by clicking regions one by one or all regions
// of a material.

#include "post/views/ui/post_wnd.h"
#include "post/views/window_rules.h"

namespace kx::post::ui {

class CPostCondition : public CPostWnd
{
    Q_OBJECT
public:
    explicit CPostCondition(PostDocument &doc, PostFrameServices &frame = noFrame(),
                            QWidget *parent = nullptr);
    ~CPostCondition() override; // keeps the options

    void SetViewTransform(const PostViewTransform *v) override;
    void Draw(QPainter &p, PostViewTransform &v, int mode) override;

    // DisplayOptions.
    const ConditionOptions &options() const { return m_options; }
    void setOptions(const ConditionOptions &o);
    // DisplayOptions and the selection commands.
    bool OnCommand(int id) override;
    int windowNumber() const override { return WndCondition; }

    // SelectByMaterial / SelectByRegion: every element off, then clicks toggle regions.
    RegionSelection::Mode selectionMode() const { return m_selection; }
    void beginSelection(RegionSelection::Mode mode);
    // A click at a client point: the region under it changes its state. False when none is hit.
    bool clickRegion(QPoint client);
    void selectAll(); // SelectAll
    void decide();    // Decide
    void Abort();     // Abort

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void broadcastRepaint();
    void fillMaterialRegions(class ResultPainter &rp);

    ConditionOptions m_options;
    RegionSelection::Mode m_selection = RegionSelection::None;
};

} // namespace kx::post::ui
