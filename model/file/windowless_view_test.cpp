// The view a model written without a window stores: opened in a step window of the usual size,
// the model is whole in it and fills it in one direction; an empty model keeps a new window's.

#include "model/file/example_models.h"
#include "model/geometry/model_extent.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"

#include <algorithm>
#include <functional>
#include <string>

namespace kx::model::file {
namespace {
using kx::testing_support::operator<<;

struct ModelCase
{
    const char *name;
    std::function<void(ModelData &)> build;
};

class WindowlessView : public ::testing::TestWithParam<ModelCase>
{
};

TEST_P(WindowlessView, FitsTheModelToAUsualWindow)
{
    ModelData st;
    GetParam().build(st);
    const SolverView stored = windowlessView(st);
    ViewTransform v;
    v.width = kUsualClientWidth;
    v.height = kUsualClientHeight;
    v.scale = stored.scale;
    v.originX = stored.originX;
    v.originY = stored.originY;
    FPoint lo, hi;
    ASSERT_TRUE(ModelExtent(st, lo, hi));
    const DevicePoint a = worldToDevice(v, {lo.x, hi.y}), b = worldToDevice(v, {hi.x, lo.y});
    const std::string where = "(" + std::to_string(a.x) + ", " + std::to_string(a.y) + ")-(" +
                              std::to_string(b.x) + ", " + std::to_string(b.y) + ")";
    EXPECT_TRUE(a.x >= 0 && a.y >= 0 && b.x <= v.width && b.y <= v.height) << where;
    EXPECT_TRUE(b.x - a.x >= v.width * 9 / 10 || b.y - a.y >= v.height * 9 / 10) << where;
    // The grid values stay those of a new window.
    EXPECT_EQ(stored.spacingX, exampleView().spacingX);
    EXPECT_EQ(stored.grid3, exampleView().grid3);
}

const ModelCase kModels[] = {
    {"Square", [](ModelData &m) { buildSquareModel(m, true); }},
    {"ExcavationStep2", [](ModelData &m) { buildExcavationStep(m, 2, 40.0f); }},
    {"FarFromTheOrigin",
     [](ModelData &m) {
         buildSquareModel(m, false);
         for (int k = 0; k < m.keyPointCount; ++k) {
             m.KeyPointTable[k].x = m.KeyPointTable[k].x * 20.0f + 300.0f;
             m.KeyPointTable[k].y = m.KeyPointTable[k].y * 2.0f - 150.0f;
         }
     }},
};
INSTANTIATE_TEST_SUITE_P(Models, WindowlessView, ::testing::ValuesIn(kModels),
                         kx::testing_support::CaseName{});

TEST(WindowlessViewEmpty, KeepsTheViewOfANewWindow)
{
    ModelData st;
    EXPECT_EQ(windowlessView(st), exampleView());
}

} // namespace
} // namespace kx::model::file
