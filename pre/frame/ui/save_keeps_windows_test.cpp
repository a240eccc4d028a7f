// 上書き保存 through the frame's command, and Yes to the question before another command, leave
// the step windows as the user left them: the drawing window's command and its drawing modes, the
// region window's selection, the division window's picks.

#include "library/host/scripted_host.h"
#include "model/file/example_models.h"
#include "pre/core/window/frame_commands.h"
#include "pre/frame/ui/testing/started_frame.h"
#include "pre/geometry_editor/draw_commands.h"
#include "pre/geometry_editor/ui/draw_wnd.h"
#include "pre/geometry_editor/ui/install.h"
#include "pre/load_editors/ui/install.h"
#include "pre/mesh/ui/cen_wnd.h"
#include "pre/mesh/ui/install.h"
#include "pre/model_editors/region_window_rules.h"
#include "pre/model_editors/ui/fuk_wnd.h"
#include "pre/model_editors/ui/install.h"
#include "pre/resources/pre_string_ids.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <functional>

namespace kx::pre::ui {
namespace {

// Every one of the seven modes away from its default.
draw::DrawingModes changedModes()
{
    draw::DrawingModes m;
    m.lineInputMode = draw::mode::LineGuideLine;
    m.arcInputMode = draw::mode::ArcCentreEnds;
    m.ellipseInputMode = draw::mode::EllipseCentreAxes;
    m.valueDisplayMode = draw::mode::ValuesInDialog;
    m.pointEditDisplayMode = draw::mode::PointEditLengths;
    m.onLineMoveDirection = draw::mode::OnLineMoveShortest;
    m.rangeReferenceMode = draw::mode::RangeGivenReference;
    return m;
}

struct SaveWay
{
    const char *name;
    std::function<void(CPreMainWnd *, ScriptedHost &)> save;
};

const SaveWay kWays[] = {
    {"SaveCommand", [](CPreMainWnd *f, ScriptedHost &) { f->runCommand(cmd::Save); }},
    // Yes to "save the changes?" as the start of an analysis asks it.
    {"YesToTheQuestion",
     [](CPreMainWnd *f, ScriptedHost &h) {
         h.boxAnswers = {id::Yes};
         EXPECT_EQ(f->AskSaveChanges(prestr::SaveBeforeAnalysis, prestr::AnalysisCaption), id::Yes);
     }},
};

class SaveKeepsWindows : public StartedFrame<::testing::TestWithParam<SaveWay>>
{
protected:
    CDrawWnd *drawing() { return dynamic_cast<CDrawWnd *>(frame()->GetStepWnd(0)); }
    CFukWnd *regions() { return dynamic_cast<CFukWnd *>(frame()->GetStepWnd(1)); }
    CCenWnd *divisions() { return dynamic_cast<CCenWnd *>(frame()->GetStepWnd(4)); }
    void clickIn(CSubWnd *w, model::FPoint at)
    {
        const model::DevicePoint d = model::worldToDevice(w->view().transform(), at);
        const QPointF p(d.x, d.y);
        QWidget *c = w->canvas();
        QMouseEvent down(QEvent::MouseButtonPress, p, c->mapToGlobal(p), Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(c, &down);
        QMouseEvent up(QEvent::MouseButtonRelease, p, c->mapToGlobal(p), Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(c, &up);
        settle();
    }
};

TEST_P(SaveKeepsWindows, CommandModesAndPicksStay)
{
    start({installGeometryEditor, installModelEditors, installLoadEditors, installMesh});
    model::ModelData m;
    model::file::buildSquareModel(m, true);
    open(m, "square.pmxl");
    // A change, so that the question asks and the save writes (before the picks: an edit clears
    // the region window's selection).
    {
        model::EditScope edit(app->store());
        edit.data().KeyPointTable[0].x = -1.0f;
        edit.changed(model::ChangeKind::Geometry);
    }
    settle();

    frame()->ActivateStepWnd(0);
    settle();
    static_cast<draw::DrawingModes &>(drawing()->controller().settings()) = changedModes();
    drawing()->runDrawCommand(draw::cmd::Box);
    const int command = frame()->editor().cadCommand;
    ASSERT_NE(command, 0);

    frame()->ActivateStepWnd(1);
    settle();
    regions()->fitModel();
    frame()->runCommand(fukcmd::Select);
    settle();
    clickIn(regions(), {5, 5});
    ASSERT_EQ(regions()->selectedRegions(), std::vector<int>{0});

    frame()->ActivateStepWnd(4);
    settle();
    divisions()->fitModel();
    settle();
    clickIn(divisions(), {5, 0});
    const std::vector<int> picked = divisions()->selection().segments();
    ASSERT_FALSE(picked.empty());

    GetParam().save(frame(), host);
    settle();
    ASSERT_EQ(app->store().doc().modified, 0);

    EXPECT_EQ(static_cast<const draw::DrawingModes &>(drawing()->controller().settings()),
              changedModes());
    EXPECT_EQ(frame()->editor().cadCommand, command);
    EXPECT_EQ(regions()->selectedRegions(), std::vector<int>{0});
    EXPECT_EQ(divisions()->selection().segments(), picked);
}

INSTANTIATE_TEST_SUITE_P(Ways, SaveKeepsWindows, ::testing::ValuesIn(kWays),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace kx::pre::ui
