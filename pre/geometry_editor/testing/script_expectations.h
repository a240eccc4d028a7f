/*
 * Compares the outcome of a played drawing script with what the script declares, through Google
 * Test expectations. It goes from the selection over key points, segments and curves to the step,
 * and last to the messages and beeps the host recorded. The count checks are fatal and stand
 * before the loops that index the script's lists, so a mismatch there ends the function and the
 * later comparisons are not made.
 */
#pragma once
// What a drawing script must leave, checked the same way for every target that plays it: the
// key points and segments, the command's step and the refusals shown with their beeps.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/host/scripted_host.h"
#include "library/strings/string_table.h"
#include "model/model_data.h"
#include "pre/geometry_editor/testing/draw_scripts.h"
#include "pre/resources/pre_string_ids.h"

namespace kx::pre::draw::testing {

inline void expectScriptResult(const DrawScript &script, const model::ModelData &s, int step,
                               const ScriptedHost &host, const Selection &selection = {})
{
    if (script.selection) {
        EXPECT_EQ(selection.segments, script.selection->segments);
        EXPECT_EQ(selection.keyPoints, script.selection->keyPoints);
    }
    // A keyPointCount of zero or more fixes only the number; a negative one asks for the listed
    // coordinates, compared exactly.
    if (script.keyPointCount >= 0) {
        EXPECT_EQ(s.keyPointCount, script.keyPointCount);
    } else {
        ASSERT_EQ(s.keyPointCount, static_cast<int>(script.keyPoints.size()));
        for (int i = 0; i < s.keyPointCount; ++i) {
            EXPECT_EQ(s.KeyPointTable[i].x, script.keyPoints[i].x) << "key point " << i;
            EXPECT_EQ(s.KeyPointTable[i].y, script.keyPoints[i].y) << "key point " << i;
        }
    }
    ASSERT_EQ(s.segmentCount, static_cast<int>(script.segments.size()));
    for (int i = 0; i < s.segmentCount; ++i) {
        const model::segment &g = s.SegmentTable[i];
        // The table holds 1-based key point numbers, the script 0-based ones: a stored 3 matches a
        // scripted 2.
        EXPECT_EQ(g.startKeyPoint - 1, script.segments[i].first) << "segment " << i;
        EXPECT_EQ(g.endKeyPoint - 1, script.segments[i].second) << "segment " << i;
        const CurveExpect *curve = nullptr;
        for (const CurveExpect &c : script.curves)
            if (c.segment == i)
                curve = &c;
        // A curve the script does not mention fails here, as a segment without an entry must be
        // straight.
        if (!curve) {
            EXPECT_EQ(g.type, model::kSegmentStraight) << "segment " << i;
            continue;
        }
        ASSERT_EQ(g.type, model::kSegmentCurve) << "segment " << i;
        // Fatal because the kind decides which table curve.index is looked up in below.
        ASSERT_EQ(g.curve.kind, curve->kind) << "segment " << i;
        const model::FPoint c =
            curve->kind == model::CurveRef::Circle
                ? model::FPoint{s.CircleTable[g.curve.index].cx, s.CircleTable[g.curve.index].cy}
                : model::FPoint{s.EllipseTable[g.curve.index].cx, s.EllipseTable[g.curve.index].cy};
        EXPECT_EQ(c.x, curve->centre.x) << "centre of segment " << i;
        EXPECT_EQ(c.y, curve->centre.y) << "centre of segment " << i;
    }
    EXPECT_EQ(step, script.step);

    std::vector<std::string> expected;
    for (prestr::Id id : script.messages)
        expected.push_back(kx::text(id));
    std::vector<std::string> shown;
    int beeps = 0;
    for (const ScriptedHost::Shown &e : host.shown) {
        if (e.kind == "status" || e.kind == "box")
            shown.push_back(e.text);
        beeps += e.kind == "beep" ? 1 : 0;
    }
    EXPECT_EQ(shown, expected);
    // Every message comes with one beep: two messages and plainBeeps of 1 need three.
    EXPECT_EQ(beeps, static_cast<int>(script.messages.size()) + script.plainBeeps);
}

} // namespace kx::pre::draw::testing
