// Invariant: the value display shows exactly the clicked object's measures, with a decimal point
// whatever the locale, on the drawing or as a box text, and never changes the model.

#include "pre/geometry_editor/tools/value_display_tool.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "library/strings/string_table.h"
#include "pre/core/testing/pre_strings.h"
#include "pre/core/testing/store_snapshot.h"
#include "pre/geometry_editor/draw_figures.h"
#include "pre/geometry_editor/testing/draw_scripts.h"

namespace kx::pre::draw {
namespace {

using testing::internal::addLine;

void registerStrings()
{
    ASSERT_GT(pre::testing::loadPreStrings(), 2);
}

TEST(FormatValues, WidthsAndPlainFieldsTakeTheValuesInOrder)
{
    EXPECT_EQ(formatValues("a=%6.2f b=[%.2f, %.2f]", {3.14159, -2.5, 100}),
              "a=  3.14 b=[-2.50, 100.00]");
    EXPECT_EQ(formatValues("no field", {1}), "no field");
}

struct Clicked
{
    model::ModelData s;
    model::ViewTransform view = testing::scriptView();
    DrawEnv env{view, 3, true, false, cmd::ShowValues};
    Clicked() { addLine(s, {100, 100}, {130, 140}); } // length 50
    ToolOutcome click(ValueDisplayTool &t, model::DevicePoint d)
    {
        return t.acceptPoint(s, env, PointInput{model::deviceToWorld(view, d), d, true, false});
    }
};

TEST(ValueDisplayTool, SegmentOnTheDrawingShowsLengthAngleAndEnds)
{
    registerStrings();
    Clicked c;
    ValueDisplayTool t(mode::ValuesOnDrawing);
    const auto before = pre::testing::Snapshot(c.s);
    EXPECT_EQ(c.click(t, {115, 280}).result, ToolOutcome::Result::Taken); // mid segment
    EXPECT_EQ(t.preview(c.s, c.env).selectedSegments, std::vector<int>{0}) << "drawn selected";
    const std::vector<Readout> r = t.readouts(c.s, c.env);
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].text, "長50.00");
    EXPECT_EQ(r[1].text, "角53.13°");
    EXPECT_EQ(r[2].text, "[100.00 100.00]");
    EXPECT_EQ(r[3].text, "[130.00 140.00]");
    // The same segment again shows nothing new.
    EXPECT_EQ(c.click(t, {115, 280}).result, ToolOutcome::Result::Ignored);
    EXPECT_TRUE(t.takeBoxText().empty());
    EXPECT_EQ(pre::testing::Snapshot(c.s), before);
}

TEST(ValueDisplayTool, BoxModeGivesTheTextEachClick)
{
    registerStrings();
    Clicked c;
    ValueDisplayTool t(mode::ValuesInDialog);
    c.click(t, {100, 300}); // the start key point
    EXPECT_NE(t.takeBoxText().find("[100.00, 100.00]"), std::string::npos);
    for (int i = 0; i < 2; ++i) {
        c.click(t, {115, 280});
        const std::string box = t.takeBoxText();
        EXPECT_NE(box.find("長度 =  50.00"), std::string::npos) << box;
        EXPECT_NE(box.find("傾角 =  53.13"), std::string::npos) << box;
    }
    EXPECT_TRUE(t.readouts(c.s, c.env).empty());
    // Nothing under the click: nothing shown.
    EXPECT_EQ(c.click(t, {300, 20}).result, ToolOutcome::Result::Ignored);
}

} // namespace
} // namespace kx::pre::draw
