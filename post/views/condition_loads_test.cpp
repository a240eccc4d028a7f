// Loads drawn as the solver takes them, end to end: a model written by the pre-processor's writer,
// solved, opened as `Post` opens it and its arrows laid out. A load with value points inside its
// segment is drawn through them (straight for a linear load, by the spline for a spline load)
// while the solver input stays as it was; a global-mode load is drawn at its stored directions.

#include "library/host/scripted_host.h"
#include "model/file/example_models.h"
#include "model/loads/load_ops.h"
#include "post/core/result_loader.h"
#include "post/core/testing/post_fixtures.h"
#include "post/views/condition_symbols.h"
#include "solver/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kx::post {
namespace {

constexpr double kPi = std::numbers::pi;

// FNV-1a of the bytes: the solver input is compared with what it was before loads were drawn
// through their value points.
std::uint64_t digest(const kx::Bytes &b)
{
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint8_t c : b)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

struct Opened
{
    ScriptedHost host;
    PostModel model;
    bool loaded = false;
};

std::unique_ptr<Opened> solveAndOpen(model::ModelData &st, const std::string &path)
{
    auto o = std::make_unique<Opened>();
    if (!testing::writeAndSolve(st, path, 0).empty())
        return o;
    o->host.boxAnswers = {id::Ok};
    HostScope scope(o->host);
    o->loaded = LoadResultFile(o->model, path).loaded;
    return o;
}

// The square block seen at 30 pixels a unit: its top (10 long) has a station every unit.
ViewTransform View()
{
    ViewTransform v;
    v.scale = 30;
    v.width = v.height = 500;
    v.originX = v.originY = 50;
    return v;
}

double reach(const LoadArrow &a)
{
    return std::hypot(a.tip.x - a.tail.x, a.tip.y - a.tail.y);
}

struct InnerCase
{
    const char *name;
    int interpolation; // 0 linear, 1 spline
    double start, peak, end;
    std::uint64_t solverInput; // the digest of the solver input as it was written before
};

class InnerValuePoints : public ::testing::TestWithParam<InnerCase>
{
};

TEST_P(InnerValuePoints, AreDrawnWithTheLongestArrowAtThePeak)
{
    const InnerCase &c = GetParam();
    model::ModelData st;
    model::file::buildSquareModel(st, true, 1.0, true);
    st.LoadList.loads.front().values[0].value2 = 0;  // no point load: the top's is the largest
    model::C2DQLoad &top = st.LoadList.loads.back(); // over the top, segment 3
    top.values = {{0.0, 0.0, c.start, 0.0}, {0.5, 0.0, c.peak, 0.0}, {1.0, 0.0, c.end, 0.0}};
    model::loads::interpolation(top) = c.interpolation;
    solver::testing::TempDir dir;
    const std::string path = dir.folder() + "inner.pmxl";
    const auto o = solveAndOpen(st, path);
    ASSERT_TRUE(o->loaded);
    EXPECT_EQ(digest(testing::streamOf(path, "Quiva.DAT")), c.solverInput);

    ASSERT_EQ(o->model.distributedLoads.size(), 1u);
    EXPECT_TRUE(o->model.segmentLoads.empty());
    EXPECT_EQ(o->model.distributedLoads[0].straight, c.interpolation == 0);
    const ViewTransform v = View();
    const LoadSymbols s = loadSymbolsOf(o->model, v, false);
    const LoadArrow *longest = nullptr;
    int across = 0;
    for (const LoadArrow &a : s.arrows)
        if (a.entry == kDistributedLoadEntry && std::fabs(a.tip.x - a.tail.x) < 0.01) {
            ++across;
            if (!longest || reach(*longest) < reach(a))
                longest = &a;
        }
    // Every station but the ends at 0 has its arrow; the peak's is the longest, the peak's size.
    EXPECT_GE(across, 9);
    ASSERT_NE(longest, nullptr);
    EXPECT_NEAR(longest->tip.x, WorldToScreenX(5, v), 1);
    EXPECT_NEAR(reach(*longest) - kArrowHead, kLargestLoadPixels, 0.01);
    // Three fifths of the way from the peak to either end: straight lines give 0.4 of the peak and
    // 0.6 of that end; the spline does not.
    auto shaftAt = [&](double x) {
        for (const LoadArrow &a : s.arrows)
            if (a.entry == kDistributedLoadEntry && std::fabs(a.tip.x - WorldToScreenX(x, v)) < 1)
                return (reach(a) - kArrowHead) * c.peak / kLargestLoadPixels;
        return -1.0;
    };
    const double at2 = shaftAt(2), at8 = shaftAt(8);
    const double toStart = 0.4 * c.peak + 0.6 * c.start, toEnd = 0.4 * c.peak + 0.6 * c.end;
    const bool straight = (std::fabs(at2 - toStart) < 0.5 && std::fabs(at8 - toEnd) < 0.5) ||
                          (std::fabs(at2 - toEnd) < 0.5 && std::fabs(at8 - toStart) < 0.5);
    EXPECT_EQ(straight, c.interpolation == 0) << at2 << ' ' << at8;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InnerValuePoints,
    ::testing::Values(
        InnerCase{"LinearPeakOverZeroEnds", 0, 0, 40, 0, 5804310007880566865ull},
        InnerCase{"SplinePeakOverZeroEnds", 1, 0, 40, 0, 10494760710425108241ull},
        InnerCase{"LinearPeakOverTenAndTwenty", 0, 10, 40, 20, 11609599101158224561ull},
        InnerCase{"SplinePeakOverTenAndTwenty", 1, 10, 40, 20, 16827425922433073951ull}),
    [](const auto &info) { return std::string(info.param.name); });

struct DirectionCase
{
    const char *name;
    double segmentDegrees; // the square turned so that its top lies at this angle
    double inclination;    // of the global-mode load, degrees
};

class StoredDirections : public ::testing::TestWithParam<DirectionCase>
{
};

// The direction of an arrow on the screen (y downwards); its line is that modulo a half turn.
double lineAngle(const LoadArrow &a)
{
    return std::atan2(a.tip.y - a.tail.y, a.tip.x - a.tail.x);
}

TEST_P(StoredDirections, DrawEachComponentAtItsAngle)
{
    const DirectionCase &c = GetParam();
    model::ModelData st;
    model::file::buildSquareModel(st, true, 1.0, true);
    // Turned about the origin: the top runs at the segment angle from its right end.
    const double turn = c.segmentDegrees * kPi / 180, cs = std::cos(turn), sn = std::sin(turn);
    auto turned = [&](float &x, float &y) {
        const double x0 = x, y0 = y;
        x = float(x0 * cs - y0 * sn);
        y = float(x0 * sn + y0 * cs);
    };
    for (int k = 0; k < st.keyPointCount; ++k)
        turned(st.KeyPointTable[std::size_t(k)].x, st.KeyPointTable[std::size_t(k)].y);
    for (int n = 0; n < st.nodeCount; ++n)
        turned(st.nodeX(n), st.nodeY(n));
    st.LoadList.loads.front().values[0].value2 = 0;
    model::C2DQLoad &top = st.LoadList.loads.back();
    model::loads::coordinateMode(top) = 1;
    model::loads::inclination(top) = c.inclination;
    top.values = {{0.0, 10.0, 20.0, 0.0}, {1.0, 10.0, 20.0, 0.0}};
    solver::testing::TempDir dir;
    const auto o = solveAndOpen(st, dir.folder() + "global.pmxl");
    ASSERT_TRUE(o->loaded);
    ASSERT_EQ(o->model.segmentLoads.size(), 1u);

    const double incl = c.inclination * kPi / 180;
    const LoadSymbols s = loadSymbolsOf(o->model, View(), false);
    int normal = 0, along = 0;
    for (const LoadArrow &a : s.arrows) {
        if (a.entry == kNormalLoadEntry) {
            ++normal;
            EXPECT_NEAR(std::sin(lineAngle(a) - (-kPi / 2 - incl)), 0, 1e-3);
        } else if (a.entry == kTangentialLoadEntry) {
            ++along;
            EXPECT_NEAR(std::sin(lineAngle(a) - (-kPi - incl)), 0, 1e-3);
        }
    }
    EXPECT_GE(normal, 3);
    EXPECT_GE(along, 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoredDirections,
                         ::testing::Values(DirectionCase{"LevelSegmentAngleZero", 0, 0},
                                           DirectionCase{"LevelSegmentAngleThirty", 0, 30},
                                           DirectionCase{"SlopeAngleZero", 45, 0},
                                           DirectionCase{"SlopeAngleThirty", 45, 30}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace kx::post
