// The analysis-region window's commands, its menu and tool bar, and the model's analysis settings
// it adds to the frame.
#include "pre/model_editors/ui/fuk_wnd.h"

#include "pre/core/ui/pre_frame.h"
#include "pre/core/ui/step_commands.h"
#include "pre/core/ui/window_popup.h"
#include "pre/model_editors/ui/settings_dialogs.h"
#include "pre/resources/pre_string_ids.h"

#include <QToolBar>

namespace kx::pre::ui {

using namespace fukcmd;

// Looks the rule up once, when the command is made, and weighs it anew on each call against the
// mode, picked vertices, selection and set counts of that moment. The function captures this, so
// it must not be called after the window is gone.
std::function<CommandState()> CFukWnd::rule(int id)
{
    return [this, r = regionwnd::regionRuleOf(id)] {
        const model::ModelData &d = store().data();
        return regionwnd::regionRuleState(r, {m_mode, m_pick.vertices().size(),
                                              selectedRegions().size(), selectedSegments().size(),
                                              d.wireSetCount, d.beamSetCount});
    };
}

// A row ties an id to its menu, text, action and rule. The context menu and the canvas keys reach
// these commands by the same ids, so a row taken out here must go there too.
void CFukWnd::buildCommands()
{
    constexpr const char *kMenu = "regionMenu";
    StepCommandTable table;
    table.popup = kMenu;
    table.popupTitle = prestr::RegionMenuTitle;
    table.rows = {
        {Select, kMenu, prestr::RegionSelectMenu, [this] { setMode(SelectMode); }, rule(Select)},
        // Given while vertices are picked, it leaves the method for the selection.
        {MethodBand, kMenu, prestr::RegionByDragMenu,
         [this] {
             // With vertices picked in band mode, the command switches to select mode, and setMode
             // drops the vertices. With none picked, or from another mode, it enters band mode.
             setMode(m_mode == BandMode && !m_pick.vertices().empty() ? SelectMode : BandMode);
         },
         rule(MethodBand)},
        {ClickInside, kMenu, prestr::RegionByClickMenu, [this] { setMode(ClickMode); },
         rule(ClickInside)},
        {RecognizeAll, kMenu, prestr::RecognizeAllRegionsMenu, [this] { recognizeAll(); },
         rule(RecognizeAll)},
        separatorIn(kMenu),
        {AssignMaterial, kMenu, prestr::AssignRegionMaterialMenu, [this] { assignMaterial(); },
         rule(AssignMaterial)},
        {DeleteRegions, kMenu, prestr::DeleteRegionsMenu, [this] { deleteRegions(); },
         rule(DeleteRegions)},
        separatorIn(kMenu),
        {Wire, kMenu, prestr::AssignWireMenu, [this] { assignMember(model::segflag::Wire); },
         rule(Wire)},
        {Beam, kMenu, prestr::AssignBeamMenu, [this] { assignMember(model::segflag::Beam); },
         rule(Beam)},
        {CancelMembers, kMenu, prestr::CancelMembersMenu, [this] { cancelMembers(); },
         rule(CancelMembers)},
        separatorIn(kMenu),
        {StepBack, kMenu, prestr::RegionStepBackMenu, [this] { stepBackVertex(); }, rule(StepBack)},
        {Abort, kMenu, prestr::AbortItem,
         [this] {
             // Abort empties what has been collected but keeps the mode. When vertices are dropped
             // in band mode, abortVertices sets the first-point prompt itself, so only select
             // mode's prompt is set here.
             ClearSelection();
             abortVertices();
             // The region a click showed goes with the selection, its corner marks with it.
             if (m_shownRegion >= 0) {
                 m_shownRegion = -1;
                 m_dragCorner = -1;
                 canvas()->update();
             }
             if (m_mode == SelectMode)
                 frame()->SetPrompt(prestr::SelectRegionOrSegmentPrompt);
         },
         rule(Abort)},
    };
    table.toolBars.push_back({"regionToolBar",
                              prestr::RegionsTitle,
                              {Select, MethodBand, ClickInside, 0, RecognizeAll}});
    // The table asks for one tool bar, so front() is that one. Until this line m_toolBar is null,
    // which ToggleToolTips allows for.
    m_toolBar = installStepCommands(this, table).toolBars.front();
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
}

// The model's analysis settings: frame commands, always available, in the analysis menu.
void CFukWnd::addFrameCommands()
{
    // These rows go to the frame's analysis menu, not to the window's own. The dialogs are handed
    // the store itself, so no EditScope is opened around them here.
    const std::vector<StepCommand> rows = {
        {PhysicalModel, kAnalysisMenu, prestr::PhysicalModelMenu,
         [this] {
             CPhysModel dlg(window(), store());
             if (dlg.exec() == QDialog::Accepted)
                 frame()->UpdateModelStatusBar();
         },
         rule(PhysicalModel)},
        {Convergence, kAnalysisMenu, prestr::ConvergenceMenu,
         [this] {
             CConverg dlg(window(), store());
             dlg.exec();
         },
         rule(Convergence)},
        {MaterialValues, kAnalysisMenu, prestr::MaterialValuesMenu, [this] { materialValues(); },
         rule(MaterialValues)},
        {WireSets, kAnalysisMenu, prestr::WireSetsMenu, [this] { memberSets(true); },
         rule(WireSets)},
        {BeamSets, kAnalysisMenu, prestr::BeamSetsMenu, [this] { memberSets(false); },
         rule(BeamSets)},
    };
    // The commands are added before placeAtMenuHead names them by id; a 0 in its list parts the
    // groups.
    addStepCommands(this, rows);
    // At the head of the analysis menu, grouped as the menu resource has them.
    frame()->placeAtMenuHead(
        kAnalysisMenu, {PhysicalModel, Convergence, 0, MaterialValues, WireSets, BeamSets, 0});
}

} // namespace kx::pre::ui
