// Invariant: a range may be transformed unless an arc outside it shares a key point with it; the
// check reads the store and leaves every record, scratch words included, as it was.

#include "pre/geometry_editor/range_checks.h"

#include <gtest/gtest.h>

#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/core/testing/store_snapshot.h"
#include "pre/geometry_editor/testing/draw_scripts.h"

namespace kx::pre::draw {
namespace {

using testing::internal::addLineBetween;
using testing::internal::addPoint;

TEST(CanTransformRange, ArcsOutsideTheRangeHoldItsKeyPoints)
{
    // Key points 0-1-2 in a row; a line 0-1 and an arc 1-2 about (15, 0); a free key point 3.
    model::ModelData s;
    addPoint(s, 0, 0);
    addPoint(s, 10, 0);
    addPoint(s, 20, 0);
    addPoint(s, 50, 50);
    const int line = addLineBetween(s, 0, 1);
    ASSERT_TRUE(AddArcSegment(s, 15, 0, 1, 2).ok());
    const int16_t arc = static_cast<int16_t>(s.segmentCount - 1);
    // Scratch words left by some earlier walk: the check must neither rely on nor change them.
    s.KeyPointTable[1].work = 0x20000;
    s.SegmentTable[line].work = 0x20000;

    struct
    {
        const char *name;
        Selection sel;
        bool ok;
    } rows[] = {
        {"nothing selected", {}, true},
        {"line whose end an arc holds", {{int16_t(line)}, {}}, false},
        {"line and the arc together", {{int16_t(line), arc}, {}}, true},
        {"the arc alone", {{arc}, {}}, true},
        {"free key point", {{}, {3}}, true},
        {"key point an arc ends at", {{}, {2}}, false},
    };
    for (const auto &row : rows) {
        const auto before = pre::testing::Snapshot(s, row.sel);
        const uint32_t workBefore = s.KeyPointTable[1].work;
        EXPECT_EQ(CanTransformRange(s, row.sel), row.ok) << row.name;
        EXPECT_EQ(pre::testing::Snapshot(s, row.sel), before) << row.name;
        EXPECT_EQ(s.KeyPointTable[1].work, workBefore) << row.name;
    }
}

TEST(HasShortSelectedSegment, NeedsTwoSegmentsAndOneOfAtMostFourTolerances)
{
    model::ModelData s;
    const int longLine = testing::internal::addLine(s, {0, 0}, {100, 0});
    const int shortLine = testing::internal::addLine(s, {0, 10}, {2, 10}); // 4 x 0.5 exactly
    const int16_t l = static_cast<int16_t>(longLine), sh = static_cast<int16_t>(shortLine);
    EXPECT_FALSE(HasShortSelectedSegment(s, {{sh}, {}}, 0.5)) << "one segment alone";
    EXPECT_TRUE(HasShortSelectedSegment(s, {{l, sh}, {}}, 0.5));
    EXPECT_FALSE(HasShortSelectedSegment(s, {{l, sh}, {}}, 0.49));
}

} // namespace
} // namespace kx::pre::draw
