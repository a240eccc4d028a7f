// Value points laid before the mesh: when the mesh is generated, one that falls between the
// mesh's nodes is told (the solver gets the load only at the nodes, so that point's value reaches
// it interpolated); one on a node is not.
#include "pre/mesh/ui/generate_wnd.h"

#include "pre/mesh/ui/cen_wnd.h"
#include "pre/mesh/ui/conf_wnd.h"

#include "library/settings/pre_processor_settings.h"
#include "library/ui/testing/wait_until.h"
#include "library/ui/ui_text.h"
#include "model/loads/load_ops.h"
#include "platform/testing/case_names.h"
#include "pre/frame/ui/pre_main_wnd.h"
#include "pre/frame/ui/testing/started_frame.h"
#include "pre/mesh/example_geometry.h"
#include "pre/mesh/ui/install.h"
#include "pre/resources/pre_string_ids.h"

#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace kx::pre::ui {
namespace {

using kx::testing_support::operator<<;
using kx::ui::testing::waitUntil;

struct NoteCase
{
    const char *name;
    double position; // of the inner value point on the segment
    bool told;
};
class GenerationNotes : public StartedFrame<::testing::TestWithParam<NoteCase>>
{
protected:
    void SetUp() override
    {
        PreProcessorSettings().MDIMaximized.setValue(false);
        model::ModelData m;
        kx::mesh::buildExcavationGeometry(m);
        // A pressure on the first segment with a peak inside it.
        model::C2DQLoad l = model::loads::makeSegmentLoad(m, 0);
        l.values[0].value2 = l.values[1].value2 = 10.0;
        l.values.insert(l.values.begin() + 1, {GetParam().position, 0.0, 40.0, 0.0});
        m.LoadList.loads.push_back(l);
        ASSERT_NO_FATAL_FAILURE(start({installMesh}));
        ASSERT_NO_FATAL_FAILURE(open(m, "excavation_geometry.pmxl"));
    }
};

TEST_P(GenerationNotes, AValuePointBetweenTheNodesIsToldWhenTheMeshIsGenerated)
{
    CPreMainWnd *frame = app->frame();
    ASSERT_EQ(app->store().data().LoadList.loads.size(), 1u);
    if (GetParam().told)
        host.boxAnswers = {id::Ok};
    frame->runCommand(cmd::GenerateMesh);
    const auto screen = [frame] { return qobject_cast<CGenerateWnd *>(frame->topScreen()); };
    ASSERT_TRUE(waitUntil([&] { return screen() && screen()->meshShown(); }));
    const std::vector<std::string> boxes = host.texts("box");
    const bool told =
        std::find(boxes.begin(), boxes.end(),
                  kx::ui::text(prestr::ValuePointBetweenNodes).toStdString()) != boxes.end();
    EXPECT_EQ(told, GetParam().told);
    screen()->backButton()->click();
    ASSERT_TRUE(waitUntil([&] { return frame->pushedCount() == 0; }));
}
INSTANTIATE_TEST_SUITE_P(Points, GenerationNotes,
                         ::testing::Values(NoteCase{"between_the_nodes", 0.33, true},
                                           NoteCase{"on_the_middle_node", 0.5, false}),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx::pre::ui
