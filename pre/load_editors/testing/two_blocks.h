// The boundary-condition tests' model: two blocks side by side with a free beam above them.
#pragma once

#include "pre/core/store_invariants.h"
#include "pre/core/testing/store_snapshot.h"

#include <gtest/gtest.h>

namespace kx::pre::conditions::testing_models {

// Two blocks side by side, w wide and h high each: outer segments 0 bottom-left, 1 bottom-right,
// 2 right, 3 top-right, 4 top-left, 5 left; 6 the inner side; a free beam 7 above them.
struct TwoBlocks
{
    explicit TwoBlocks(double size = 10.0, model::StoreLimits limits = {}) : d(limits)
    {
        const float w = float(size), h = float(size);
        const int a = pre::testing::point(d, 0, 0), b = pre::testing::point(d, w, 0),
                  c = pre::testing::point(d, 2 * w, 0);
        const int e = pre::testing::point(d, 2 * w, h), f = pre::testing::point(d, w, h),
                  g = pre::testing::point(d, 0, h);
        pre::testing::Line(d, a, b);
        pre::testing::Line(d, b, c);
        pre::testing::Line(d, c, e);
        pre::testing::Line(d, e, f);
        pre::testing::Line(d, f, g);
        pre::testing::Line(d, g, a);
        pre::testing::Line(d, b, f);
        const int p = pre::testing::point(d, 0, 2 * h), q = pre::testing::point(d, 2 * w, 2 * h);
        const int beam = pre::testing::Line(d, p, q);
        d.SegmentTable[beam].flags |= model::segflag::Beam;
        pre::testing::Region(d, {1, 7, 5, 6});
        pre::testing::Region(d, {2, 3, 4, -7});
    }
    void expectConsistent() const
    {
        const StoreCheck c = checkStore(d);
        EXPECT_TRUE(c.ok()) << c.text();
    }
    model::ModelData d;
};

} // namespace kx::pre::conditions::testing_models
