/*
 * Supplies four tables of input scripts, each entry pairing a starting model and a series of
 * events with the key points, segments, curves, step and messages expected afterwards. Events are
 * in device coordinates, while setups and expected points are in world coordinates. Expected
 * segments are pairs of key point indices from 0, and what a setup adds comes first, so the order
 * of additions in a setup decides the numbers in its script. The helpers work out expected circles
 * and ellipses with the geometry functions of the model and the arc construction instead of
 * typed-in decimals. The tables are function-local statics, built on the first call and handed out
 * by reference.
 */
#pragma once
// Event scripts of the curve commands: arcs (4004) in both click modes, circles (4005) and
// ellipses (4045) in every mode, with their refusals; and of the crossing lines (4006, 4007).
// Played by the same runner and checked by the same expectations as the scripts of the straight
// commands, in the same 400 x 400 view (world y = 400 - device y).

#include <vector>

#include "model/geometry/cir_ell.h"
#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/geometry_editor/testing/draw_scripts.h"
#include "pre/geometry_editor/tools/modify_end_point_tool.h"

namespace kx::pre::draw::testing {

namespace internal {

// The four points of a full circle, in the order the builder makes them.
inline std::vector<model::FPoint> circlePoints(float cx, float cy, float r)
{
    std::vector<model::FPoint> out;
    // The order matters as much as the positions, because ring() and quarters() name these points
    // and the arcs between them by index.
    for (float a : kQuarterPointAngles)
        out.push_back(circlePointAt(cx, cy, r, a));
    return out;
}

// (ax, ay) is the end of an axis as a point in the world, not an offset from the centre, and
// `ratio` is the other semi-axis divided by this one. With centre (200, 200), axis end (300, 200)
// and ratio 0.5 the semi-axes are 100 and 50. The ratio may exceed 1 when the given axis is the
// shorter one.
inline model::CEllipse ellipse(float cx, float cy, float ax, float ay, float ratio)
{
    model::CEllipse e;
    e.cx = cx;
    e.cy = cy;
    e.axisX = ax;
    e.axisY = ay;
    e.ratio = ratio;
    return e;
}

inline std::vector<model::FPoint> ellipsePoints(const model::CEllipse &e)
{
    std::vector<model::FPoint> out;
    const model::CCirEll curve(e);
    // The angles are parameters of the curve, taken in the same order as for a circle, so the
    // result can be used with ring() and quarters() too.
    for (float a : kQuarterPointAngles)
        out.push_back(curve.PointAtAngle(a, 0.0f));
    return out;
}

// Four quarter arcs k..k+3 about one centre, from segment `first` on.
inline std::vector<CurveExpect> quarters(int first, model::CurveRef::Kind kind,
                                         model::FPoint centre)
{
    // All four arcs carry the same centre because they are pieces of one curve. `first` is 0 on an
    // empty model and 2 when a cut line already holds segments 0 and 1.
    std::vector<CurveExpect> out;
    for (int i = 0; i < 4; ++i)
        out.push_back({first + i, kind, centre});
    return out;
}

inline std::vector<std::pair<int, int>> ring(int k)
{
    // The last pair closes back on the first point: ring(2) gives (2, 3), (3, 4), (4, 5), (5, 2).
    return {{k, k + 1}, {k + 1, k + 2}, {k + 2, k + 3}, {k + 3, k}};
}

// Puts `b` after `a`, so the indices of `a` keep their values and those of `b` shift by its size.
// The type has to be named in the call when the first argument is a braced list, since T cannot be
// deduced from one.
template <class T> std::vector<T> join(std::vector<T> a, const std::vector<T> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A short horizontal line with p in its middle.
inline std::vector<model::FPoint> shortLineEnds(model::FPoint p)
{
    // Ten units to either side keep the line clear of the other quarter points: on a circle of
    // radius 50 neighbouring ones are about 71 apart.
    return {{p.x - 10, p.y}, {p.x + 10, p.y}};
}
// On an empty model the ends become key points 0 and 1. When a circle point then cuts the line at
// p, that point is key point 2 and the line becomes (0, 2) and (2, 1), so the ring starts at 2.
inline void shortLineThrough(model::ModelData &s, model::FPoint p)
{
    const std::vector<model::FPoint> ends = shortLineEnds(p);
    addLine(s, ends[0], ends[1]);
}

// The point of the typed ellipse at a polar angle in degrees, as the dialog's values name it.
inline model::FPoint typedEllipsePoint(const model::CEllipse &e, double degrees)
{
    const model::CCirEll curve(e);
    // Converts the polar angle to the curve's parameter first, because the two differ away from
    // the axes: on an ellipse with ratio 0.5 a polar angle of 45 degrees belongs to a parameter of
    // about 63.4. The value used for pi is slightly larger than pi itself, and another one would
    // shift the expected points a little.
    return curve.PointAtAngle(curve.ParamOfAngle(degrees * 3.1415929794311523 / 180.0), 0.0f);
}

// A horizontal line across the view through y, locked when asked.
inline void lineAcrossAt(model::ModelData &s, float y, int16_t lock)
{
    // The ends lie 50 units outside the 400 wide view, so the clicks of a script stay well away
    // from the line's own key points and can meet only its interior.
    addLine(s, {-50.0f, y}, {450.0f, y}, lock);
}

inline EllipseInput typedEllipse(double ratio, double start, double end)
{
    // The centre (200, 200) and the axis end (300, 200) are the same as in `typed` in
    // curveScripts(), and the two must change together. The angles are in degrees.
    return EllipseInput{200, 200, 300, 200, ratio, start, end};
}

} // namespace internal

// Covers arcs from a chord and a centre, arcs from a centre and two ends, circles, and ellipses in
// their four input modes. Refusals are checked for what they leave behind as well as for their
// message, so the expected points and segments of such a script are just those of its setup.
inline const std::vector<DrawScript> &curveScripts()
{
    using namespace internal;
    // The box clicked at device (100, 300) and (300, 200) is (100, 100) to (300, 200) in the
    // world. Its centre is (200, 150), half its width is 100 and half its height 50, hence the
    // ratio 0.5.
    const model::CEllipse corners = ellipse(200, 150, 300, 150, 0.5f);
    const model::CEllipse typed = ellipse(200, 200, 300, 200, 0.5f);
    // Designated initialisers must follow the order in which DrawScript declares its fields, so a
    // new entry has to keep it. In the arcs drawn from a centre, the Move before the last click
    // decides the direction: device (271, 129) is world (271, 271), above the start, and gives
    // segment (0, 1), while device (271, 271) is below it and gives (1, 0), the same
    // counter-clockwise storage with the ends exchanged. For a typed ellipse, angles 0 and 1 or 0
    // and 360 give the whole curve, 0 and 90 a single arc.
    static const std::vector<DrawScript> scripts = {
        // Two points and a centre.
        {.name = "ArcChordThenCentreRunsCounterClockwise",
         .events = {Command(cmd::Arc), Click(100, 300), Move(200, 300), Click(200, 300),
                    Move(150, 250), Click(150, 250)},
         .keyPoints = {{100, 100}, {200, 100}},
         .segments = {{0, 1}},
         .curves = {{0, model::CurveRef::Circle, {150, 150}}}},
        {.name = "ArcChordOfNinePixelsKeepsWaitingTenStartsTheCentre",
         .events = {Command(cmd::Arc), Click(100, 300), Click(109, 300), Click(110, 300)},
         .step = 2},
        {.name = "ArcOverJoinedKeyPointsRefusedAndDropped",
         .setup =
             [](model::ModelData &s) {
                 // The first two clicks fall on the ends of this line, so the arc would join a
                 // pair that is already joined. The expected step is 1 after the third click,
                 // whereas the next script stops after the second click and expects 0.
                 addLine(s, {100, 100}, {200, 100});
             },
         .events = {Command(cmd::Arc), Click(100, 300), Click(200, 300), Click(150, 250)},
         .keyPoints = {{100, 100}, {200, 100}},
         .segments = {{0, 1}},
         .step = 1,
         .messages = {prestr::DuplicateSegment}},
        {.name = "ArcWithBothEndsOnOneSegmentRefused",
         .setup =
             [](model::ModelData &s) {
                 // Both chord points, (100, 100) and (200, 100), lie inside this one line. The
                 // line must come out uncut, with its two key points and single segment, so the
                 // first chord point may leave no cut behind either.
                 addLine(s, {0, 100}, {300, 100});
             },
         .events = {Command(cmd::Arc), Click(100, 300), Click(200, 300)},
         .keyPoints = {{0, 100}, {300, 100}},
         .segments = {{0, 1}},
         .step = 0,
         .messages = {prestr::DuplicateSegment}},
        {.name = "ArcEndsOnSegmentsSplitThem",
         .setup =
             [](model::ModelData &s) {
                 // The click at device x = 101 is one unit off this line, yet the key point is
                 // expected on it, at (100, 100). The cut leaves the lower part as segment 0 and
                 // appends the upper part as segment 1, which makes the arc segment 2.
                 addLine(s, {100, 0}, {100, 200});
             },
         .events = {Command(cmd::Arc), Click(101, 300), Click(300, 300), Click(200, 300)},
         .keyPoints = {{100, 0}, {100, 200}, {100, 100}, {300, 100}},
         .segments = {{0, 2}, {2, 1}, {2, 3}},
         .curves = {{2, model::CurveRef::Circle, {200, 100}}}},
        {.name = "ArcCancelledInTheCentrePhaseLeavesNothing",
         .events = {Command(cmd::Arc), Click(100, 300), Click(200, 300), Cancel()},
         .step = 0},
        // Centre and two ends: counter-clockwise when the mouse goes round that way.
        {.name = "ArcFromCentreCounterClockwise",
         .events = {Command(cmd::Arc), Click(200, 200), Click(300, 200), Move(271, 129),
                    Click(200, 100)},
         .keyPoints = {{300, 200}, {200, 300}},
         .segments = {{0, 1}},
         .curves = {{0, model::CurveRef::Circle, {200, 200}}},
         .arcInputMode = mode::ArcCentreEnds},
        {.name = "ArcFromCentreClockwiseWhenTheMouseCrossesZeroDownwards",
         .events = {Command(cmd::Arc), Click(200, 200), Click(300, 200), Move(271, 271),
                    Click(200, 300)},
         .keyPoints = {{300, 200}, {200, 100}},
         .segments = {{1, 0}},
         .curves = {{0, model::CurveRef::Circle, {200, 200}}},
         .arcInputMode = mode::ArcCentreEnds},
        {.name = "ArcFromCentreSecondEndOnTheFirstMakesNothing",
         .events = {Command(cmd::Arc), Click(200, 200), Click(300, 200), Move(350, 201),
                    Click(350, 201)},
         .step = 0,
         .arcInputMode = mode::ArcCentreEnds},
        {.name = "ArcFromCentreTakesAKeyPointOnlyWhenExactlyThere",
         .setup = [](model::ModelData &s) { addPoint(s, 200, 301); },
         .events = {Command(cmd::Arc), Click(200, 200), Click(300, 200), Move(271, 129),
                    Click(200, 100)},
         .keyPoints = {{200, 301}, {300, 200}, {200, 300}},
         .segments = {{1, 2}},
         .curves = {{0, model::CurveRef::Circle, {200, 200}}},
         .arcInputMode = mode::ArcCentreEnds},
        {.name = "ArcFromCentreEndOnLockedSegmentRefused",
         .setup =
             [](model::ModelData &s) {
                 // The second end, world (200, 300), falls on the middle of this locked line. The
                 // refusal also leaves no key point at the first end (300, 200), and the tool
                 // stays at step 2, so only the second end has to be given again.
                 addLine(s, {150, 300}, {250, 300}, 1);
             },
         .events = {Command(cmd::Arc), Click(200, 200), Click(300, 200), Move(271, 129),
                    Click(200, 100)},
         .keyPoints = {{150, 300}, {250, 300}},
         .segments = {{0, 1}},
         .step = 2,
         .messages = {prestr::SegmentLocked},
         .arcInputMode = mode::ArcCentreEnds},
        // Circles.
        {.name = "CircleFromCentreAndRadiusPoint",
         .events = {Command(cmd::Circle), Click(200, 200), Move(250, 200), Click(250, 200)},
         .keyPoints = circlePoints(200, 200, 50),
         .segments = ring(0),
         .curves = quarters(0, model::CurveRef::Circle, {200, 200})},
        {.name = "CircleDrawnTwiceAddsNothingTheSecondTime",
         .events = {Command(cmd::Circle), Click(200, 200), Click(250, 200), Click(200, 200),
                    Click(250, 200)},
         .keyPoints = circlePoints(200, 200, 50),
         .segments = ring(0),
         .curves = quarters(0, model::CurveRef::Circle, {200, 200})},
        {.name = "CircleUnderThreePixelsIgnored",
         .events = {Command(cmd::Circle), Click(200, 200), Click(202, 200)},
         .step = 1},
        {.name = "CircleTypedCentreAndRadius",
         .events = {Command(cmd::Circle), Typed(200, 200), TypedRadius(0), TypedRadius(50)},
         .keyPoints = circlePoints(200, 200, 50),
         .segments = ring(0),
         .curves = quarters(0, model::CurveRef::Circle, {200, 200})},
        {.name = "CirclePointOnLockedSegmentLeavesNothing",
         .setup = [](model::ModelData &s) { lineAcrossAt(s, circlePoints(200, 200, 50)[2].y, 1); },
         .events = {Command(cmd::Circle), Click(200, 200), Click(250, 200)},
         .keyPoints = {{-50, circlePoints(200, 200, 50)[2].y},
                       {450, circlePoints(200, 200, 50)[2].y}},
         .segments = {{0, 1}},
         .step = 1,
         .messages = {prestr::SegmentLocked}},
        {.name = "CirclePointOnSegmentCutsIt",
         .setup = [](model::ModelData &s) { shortLineThrough(s, circlePoints(200, 200, 50)[0]); },
         .events = {Command(cmd::Circle), Click(200, 200), Click(250, 200)},
         .keyPoints =
             join(shortLineEnds(circlePoints(200, 200, 50)[0]), circlePoints(200, 200, 50)),
         .segments = join<std::pair<int, int>>({{0, 2}, {2, 1}}, ring(2)),
         .curves = quarters(2, model::CurveRef::Circle, {200, 200})},
        // Ellipses.
        {.name = "EllipseFromBoxCorners",
         .events = {Command(cmd::Ellipse), Click(100, 300), Move(300, 200), Click(300, 200)},
         .keyPoints = ellipsePoints(corners),
         .segments = ring(0),
         .curves = quarters(0, model::CurveRef::Ellipse, {200, 150})},
        {.name = "EllipseBoxOfTwoPixelsIgnoredThreeMade",
         .events = {Command(cmd::Ellipse), Click(100, 300), Click(102, 250), Click(103, 250)},
         .keyPoints = ellipsePoints(ellipse(101.5f, 125, 103, 125, 50.0f / 3.0f)),
         .segments = ring(0),
         .curves = quarters(0, model::CurveRef::Ellipse, {101.5f, 125})},
        {.name = "EllipseFromSemiAxisEnds",
         .events = {Command(cmd::Ellipse), Click(100, 300), Move(200, 250), Click(200, 250)},
         .keyPoints = ellipsePoints(ellipse(100, 150, 200, 150, 0.5f)),
         .segments = ring(0),
         .curves = quarters(0, model::CurveRef::Ellipse, {100, 150}),
         .ellipseInputMode = mode::EllipseAxisEnds},
        {.name = "EllipseFromCentreAndCorner",
         .events = {Command(cmd::Ellipse), Click(200, 200), Click(300, 250)},
         .keyPoints = ellipsePoints(ellipse(200, 200, 300, 200, 0.5f)),
         .segments = ring(0),
         .curves = quarters(0, model::CurveRef::Ellipse, {200, 200}),
         .ellipseInputMode = mode::EllipseCentreAxes},
        {.name = "EllipseTypedWithAnglesOneDegreeApartIsWhole",
         .events = {Command(cmd::Ellipse), Click(200, 200)},
         .keyPoints = ellipsePoints(typed),
         .segments = ring(0),
         .curves = quarters(0, model::CurveRef::Ellipse, {200, 200}),
         .ellipseInputMode = mode::EllipseDialog,
         .ellipseAnswers = {typedEllipse(0.5, 0, 1)}},
        {.name = "EllipseTypedFromZeroToThreeSixtyIsWhole",
         .events = {Command(cmd::Ellipse), Click(200, 200)},
         .keyPoints = ellipsePoints(typed),
         .segments = ring(0),
         .curves = quarters(0, model::CurveRef::Ellipse, {200, 200}),
         .ellipseInputMode = mode::EllipseDialog,
         .ellipseAnswers = {typedEllipse(0.5, 0, 360)}},
        {.name = "EllipseTypedQuarterIsOneArc",
         .events = {Command(cmd::Ellipse), Click(200, 200)},
         .keyPoints = {typedEllipsePoint(typed, 0), typedEllipsePoint(typed, 90)},
         .segments = {{0, 1}},
         .curves = {{0, model::CurveRef::Ellipse, {200, 200}}},
         .ellipseInputMode = mode::EllipseDialog,
         .ellipseAnswers = {typedEllipse(0.5, 0, 90)}},
        {.name = "EllipseTypedWithTinyRatioRefused",
         .events = {Command(cmd::Ellipse), Click(200, 200)},
         .messages = {prestr::BadEllipseInput},
         .ellipseInputMode = mode::EllipseDialog,
         .ellipseAnswers = {typedEllipse(0.005, 0, 0)}},
        {.name = "EllipseDialogCancelledMakesNothing",
         .events = {Command(cmd::Ellipse), Click(200, 200)},
         .ellipseInputMode = mode::EllipseDialog,
         .ellipseAnswers = {std::nullopt}},
    };
    // Being static, the table outlives the call, so callers may keep the reference or pointers
    // into it.
    return scripts;
}

namespace internal {

// Two upright lines, x = 150 and x = 250, from y 50 to 350.
inline void twoUprights(model::ModelData &s)
{
    // The lines get key points 0, 1 and 2, 3 and segments 0 and 1. A crossing line from (100, 200)
    // to (300, 200) adds its ends as 4 and 5 and the cuts as 6 and 7. The lower parts of the
    // uprights keep their segment numbers, and the upper parts are appended as (6, 1) and (7, 3).
    addLine(s, {150, 50}, {150, 350});
    addLine(s, {250, 50}, {250, 350});
}

// The square (150, 150)-(250, 250) as the one side of a region.
inline void squareRegion(model::ModelData &s)
{
    // The corners run counter-clockwise from the lower left. The model must still be empty here:
    // the loop below takes it for granted that the four sides are segments 0 to 3.
    const int k0 = addPoint(s, 150, 150), k1 = addPoint(s, 250, 150);
    const int k2 = addPoint(s, 250, 250), k3 = addPoint(s, 150, 250);
    // Each side starts where the one before ends, so the region's loop can follow all of them in
    // their own direction.
    for (auto [a, b] : {std::pair{k0, k1}, {k1, k2}, {k2, k3}, {k3, k0}})
        addLineBetween(s, a, b);
    // The region is written straight into the table: the next slot is taken and the count raised
    // in one step, and the slot is then reset so that no earlier content remains in it.
    model::fukur &r = s.RegionTable[s.regionCount++];
    r = model::fukur{};
    r.materialNumber = 1;
    r.loopLength[0] = 4;
    for (int i = 0; i < 4; ++i) {
        // Loop entries are segment numbers from 1. They are all positive because every side is
        // followed from its start to its end; a side followed backwards would be entered as a
        // negative number.
        r.loops[0][i] = static_cast<int16_t>(i + 1);
        // The use count has to be set by hand to match the loop, as it is what marks a segment as
        // a region side. With it, the crossing line at y = 200 passes over the sides at x = 150
        // and x = 250 and neither they nor the line are cut.
        s.SegmentTable[i].regionUse = 1;
    }
}

} // namespace internal

namespace internal {

// An L of two lines meeting at (200, 100): key points (100, 100), (200, 100), (200, 200).
inline void corner(model::ModelData &s)
{
    // Key point 1, the shared corner, is the one the scripts pick, at device (200, 300). It is the
    // end of segment 0 and the start of segment 1, so a move has to carry both.
    const int a = addPoint(s, 100, 100), b = addPoint(s, 200, 100), c = addPoint(s, 200, 200);
    addLineBetween(s, a, b);
    addLineBetween(s, b, c);
}

} // namespace internal

// The scripts of the end-point modification (4012).
inline const std::vector<DrawScript> &endPointEditScripts()
{
    using namespace internal;
    // A move changes only the coordinates of key point 1, so the segment pairs stay (0, 1) and (1,
    // 2) throughout. Dropping it at world (101, 101) is refused because (100, 100) is close enough
    // to count as hit. Dropping it at (150, 100), inside segment 0, is allowed since that segment
    // ends on the moved point, and it becomes shorter instead of being cut.
    static const std::vector<DrawScript> scripts = {
        {.name = "DroppedPointCarriesItsLines",
         .setup = corner,
         .events = {Command(cmd::ModifyEndPoint), Click(200, 300), Move(250, 250), Click(250, 250)},
         .keyPoints = {{100, 100}, {250, 150}, {200, 200}},
         .segments = {{0, 1}, {1, 2}}},
        {.name = "DropOntoAnotherKeyPointRefused",
         .setup = corner,
         .events = {Command(cmd::ModifyEndPoint), Click(200, 300), Click(101, 299)},
         .keyPoints = {{100, 100}, {200, 100}, {200, 200}},
         .segments = {{0, 1}, {1, 2}},
         .messages = {prestr::CannotMoveOntoExisting}},
        {.name = "DropOntoItsOwnLineAllowed",
         .setup = corner,
         .events = {Command(cmd::ModifyEndPoint), Click(200, 300), Click(150, 300)},
         .keyPoints = {{100, 100}, {150, 100}, {200, 200}},
         .segments = {{0, 1}, {1, 2}}},
        {.name = "DropOntoAnUnrelatedSegmentRefused",
         .setup =
             [](model::ModelData &s) {
                 corner(s);
                 // The upright is segment 2 with key points 3 and 4 and has no end on the corner.
                 // The drop at world (300, 150) falls inside it, and the refusal leaves both the
                 // upright and the picked point as they were.
                 addLine(s, {300, 50}, {300, 350});
             },
         .events = {Command(cmd::ModifyEndPoint), Click(200, 300), Click(300, 250)},
         .keyPoints = {{100, 100}, {200, 100}, {200, 200}, {300, 50}, {300, 350}},
         .segments = {{0, 1}, {1, 2}, {3, 4}},
         .messages = {prestr::CannotMoveOntoExisting}},
        {.name = "DropOnItsOwnPlaceChangesNothing",
         .setup = corner,
         .events = {Command(cmd::ModifyEndPoint), Click(200, 300), Click(200, 300)},
         .keyPoints = {{100, 100}, {200, 100}, {200, 200}},
         .segments = {{0, 1}, {1, 2}}},
        {.name = "PickOffAnyKeyPointDoesNothing",
         .setup = corner,
         .events = {Command(cmd::ModifyEndPoint), Click(150, 250)},
         .keyPoints = {{100, 100}, {200, 100}, {200, 200}},
         .segments = {{0, 1}, {1, 2}}},
        {.name = "CancelAfterThePickLeavesThePoint",
         .setup = corner,
         .events = {Command(cmd::ModifyEndPoint), Click(200, 300), Move(250, 250), Cancel(),
                    Click(250, 250)},
         .keyPoints = {{100, 100}, {200, 100}, {200, 200}},
         .segments = {{0, 1}, {1, 2}}},
        {.name = "PointOnThreeArcsRefused",
         .setup =
             [](model::ModelData &s) {
                 // Key point 0 is the start shared by all three arcs and the point the script
                 // clicks, device (200, 200) being world (200, 200) as well.
                 const int c = addPoint(s, 200, 200);
                 for (float x : {100.0f, 250.0f, 300.0f}) {
                     const int e = addPoint(s, x, 300);
                     // The result is not looked at here. An arc that failed would show up as a
                     // missing pair among the expected (0, 1), (0, 2) and (0, 3), or in the count
                     // of four key points.
                     AddArcSegment(s, 200, 250, c, e);
                     s.takePendingChanges();
                 }
             },
         .events = {Command(cmd::ModifyEndPoint), Click(200, 200)},
         .segments = {{0, 1}, {0, 2}, {0, 3}},
         .messages = {prestr::PointOnArcs},
         .keyPointCount = 4,
         .curves = {{0, model::CurveRef::Circle, {200, 250}},
                    {1, model::CurveRef::Circle, {200, 250}},
                    {2, model::CurveRef::Circle, {200, 250}}}},
    };
    return scripts;
}

// Checks which segments a crossing line cuts and how it is cut itself: free segments in its way,
// only the selected ones when it is limited to the range, and no region sides. A locked segment in
// its way stops the whole line.
inline const std::vector<DrawScript> &crossingScripts()
{
    using namespace internal;
    // As a polyline, each click after the first ends one leg and starts the next: the leg to (200,
    // 100) cuts the upright at x = 150, the leg to (300, 100) the one at x = 250, and step 3 shows
    // the tool still waiting. In the range script only the upright at x = 150 is selected, so the
    // other stays (2, 3), and the selection is empty afterwards. The guide line script clicks only
    // (110, 200) as a direction, and the typed length 200 at angle 0 takes the end to (300, 200).
    static const std::vector<DrawScript> scripts = {
        {.name = "CrossingLineCutsTheSegmentsAndItself",
         .setup = twoUprights,
         .events = {Command(cmd::CrossingLine), Click(100, 200), Move(300, 200), Click(300, 200),
                    Cancel()},
         .keyPoints = {{150, 50},
                       {150, 350},
                       {250, 50},
                       {250, 350},
                       {100, 200},
                       {300, 200},
                       {150, 200},
                       {250, 200}},
         .segments = {{0, 6}, {2, 7}, {6, 1}, {7, 3}, {7, 5}, {4, 6}, {6, 7}}},
        {.name = "CrossingLineGoesOnAsAPolyline",
         .setup = twoUprights,
         .events = {Command(cmd::CrossingLine), Click(100, 300), Click(200, 300), Click(300, 300)},
         .keyPoints = {{150, 50},
                       {150, 350},
                       {250, 50},
                       {250, 350},
                       {100, 100},
                       {200, 100},
                       {150, 100},
                       {300, 100},
                       {250, 100}},
         .segments = {{0, 6}, {2, 8}, {6, 1}, {6, 5}, {4, 6}, {8, 3}, {8, 7}, {5, 8}},
         .step = 3},
        {.name = "CrossingLineLeavesRegionSidesWhole",
         .setup = squareRegion,
         .events = {Command(cmd::CrossingLine), Click(100, 200), Click(300, 200), Cancel()},
         .keyPoints = {{150, 150}, {250, 150}, {250, 250}, {150, 250}, {100, 200}, {300, 200}},
         .segments = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}}},
        {.name = "CrossingLineInRangeCutsOnlyTheRangeAndEnds",
         .setup = twoUprights,
         .events = {Command(cmd::RangeSelect), Press(150, 100), Release(150, 100),
                    Command(cmd::CrossingLineInRange), Click(100, 200), Click(300, 200)},
         .keyPoints =
             {{150, 50}, {150, 350}, {250, 50}, {250, 350}, {100, 200}, {300, 200}, {150, 200}},
         .segments = {{0, 6}, {2, 3}, {6, 1}, {6, 5}, {4, 6}},
         .selection = Selection{}},
        {.name = "CrossingLineFromTheGuideLineCutsTheUprights",
         .setup = twoUprights,
         .events = {Command(cmd::CrossingLine), Click(100, 200), Click(110, 200)},
         .keyPoints = {{150, 50},
                       {150, 350},
                       {250, 50},
                       {250, 350},
                       {100, 200},
                       {300, 200},
                       {150, 200},
                       {250, 200}},
         .segments = {{0, 6}, {2, 7}, {6, 1}, {7, 3}, {7, 5}, {4, 6}, {6, 7}},
         .lineInputMode = mode::LineGuideLine,
         .answers = {LengthAngle{200, 0}}},
        {.name = "CrossingLineBetweenJoinedPointsMakesNothing",
         .setup =
             [](model::ModelData &s) {
                 // The clicks hit both ends of this line. As the pair is already joined nothing is
                 // added, and unlike the arc between joined points this gives no message.
                 addLine(s, {100, 200}, {300, 200});
             },
         .events = {Command(cmd::CrossingLine), Click(100, 200), Click(300, 200), Cancel()},
         .keyPoints = {{100, 200}, {300, 200}},
         .segments = {{0, 1}}},
        {.name = "CrossingLineOverALockedSegmentMakesNothing",
         .setup =
             [](model::ModelData &s) {
                 // The crossing line would meet this locked line at (150, 200). None of it is
                 // kept, not even key points at its ends (100, 200) and (300, 200), and the step
                 // remains 2.
                 addLine(s, {150, 50}, {150, 350}, 1);
             },
         .events = {Command(cmd::CrossingLine), Click(100, 200), Click(300, 200)},
         .keyPoints = {{150, 50}, {150, 350}},
         .segments = {{0, 1}},
         .step = 2,
         .messages = {prestr::SegmentLocked}},
    };
    return scripts;
}

// The arc modes whose arc is typed: two angles and a centre (1035) and guide line, radius and
// rotation angle (1036). Scripts view: world y = 400 - device y.
inline const std::vector<DrawScript> &typedArcScripts()
{
    using namespace internal;
    // In the two-angle mode the click only opens the dialog; its position (50, 50) does not enter
    // the result. A radius of -100 puts the ends on the opposite side, (100, 200) and (200, 100)
    // for angles 0 and 90. In contrast to the ellipse dialog, 0 to 360 makes nothing and only
    // beeps. With one key point place left the refusal comes before any answer is needed, so that
    // script supplies none. In the guide line mode the typed pair is radius and sweep, and a
    // negative sweep is stored counter-clockwise with its ends exchanged.
    static const std::vector<DrawScript> scripts = {
        {.name = "TwoAnglesRunCounterClockwiseFromStartToEnd",
         .events = {Command(cmd::Arc), Click(50, 50)},
         .keyPoints = {{300, 200}, {200, 300}},
         .segments = {{0, 1}},
         .curves = {{0, model::CurveRef::Circle, {200, 200}}},
         .arcInputMode = mode::ArcTwoAngles,
         .arcAnswers = {ArcByAngles{200, 200, 100, 0, 90}}},
        {.name = "TwoAnglesBelowZeroRunThroughZero",
         .events = {Command(cmd::Arc), Click(50, 50)},
         .keyPoints = {{200, 100}, {300, 200}},
         .segments = {{0, 1}},
         .curves = {{0, model::CurveRef::Circle, {200, 200}}},
         .arcInputMode = mode::ArcTwoAngles,
         .arcAnswers = {ArcByAngles{200, 200, 100, -90, 0}}},
        {.name = "TwoAnglesWithNegativeRadiusPutTheArcOpposite",
         .events = {Command(cmd::Arc), Click(50, 50)},
         .keyPoints = {{100, 200}, {200, 100}},
         .segments = {{0, 1}},
         .curves = {{0, model::CurveRef::Circle, {200, 200}}},
         .arcInputMode = mode::ArcTwoAngles,
         .arcAnswers = {ArcByAngles{200, 200, -100, 0, 90}}},
        {.name = "TwoAnglesEndOnASegmentCutIt",
         .setup =
             [](model::ModelData &s) {
                 // The arc starts clear of this line at (300, 200), key point 2, and ends on its
                 // middle at (200, 300), key point 3. The cut gives (0, 3) and (3, 1), and the arc
                 // follows as segment 2.
                 addLine(s, {100, 300}, {300, 300});
             },
         .events = {Command(cmd::Arc), Click(50, 50)},
         .keyPoints = {{100, 300}, {300, 300}, {300, 200}, {200, 300}},
         .segments = {{0, 3}, {3, 1}, {2, 3}},
         .curves = {{2, model::CurveRef::Circle, {200, 200}}},
         .arcInputMode = mode::ArcTwoAngles,
         .arcAnswers = {ArcByAngles{200, 200, 100, 0, 90}}},
        {.name = "TwoAnglesOnALockedSegmentAreRefused",
         .setup =
             [](model::ModelData &s) {
                 // Here it is the start of the arc, (300, 200), that falls on the locked line. The
                 // free end at (200, 300) must not be left behind as a loose key point.
                 addLine(s, {300, 100}, {300, 300}, 1);
             },
         .events = {Command(cmd::Arc), Click(50, 50)},
         .keyPoints = {{300, 100}, {300, 300}},
         .segments = {{0, 1}},
         .messages = {prestr::SegmentLocked},
         .arcInputMode = mode::ArcTwoAngles,
         .arcAnswers = {ArcByAngles{200, 200, 100, 0, 90}}},
        {.name = "TwoAnglesWithoutRoomAreRefusedBeforeTheDialog",
         .setup = [](model::ModelData &s) { fillKeyPoints(s, kMaxKeyPoints - 1); },
         .events = {Command(cmd::Arc), Click(50, 50)},
         .messages = {prestr::CapacityExceeded},
         .keyPointCount = kMaxKeyPoints - 1,
         .arcInputMode = mode::ArcTwoAngles},
        {.name = "TwoAnglesBetweenJoinedPointsMakeNothing",
         .setup =
             [](model::ModelData &s) {
                 // This straight line already joins the two points where the arc would start and
                 // end. One segment per pair of key points is the rule even when the shapes
                 // differ, so the arc is dropped without a message.
                 addLine(s, {300, 200}, {200, 300});
             },
         .events = {Command(cmd::Arc), Click(50, 50)},
         .keyPoints = {{300, 200}, {200, 300}},
         .segments = {{0, 1}},
         .arcInputMode = mode::ArcTwoAngles,
         .arcAnswers = {ArcByAngles{200, 200, 100, 0, 90}}},
        {.name = "TwoAnglesThatMakeNoArcOnlyBeep",
         .events = {Command(cmd::Arc), Click(50, 50), Click(50, 50), Click(50, 50)},
         .arcInputMode = mode::ArcTwoAngles,
         .arcAnswers = {ArcByAngles{200, 200, 0, 0, 90}, ArcByAngles{200, 200, 100, 30, 30},
                        ArcByAngles{200, 200, 100, 0, 360}},
         .plainBeeps = 3},
        {.name = "TwoAnglesCancelledMakeNothing",
         .events = {Command(cmd::Arc), Click(50, 50)},
         .arcInputMode = mode::ArcTwoAngles,
         .arcAnswers = {std::nullopt}},
        {.name = "GuideLineArcSweepsThePositiveAngleCounterClockwise",
         .events = {Command(cmd::Arc), Click(200, 200), Move(300, 200), Click(300, 200)},
         .keyPoints = {{300, 200}, {200, 300}},
         .segments = {{0, 1}},
         .answers = {LengthAngle{100, 90}},
         .curves = {{0, model::CurveRef::Circle, {200, 200}}},
         .arcInputMode = mode::ArcGuideLine},
        {.name = "GuideLineArcSweepsANegativeAngleClockwise",
         .events = {Command(cmd::Arc), Click(200, 200), Click(300, 200)},
         .keyPoints = {{200, 100}, {300, 200}},
         .segments = {{0, 1}},
         .answers = {LengthAngle{100, -90}},
         .curves = {{0, model::CurveRef::Circle, {200, 200}}},
         .arcInputMode = mode::ArcGuideLine},
        {.name = "GuideLineArcTakesTheTypedRadiusNotTheClick",
         .events = {Command(cmd::Arc), Click(200, 200), Click(250, 200)},
         .keyPoints = {{300, 200}, {200, 300}},
         .segments = {{0, 1}},
         .answers = {LengthAngle{100, 90}},
         .curves = {{0, model::CurveRef::Circle, {200, 200}}},
         .arcInputMode = mode::ArcGuideLine},
        {.name = "GuideLineArcWithZeroAngleOrRadiusMakesNothing",
         .events = {Command(cmd::Arc), Click(200, 200), Click(300, 200), Click(200, 200),
                    Click(300, 200), Click(200, 200), Click(300, 200)},
         .answers = {LengthAngle{100, 0}, LengthAngle{0, 90}, std::nullopt},
         .arcInputMode = mode::ArcGuideLine},
        {.name = "GuideLineArcWaitsForTheGuideLinesSecondPoint",
         .events = {Command(cmd::Arc), Click(200, 200)},
         .step = 1,
         .arcInputMode = mode::ArcGuideLine},
    };
    return scripts;
}

} // namespace kx::pre::draw::testing
