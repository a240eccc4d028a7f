// The analysis-region window's commands, its menu and tool bar, and the model's analysis settings
// it adds to the frame.
#include "pre/model_editors/ui/fuk_wnd.h"

#include "library/strings/string_table.h"
#include "library/ui/ui_text.h"
#include "pre/core/ui/pre_main_wnd.h"
#include "pre/core/ui/window_popup.h"
#include "pre/model_editors/ui/settings_dialogs.h"
#include "pre/resources/pre_string_ids.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace kx::pre::ui {

using namespace fukcmd;

namespace {

struct CommandText
{
    int id;
    prestr::Id text; // its menu text in the table
};
constexpr CommandText kWindowCommands[] = {
    {Select, prestr::RegionSelectMenu},
    {MethodBand, prestr::RegionByDragMenu},
    {ClickInside, prestr::RegionByClickMenu},
    {RecognizeAll, prestr::RecognizeAllRegionsMenu},
    {0, {}},
    {AssignMaterial, prestr::AssignRegionMaterialMenu},
    {DeleteRegions, prestr::DeleteRegionsMenu},
    {0, {}},
    {Wire, prestr::AssignWireMenu},
    {Beam, prestr::AssignBeamMenu},
    {CancelMembers, prestr::CancelMembersMenu},
    {0, {}},
    {StepBack, prestr::RegionStepBackMenu},
    {Abort, prestr::AbortItem},
};

constexpr CommandText kFrameCommands[] = {
    {PhysicalModel, prestr::PhysicalModelMenu},
    {Convergence, prestr::ConvergenceMenu},
    {MaterialValues, prestr::MaterialValuesMenu},
    {WireSets, prestr::WireSetsMenu},
    {BeamSets, prestr::BeamSetsMenu},
};

} // namespace

void CFukWnd::buildCommands()
{
    CPreMainWnd *f = frame();
    const auto when = [](std::function<bool()> rule) {
        return [rule] { return CommandState::enabledIf(rule()); };
    };
    const auto checked = [this](Mode m) {
        return [this, m] {
            CommandState s;
            s.checkable = true;
            s.checked = m_mode == m;
            return s;
        };
    };
    const auto hasRegion = [this] { return !selectedRegions().empty(); };
    const auto hasSegment = [this] { return !selectedSegments().empty(); };
    f->addCommand(
        Abort,
        [this] {
            ClearSelection();
            abortVertices();
            if (m_mode == SelectMode)
                frame()->SetPrompt(prestr::SelectRegionOrSegmentPrompt);
        },
        when([] { return true; }));
    f->addCommand(
        StepBack, [this] { stepBackVertex(); },
        when([this] { return !m_pick.vertices().empty(); }));
    f->addCommand(
        DeleteRegions, [this] { deleteRegions(); }, when(hasRegion));
    f->addCommand(
        AssignMaterial, [this] { assignMaterial(); }, when(hasRegion));
    f->addCommand(
        MethodBand, [this] { setMode(BandMode); }, checked(BandMode));
    f->addCommand(
        Select, [this] { setMode(SelectMode); }, checked(SelectMode));
    f->addCommand(
        Wire, [this] { assignMember(model::segflag::Wire); }, when(hasSegment));
    f->addCommand(
        Beam, [this] { assignMember(model::segflag::Beam); }, when(hasSegment));
    f->addCommand(
        CancelMembers, [this] { cancelMembers(); }, when(hasSegment));
    f->addCommand(
        fukcmd::ClickInside, [this] { setMode(ClickMode); }, checked(ClickMode));
    f->addCommand(
        RecognizeAll, [this] { recognizeAll(); }, when([] { return true; }));
    for (const CommandText &c : kWindowCommands)
        if (c.id) {
            QAction *a = f->action(c.id);
            a->setText(kx::ui::text(c.text));
            a->setStatusTip(kx::ui::numberedText(c.id));
        }
}

void CFukWnd::buildMenus()
{
    kx::ui::WindowMenus table;
    table.popups.push_back({"regionMenu", kx::ui::text(prestr::RegionMenuTitle), kZoomMenu});
    for (const CommandText &c : kWindowCommands)
        table.items.push_back({"regionMenu", c.id});
    table.toolBars.push_back({"regionToolBar",
                              kx::ui::text(prestr::RegionsTitle),
                              {Select, MethodBand, fukcmd::ClickInside, 0, RecognizeAll}});
    m_toolBar = frame()->installStepMenus(this, table).toolBars.front();
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
}

// The model's analysis settings: frame commands, always available, in the analysis menu.
void CFukWnd::addFrameCommands()
{
    CPreMainWnd *f = frame();
    const auto always = [] { return CommandState{}; };
    f->addCommand(
        PhysicalModel,
        [this] {
            CPhysModel dlg(frame(), store());
            if (dlg.exec() == QDialog::Accepted)
                frame()->UpdateModelStatusBar();
        },
        always);
    f->addCommand(
        Convergence,
        [this] {
            CConverg dlg(frame(), store());
            dlg.exec();
        },
        always);
    f->addCommand(
        MaterialValues, [this] { materialValues(); }, always);
    f->addCommand(
        WireSets, [this] { memberSets(true); },
        [this] { return CommandState::enabledIf(store().data().wireSetCount > 0); });
    f->addCommand(
        BeamSets, [this] { memberSets(false); },
        [this] { return CommandState::enabledIf(store().data().beamSetCount > 0); });
    auto *analysis = f->menuBar()->findChild<QMenu *>(kAnalysisMenu);
    if (!analysis)
        return;
    QAction *first = analysis->actions().isEmpty() ? nullptr : analysis->actions().first();
    for (const CommandText &c : kFrameCommands) {
        QAction *a = f->action(c.id);
        a->setText(kx::ui::text(c.text));
        a->setStatusTip(kx::ui::numberedText(c.id));
        analysis->insertAction(first, a);
        if (c.id == Convergence || c.id == BeamSets)
            analysis->insertSeparator(first);
    }
}

} // namespace kx::pre::ui
