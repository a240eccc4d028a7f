// The grid spacing set in the drawing window's grid dialog goes into the saved model, whichever
// step window is active at the save, and comes back into the grid dialog of the model opened
// again: the frame's real Save As and Open, the real dialog answered as a user answers it.
#include "pre/geometry_editor/ui/testing/draw_window_fixture.h"

#include "library/ui/numeric_edit.h"
#include "model/file/model_file.h"
#include "platform/testing/case_names.h"
#include "platform/testing/temp_dir.h"
#include "pre/core/window/frame_commands.h"
#include "pre/geometry_editor/draw_commands.h"
#include "pre/geometry_editor/ui/draw_settings_dlgs.h"

#include <functional>

namespace kx::pre::ui {
namespace {

namespace dcmd = draw::cmd;
using kx::testing_support::operator<<;

struct ActiveAtSave
{
    const char *name;
    int stepCommand; // the 作成 menu's item that activates the window
    int stepWindow;
};

class GridSpacingSaved : public DrawWindowFixture,
                         public ::testing::WithParamInterface<ActiveAtSave>
{
protected:
    // Runs `command`, which opens the grid dialog, and answers the dialog with `answer`.
    void withGridDialog(int command, std::function<void(CGridSet &)> answer)
    {
        QTimer answering;
        bool answered = false;
        answerNextDialog<CGridSet>(answering, [&](CGridSet *d) {
            answered = true;
            answer(*d);
        });
        frame()->runCommand(command);
        EXPECT_TRUE(answered) << "no grid dialog";
    }

    testing_support::TempDir tmp;
};

TEST_P(GridSpacingSaved, WithTheModelAndComesBackOnOpen)
{
    const ActiveAtSave &c = GetParam();
    withGridDialog(dcmd::GridSettings, [](CGridSet &d) {
        d.pitchXEdit()->setText("5");
        d.pitchYEdit()->setText("2.5");
        d.accept();
    });
    wnd->commandAction(dcmd::Segment)->trigger();
    click(QPoint(100, 300));
    click(QPoint(250, 150));
    ASSERT_EQ(app->store().data().segmentCount, 1);

    frame()->runCommand(c.stepCommand);
    settle();
    CSubWnd *active = frame()->GetStepWnd(c.stepWindow);
    ASSERT_EQ(frame()->activeModelWindow(), active);
    const std::string path = tmp.file("grid.pmxl");
    frame()->chooseFile = [&](bool) { return path; };
    frame()->runCommand(cmd::SaveAs);
    ASSERT_EQ(app->store().doc().path, path);

    model::ModelData read;
    const model::file::OpenResult r = model::file::openModelFile(read, path);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.view.spacingX, 5.0f);
    EXPECT_EQ(r.view.spacingY, 2.5f);
    const model::ViewTransform &looking = active->view().transform();
    EXPECT_EQ(r.view.scale, looking.scale);
    EXPECT_EQ(r.view.originX, looking.originX);
    EXPECT_EQ(r.view.originY, looking.originY);

    // A new model keeps the window's spacing; the one set now gives way to the stored one.
    frame()->runCommand(cmd::New);
    frame()->runCommand(cmd::StepDraw);
    settle();
    withGridDialog(dcmd::GridSettings, [](CGridSet &d) {
        d.pitchXEdit()->setText("20");
        d.pitchYEdit()->setText("20");
        d.accept();
    });
    frame()->runCommand(cmd::Open);
    ASSERT_EQ(app->store().doc().path, path);
    withGridDialog(dcmd::GridSettings, [](CGridSet &d) {
        EXPECT_EQ(d.pitchX(), 5.0f);
        EXPECT_EQ(d.pitchY(), 2.5f);
        d.reject();
    });
}

INSTANTIATE_TEST_SUITE_P(Active, GridSpacingSaved,
                         ::testing::Values(ActiveAtSave{"DrawingWindow", cmd::StepDraw, 0},
                                           ActiveAtSave{"RegionWindow", cmd::StepRegions, 1},
                                           ActiveAtSave{"LoadWindow", cmd::StepLoads, 3}),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx::pre::ui
