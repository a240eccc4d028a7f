#pragma once
// Event scripts of the drawing commands and a runner that plays them into any target: the
// headless drawing controller, or the real drawing window under a test platform. Each script
// names the geometry it leaves and the refusals it shows, so both targets check the same facts.
//
// Scripts work in the view scriptView(): 400 x 400 pixels, world origin at the lower left,
// 1 pixel per world unit (world x = device x, world y = 400 - device y), grid pitch 10.

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "model/model_data.h"
#include "model/view_transform.h"
#include "platform/testing/case_names.h"
#include "pre/core/editor_state.h"
#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/core/testing/store_snapshot.h"
#include "pre/geometry_editor/crossing_tools.h"
#include "pre/geometry_editor/curve_builders.h"
#include "pre/geometry_editor/draw_commands.h"
#include "pre/geometry_editor/tools/guide_line_tool.h"
#include "pre/geometry_editor/tools/typed_arc_tool.h"
#include "pre/resources/pre_string_ids.h"

namespace kx::pre::draw::testing {

inline model::ViewTransform scriptView()
{
    model::ViewTransform v;
    v.originX = 0;
    v.originY = 0;
    v.width = 400;
    v.height = 400;
    v.scale = 1.0f;
    v.gridSpacingX = 10.0f;
    v.gridSpacingY = 10.0f;
    return v;
}

// A view whose pick tolerance is 0.05 world units (3 pixels at scale 60).
inline const model::ViewTransform &fineView()
{
    static const model::ViewTransform view = [] {
        model::ViewTransform v = scriptView();
        v.scale = 60.0f;
        v.height = 8000;
        return v;
    }();
    return view;
}

// The crossing box as its tool makes it, corners then sides, in the fine view.
inline Outcome crossingBox(model::ModelData &s, Selection &range, model::FPoint a, model::FPoint b)
{
    const DrawEnv env{fineView()};
    std::array<int, 4> corners{};
    if (const Outcome o = crossingBoxCorners(s, range, env, a, b, corners); !o.ok())
        return o;
    return crossingBoxSides(s, range, corners, env.tolerance());
}

struct ScriptEvent
{
    enum class Kind {
        Command,     // choose command `id`
        Click,       // left press at device (x, y)
        ShiftClick,  // the same with Shift held
        Move,        // mouse move to device (x, y)
        ShiftMove,   // the same with Shift held
        Typed,       // a typed world point (x, y)
        DoubleClick, // the second press of a double click at device (x, y)
        Cancel,      // command 4027 (Esc)
        Press,       // left button down at device (x, y), held (range selection)
        Drag,        // mouse move to device (x, y) with the left button held
        Release,     // left button up at device (x, y)
        CtrlRelease, // the same with Ctrl held (from the press on)
        TypedRadius, // numeric input of a circle's radius `x`
    };
    Kind kind = Kind::Click;
    double x = 0.0;
    double y = 0.0;
    int id = 0;
};

inline ScriptEvent Command(int id)
{
    return {ScriptEvent::Kind::Command, 0, 0, id};
}
inline ScriptEvent Click(int x, int y)
{
    return {ScriptEvent::Kind::Click, double(x), double(y)};
}
inline ScriptEvent ShiftClick(int x, int y)
{
    return {ScriptEvent::Kind::ShiftClick, double(x), double(y)};
}
inline ScriptEvent Move(int x, int y)
{
    return {ScriptEvent::Kind::Move, double(x), double(y)};
}
inline ScriptEvent ShiftMove(int x, int y)
{
    return {ScriptEvent::Kind::ShiftMove, double(x), double(y)};
}
inline ScriptEvent Typed(double x, double y)
{
    return {ScriptEvent::Kind::Typed, x, y};
}
inline ScriptEvent DoubleClick(int x, int y)
{
    return {ScriptEvent::Kind::DoubleClick, double(x), double(y)};
}
inline ScriptEvent Cancel()
{
    return {ScriptEvent::Kind::Cancel};
}
inline ScriptEvent TypedRadius(double r)
{
    return {ScriptEvent::Kind::TypedRadius, r, 0};
}
inline ScriptEvent Press(int x, int y)
{
    return {ScriptEvent::Kind::Press, double(x), double(y)};
}
inline ScriptEvent Drag(int x, int y)
{
    return {ScriptEvent::Kind::Drag, double(x), double(y)};
}
inline ScriptEvent Release(int x, int y)
{
    return {ScriptEvent::Kind::Release, double(x), double(y)};
}
inline ScriptEvent CtrlRelease(int x, int y)
{
    return {ScriptEvent::Kind::CtrlRelease, double(x), double(y)};
}

// A curved segment a script leaves: its index and the centre of its circle or ellipse record.
struct CurveExpect
{
    int segment = 0;
    model::CurveRef::Kind kind = model::CurveRef::Circle;
    model::FPoint centre;
};

struct DrawScript
{
    std::string name; // a valid test name
    // Geometry already in the model before the first event (may be empty).
    std::function<void(model::ModelData &)> setup{};
    bool gridSnap = false; // settings "EnableOnGrid"
    std::vector<ScriptEvent> events{};
    // What the model holds afterwards: key points in table order, segments as pairs of 0-based
    // key points in table order.
    std::vector<model::FPoint> keyPoints{};
    std::vector<std::pair<int, int>> segments{};
    int step = 0;                       // points the command has taken at the end
    std::vector<prestr::Id> messages{}; // the refusals, in order (each with a beep)
    // Set for models filled by `setup`: only the number of key points is checked, and the
    // segment list as given.
    int keyPointCount = -1;
    int lineInputMode = mode::LineNormal; // the drawing-mode setting of the segment command
    // Answers to the length-and-angle questions, in order (empty: cancelled).
    std::vector<std::optional<LengthAngle>> answers{};
    // The selection afterwards (segments, free key points), when the script checks it.
    std::optional<Selection> selection{};
    // The curved segments; every segment not listed must be straight.
    std::vector<CurveExpect> curves{};
    int arcInputMode = mode::ArcTwoPointsCentre;
    int ellipseInputMode = mode::EllipseCorners;
    // Answers to the ellipse dialog, in order (empty: cancelled).
    std::vector<std::optional<EllipseInput>> ellipseAnswers{};
    // Answers to the arc dialog of the two-angle arc mode, in order (empty: cancelled).
    std::vector<std::optional<ArcByAngles>> arcAnswers{};
    // Beeps without a message: typed values that make nothing.
    int plainBeeps = 0;
};
using kx::testing_support::operator<<; // scripts print, and name their tests, by name

// The receiver of a script's events.
class ScriptTarget
{
public:
    virtual ~ScriptTarget() = default;
    virtual void command(int id) = 0;
    virtual void click(model::DevicePoint p, bool shift) = 0;
    virtual void move(model::DevicePoint p, bool shift) = 0;
    virtual void typed(double x, double y) = 0;
    virtual void doubleClick(model::DevicePoint p) = 0;
    virtual void cancel() = 0;
    // The left button held (range selection): down, moved, up (`ctrl`: Ctrl held throughout).
    virtual void press(model::DevicePoint p, bool ctrl) = 0;
    virtual void drag(model::DevicePoint p, bool ctrl) = 0;
    virtual void release(model::DevicePoint p, bool ctrl) = 0;
    // Numeric input of a circle's radius.
    virtual void typedRadius(double r) { (void)r; }
};

// Plays the events in order; `afterEach` (may be empty) runs after every event with its index.
inline void runScript(const DrawScript &script, ScriptTarget &target,
                      const std::function<void(std::size_t)> &afterEach = {})
{
    for (std::size_t i = 0; i < script.events.size(); ++i) {
        const ScriptEvent &e = script.events[i];
        const model::DevicePoint d{static_cast<int32_t>(e.x), static_cast<int32_t>(e.y)};
        switch (e.kind) {
        case ScriptEvent::Kind::Command:
            target.command(e.id);
            break;
        case ScriptEvent::Kind::Click:
        case ScriptEvent::Kind::ShiftClick:
            target.click(d, e.kind == ScriptEvent::Kind::ShiftClick);
            break;
        case ScriptEvent::Kind::Move:
        case ScriptEvent::Kind::ShiftMove:
            target.move(d, e.kind == ScriptEvent::Kind::ShiftMove);
            break;
        case ScriptEvent::Kind::Typed:
            target.typed(e.x, e.y);
            break;
        case ScriptEvent::Kind::DoubleClick:
            target.doubleClick(d);
            break;
        case ScriptEvent::Kind::Cancel:
            target.cancel();
            break;
        case ScriptEvent::Kind::Press:
        case ScriptEvent::Kind::Drag: {
            // A press or drag whose release comes with Ctrl holds Ctrl already.
            bool ctrl = false;
            for (std::size_t j = i + 1; j < script.events.size(); ++j) {
                const ScriptEvent::Kind k = script.events[j].kind;
                if (k == ScriptEvent::Kind::Release || k == ScriptEvent::Kind::CtrlRelease) {
                    ctrl = k == ScriptEvent::Kind::CtrlRelease;
                    break;
                }
            }
            if (e.kind == ScriptEvent::Kind::Press)
                target.press(d, ctrl);
            else
                target.drag(d, ctrl);
            break;
        }
        case ScriptEvent::Kind::Release:
        case ScriptEvent::Kind::CtrlRelease:
            target.release(d, e.kind == ScriptEvent::Kind::CtrlRelease);
            break;
        case ScriptEvent::Kind::TypedRadius:
            target.typedRadius(e.x);
            break;
        }
        if (afterEach)
            afterEach(i);
    }
}

namespace internal {

// Setup goes through the store's own operations; what they note as changed is dropped, since a
// setup stands for the model as it was opened.
inline int addPoint(model::ModelData &s, float x, float y)
{
    const int number = AddKeyPoint(s, {x, y});
    if (number < 0)
        throw std::logic_error("script setup: key-point table full");
    s.takePendingChanges();
    return number - 1;
}

// A straight segment between key points ka and kb (0-based); returns its index.
inline int addLineBetween(model::ModelData &s, int ka, int kb, int16_t lock = 0)
{
    if (!addStraightSegment(s, ka, kb).ok())
        throw std::logic_error("script setup: segment refused");
    s.SegmentTable[s.segmentCount - 1].divisionLock = lock;
    s.takePendingChanges();
    return s.segmentCount - 1;
}

// A straight segment between two new key points; returns its index.
inline int addLine(model::ModelData &s, model::FPoint a, model::FPoint b, int16_t lock = 0)
{
    const int ka = addPoint(s, a.x, a.y);
    const int kb = addPoint(s, b.x, b.y);
    return addLineBetween(s, ka, kb, lock);
}

// A square region (0, 0)-(10, 10): four new key points, and segments between them
// counter-clockwise from the origin that form the region's one loop.
inline void addSquareRegion(model::ModelData &s)
{
    const int a = addPoint(s, 0, 0), b = addPoint(s, 10, 0), c = addPoint(s, 10, 10),
              d = addPoint(s, 0, 10);
    addLineBetween(s, a, b);
    addLineBetween(s, b, c);
    addLineBetween(s, c, d);
    addLineBetween(s, d, a);
    pre::testing::Region(s, {1, 2, 3, 4});
}

// Segments up to `count` far outside the view: a zigzag of key points, each joined to the next
// two, so no two segments join the same pair.
inline void fillSegments(model::ModelData &s, int count)
{
    const int first = s.keyPointCount;
    int k = first;
    while (s.segmentCount < count) {
        if (k + 2 >= s.keyPointCount) {
            addPoint(s, 1000.0f + s.keyPointCount, 1000.0f + s.keyPointCount % 2);
            continue;
        }
        addLineBetween(s, k, k + 1);
        if (s.segmentCount < count)
            addLineBetween(s, k, k + 2);
        ++k;
    }
}

// Free key points up to `count`, far outside the view.
inline void fillKeyPoints(model::ModelData &s, int count)
{
    while (s.keyPointCount < count)
        addPoint(s, 1000.0f + s.keyPointCount, 1000.0f);
}

// Two lines, (100, 100)-(200, 100) and (100, 200)-(200, 200), and a free key point (300, 300).
inline void twoLinesAndAPoint(model::ModelData &s)
{
    addLine(s, {100, 100}, {200, 100});
    addLine(s, {100, 200}, {200, 200});
    addPoint(s, 300, 300);
}
inline std::vector<model::FPoint> twoLinesAndAPointKeyPoints()
{
    return {{100, 100}, {200, 100}, {100, 200}, {200, 200}, {300, 300}};
}

} // namespace internal

// The scripts of the end-point (4001), segment (4002), box (4003) and range (4014) commands.
inline const std::vector<DrawScript> &DrawScripts()
{
    using namespace internal;
    static const std::vector<DrawScript> scripts = {
        {"NoCommandClickDoesNothing", {}, false, {Click(100, 300), Move(150, 300)}, {}, {}, 0, {}},
        {"EndPointMakesKeyPoint",
         {},
         false,
         {Command(cmd::EndPoint), Click(100, 300), Click(250, 150)},
         {{100, 100}, {250, 250}},
         {},
         0,
         {}},
        {"EndPointOnKeyPointTakesIt",
         {},
         false,
         {Command(cmd::EndPoint), Click(100, 300), Click(101, 301)},
         {{100, 100}},
         {},
         0,
         {}},
        {"EndPointOnSegmentSplitsIt",
         [](model::ModelData &s) {
             addLine(s, {0, 100}, {200, 100});
         },
         false,
         {Command(cmd::EndPoint), Click(100, 301)},
         {{0, 100}, {200, 100}, {100, 100}},
         {{0, 2}, {2, 1}},
         0,
         {}},
        {"EndPointOnLockedSegmentRefused",
         [](model::ModelData &s) {
             addLine(s, {0, 100}, {200, 100}, 1);
         },
         false,
         {Command(cmd::EndPoint), Click(100, 300)},
         {{0, 100}, {200, 100}},
         {{0, 1}},
         0,
         {prestr::SegmentLocked}},
        {"EndPointWithFullTableRefused",
         [](model::ModelData &s) { fillKeyPoints(s, kMaxKeyPoints); },
         false,
         {Command(cmd::EndPoint), Click(100, 300)},
         {},
         {},
         0,
         {prestr::CapacityExceeded},
         kMaxKeyPoints},
        {"SegmentFirstClickMakesNothing",
         {},
         false,
         {Command(cmd::Segment), Click(100, 300), Move(200, 300)},
         {},
         {},
         1,
         {}},
        {"SegmentClosedPolygon",
         {},
         false,
         {Command(cmd::Segment), Click(100, 300), Move(200, 300), Click(300, 300), Move(300, 200),
          Click(300, 100), Click(100, 100), Move(100, 250), Click(101, 299), Cancel()},
         {{100, 100}, {300, 100}, {300, 300}, {100, 300}},
         {{0, 1}, {1, 2}, {2, 3}, {3, 0}},
         0,
         {}},
        {"SegmentClickTooCloseIgnored",
         {},
         false,
         {Command(cmd::Segment), Click(100, 300), Click(102, 298), Click(200, 300)},
         {{100, 100}, {200, 100}},
         {{0, 1}},
         3,
         {}},
        {"SegmentAlreadyJoinedAddsNothing",
         [](model::ModelData &s) {
             addLine(s, {100, 100}, {200, 100});
         },
         false,
         {Command(cmd::Segment), Click(100, 300), Click(200, 300), Cancel()},
         {{100, 100}, {200, 100}},
         {{0, 1}},
         0,
         {}},
        {"SegmentAcrossSegmentIsNotSplit",
         [](model::ModelData &s) {
             addLine(s, {200, 50}, {200, 350});
         },
         false,
         {Command(cmd::Segment), Click(100, 200), Click(300, 200), Cancel()},
         {{200, 50}, {200, 350}, {100, 200}, {300, 200}},
         {{0, 1}, {2, 3}},
         0,
         {}},
        {"SegmentEndOnSegmentSplitsIt",
         [](model::ModelData &s) {
             addLine(s, {200, 50}, {200, 350});
         },
         false,
         {Command(cmd::Segment), Click(100, 200), Click(201, 200), Cancel()},
         {{200, 50}, {200, 350}, {100, 200}, {200, 200}},
         {{0, 3}, {3, 1}, {2, 3}},
         0,
         {}},
        {"SegmentShiftKeepsHorizontal",
         {},
         false,
         {Command(cmd::Segment), Click(100, 300), ShiftMove(200, 290), ShiftClick(200, 290)},
         {{100, 100}, {200, 100}},
         {{0, 1}},
         2,
         {}},
        {"SegmentSnapsToGrid",
         {},
         true,
         {Command(cmd::Segment), Click(103, 296), Click(147, 296)},
         {{100, 100}, {150, 100}},
         {{0, 1}},
         2,
         {}},
        {"SegmentTypedPointsAreNotSnappedToGrid",
         {},
         true,
         {Command(cmd::Segment), Typed(1.5, 2.5), Typed(51.5, 2.5)},
         {{1.5f, 2.5f}, {51.5f, 2.5f}},
         {{0, 1}},
         2,
         {}},
        {"SegmentDoubleClickEndsPolyline",
         {},
         false,
         {Command(cmd::Segment), Click(100, 300), Click(200, 300), Click(300, 300),
          DoubleClick(300, 300)},
         {{100, 100}, {200, 100}, {300, 100}},
         {{0, 1}, {1, 2}},
         0,
         {}},
        {"SegmentCancelAfterFirstClickLeavesNothing",
         {},
         false,
         {Command(cmd::Segment), Click(100, 300), Move(200, 300), Cancel(), Click(50, 50)},
         {},
         {},
         1,
         {}},
        {"SegmentStartOnLockedSegmentRefused",
         [](model::ModelData &s) {
             addLine(s, {0, 100}, {200, 100}, 1);
         },
         false,
         {Command(cmd::Segment), Click(100, 300)},
         {{0, 100}, {200, 100}},
         {{0, 1}},
         0,
         {prestr::SegmentLocked}},
        {"SegmentWithRoomForOneKeyPointRefused",
         [](model::ModelData &s) { fillKeyPoints(s, kMaxKeyPoints - 1); },
         false,
         {Command(cmd::Segment), Click(100, 300)},
         {},
         {},
         0,
         {prestr::CapacityExceeded},
         kMaxKeyPoints - 1},
        {"BoxFromTwoCorners",
         {},
         false,
         {Command(cmd::Box), Click(100, 300), Move(150, 250), Click(200, 200)},
         {{100, 100}, {200, 100}, {200, 200}, {100, 200}},
         {{0, 1}, {1, 2}, {2, 3}, {3, 0}},
         0,
         {}},
        {"BoxTooNarrowKeepsWaiting",
         {},
         false,
         {Command(cmd::Box), Click(100, 300), Click(100, 300), Click(101, 200), Click(200, 299)},
         {},
         {},
         1,
         {}},
        {"BoxCornerNearKeyPointGoesToIt",
         [](model::ModelData &s) { addPoint(s, 202, 202); },
         false,
         {Command(cmd::Box), Click(100, 300), Click(200, 200)},
         {{202, 202}, {100, 100}, {200, 100}, {100, 200}},
         {{1, 2}, {2, 0}, {0, 3}, {3, 1}},
         0,
         {}},
        {"BoxCornerOnLockedSegmentMakesNothing",
         [](model::ModelData &s) {
             addLine(s, {150, 100}, {250, 100}, 1);
         },
         false,
         {Command(cmd::Box), Click(100, 300), Click(200, 150)},
         {{150, 100}, {250, 100}},
         {{0, 1}},
         0,
         {prestr::SegmentLocked}},
        // Line-based mode: two clicks pick the guide line, the second also asks for the line.
        {"GuideLineSegmentAlongTheGuide",
         {},
         false,
         {Command(cmd::Segment), Click(100, 300), Move(200, 300), Click(200, 300)},
         {{100, 100}, {150, 100}},
         {{0, 1}},
         0,
         {},
         -1,
         mode::LineGuideLine,
         {LengthAngle{50, 0}}},
        {"GuideLineAngleTurnsFromTheGuide",
         {},
         false,
         {Command(cmd::Segment), Click(100, 300), Click(100, 200)},
         {{100, 100}, {200, 100}},
         {{0, 1}},
         0,
         {},
         -1,
         mode::LineGuideLine,
         {LengthAngle{100, -90}}},
        {"GuideLineNegativeLengthRunsBackwards",
         {},
         false,
         {Command(cmd::Segment), Click(100, 300), Click(200, 300)},
         {{100, 100}, {100, 50}},
         {{0, 1}},
         0,
         {},
         -1,
         mode::LineGuideLine,
         {LengthAngle{-50, 90}}},
        {"GuideLineCancelledMakesNothingAndStartsAgain",
         {},
         false,
         {Command(cmd::Segment), Click(100, 300), Click(200, 200), Click(50, 50)},
         {},
         {},
         1,
         {},
         -1,
         mode::LineGuideLine,
         {std::nullopt}},
        {"GuideLineZeroLengthMakesNothing",
         {},
         false,
         {Command(cmd::Segment), Click(100, 300), Click(200, 200)},
         {},
         {},
         0,
         {},
         -1,
         mode::LineGuideLine,
         {LengthAngle{0, 30}}},
        {"GuideLineSecondPointTooCloseIgnored",
         {},
         false,
         {Command(cmd::Segment), Click(100, 300), Click(101, 301)},
         {},
         {},
         1,
         {},
         -1,
         mode::LineGuideLine},
        {"GuideLineStartOnSegmentSplitsIt",
         [](model::ModelData &s) {
             addLine(s, {0, 100}, {200, 100});
         },
         false,
         {Command(cmd::Segment), Click(100, 301), Click(100, 350)},
         {{0, 100}, {200, 100}, {100, 100}, {100, 70}},
         {{0, 2}, {2, 1}, {2, 3}},
         0,
         {},
         -1,
         mode::LineGuideLine,
         {LengthAngle{30, 0}}},
        {"GuideLineOnLockedSegmentRefused",
         [](model::ModelData &s) {
             addLine(s, {0, 100}, {200, 100}, 1);
         },
         false,
         {Command(cmd::Segment), Click(100, 300)},
         {{0, 100}, {200, 100}},
         {{0, 1}},
         0,
         {prestr::SegmentLocked},
         -1,
         mode::LineGuideLine},
        // Range selection: two lines and a free key point.
        {"RangeClickSelectsTheSegmentUnderIt",
         twoLinesAndAPoint,
         false,
         {Command(cmd::RangeSelect), Press(150, 300), Release(150, 300)},
         twoLinesAndAPointKeyPoints(),
         {{0, 1}, {2, 3}},
         0,
         {},
         -1,
         mode::LineNormal,
         {},
         Selection{{0}, {}}},
        {"RangeClickOnNothingDropsTheSelection",
         twoLinesAndAPoint,
         false,
         {Command(cmd::RangeSelect), Press(150, 300), Release(150, 300), Press(50, 50),
          Release(50, 50)},
         twoLinesAndAPointKeyPoints(),
         {{0, 1}, {2, 3}},
         0,
         {},
         -1,
         mode::LineNormal,
         {},
         Selection{}},
        {"RangeCtrlClickAddsAndTakesAway",
         twoLinesAndAPoint,
         false,
         {Command(cmd::RangeSelect), Press(150, 300), Release(150, 300), Press(300, 100),
          CtrlRelease(300, 100), Press(150, 200), CtrlRelease(150, 200), Press(151, 301),
          CtrlRelease(151, 301)},
         twoLinesAndAPointKeyPoints(),
         {{0, 1}, {2, 3}},
         0,
         {},
         -1,
         mode::LineNormal,
         {},
         Selection{{1}, {4}}},
        {"RangeClickOnAnEndPointSelectsNoKeyPoint",
         twoLinesAndAPoint,
         false,
         {Command(cmd::RangeSelect), Press(100, 300), Release(100, 300)},
         twoLinesAndAPointKeyPoints(),
         {{0, 1}, {2, 3}},
         0,
         {},
         -1,
         mode::LineNormal,
         {},
         Selection{}},
        {"RangeRectangleSelectsWhatLiesInside",
         twoLinesAndAPoint,
         false,
         {Command(cmd::RangeSelect), Press(90, 80), Drag(200, 150), Drag(310, 210),
          Release(310, 210)},
         twoLinesAndAPointKeyPoints(),
         {{0, 1}, {2, 3}},
         0,
         {},
         -1,
         mode::LineNormal,
         {},
         Selection{{1}, {4}}},
        {"RangeDragMovesTheSelection",
         twoLinesAndAPoint,
         false,
         {Command(cmd::RangeSelect), Press(150, 300), Release(150, 300), Press(150, 300),
          Drag(150, 280), Drag(150, 250), Release(150, 250)},
         {{100, 150}, {200, 150}, {100, 200}, {200, 200}, {300, 300}},
         {{0, 1}, {2, 3}},
         0,
         {},
         -1,
         mode::LineNormal,
         {},
         Selection{{0}, {}}},
        {"RangeCtrlDragCopiesTheSelection",
         twoLinesAndAPoint,
         false,
         {Command(cmd::RangeSelect), Press(150, 300), Release(150, 300), Press(100, 300),
          Drag(110, 250), CtrlRelease(110, 250)},
         {{100, 100}, {200, 100}, {100, 200}, {200, 200}, {300, 300}, {110, 150}, {210, 150}},
         {{0, 1}, {2, 3}, {5, 6}},
         0,
         {},
         -1,
         mode::LineNormal,
         {},
         Selection{{0}, {}}},
        {"ReleaseRangeDropsTheSelection",
         twoLinesAndAPoint,
         false,
         {Command(cmd::RangeSelect), Press(90, 80), Release(310, 310), Command(cmd::ReleaseRange)},
         twoLinesAndAPointKeyPoints(),
         {{0, 1}, {2, 3}},
         0,
         {},
         -1,
         mode::LineNormal,
         {},
         Selection{}},
    };
    return scripts;
}

} // namespace kx::pre::draw::testing
