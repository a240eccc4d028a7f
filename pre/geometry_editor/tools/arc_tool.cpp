/*
 * Builds circular arcs from three clicks and draws their previews, in two ways chosen by m_mode.
 * One takes the chord's two ends and then the centre; the other, mode::ArcCentreEnds, takes the
 * centre, the first end and then a direction for the second end. m_step counts the points held so
 * far, and acceptPoint sends each click to the handler for that step, while moveTo tracks the
 * pointer between clicks. The second click is only remembered; the third makes the key points and
 * the segment, or hands the arc to the crossing code when m_range is set. Previews read the same
 * remembered points, angles and direction.
 */
#include "pre/geometry_editor/tools/arc_tool.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "library/strings/string_table.h"
#include "model/geometry/angles.h"
#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/geometry_editor/crossing_tools.h"
#include "pre/geometry_editor/intersections.h"
#include "pre/geometry_editor/view_mapping.h"
#include "pre/resources/pre_string_ids.h"

namespace kx::pre::draw {

namespace {

constexpr int kPromptCentre = cmd::ArcCentrePhase;
// Exactly twice kProgramPi, so toDegrees turns a full sweep into 360 degrees.
constexpr double kTwoPi = 6.283185958862305;
constexpr double kProgramPi = 3.1415929794311523;
constexpr int kShortestChordPixels = 10;

double toDegrees(double radians)
{
    return radians * 180.0 / kProgramPi;
}

int64_t pixelDistance(model::DevicePoint a, model::DevicePoint b)
{
    // The subtraction is done in double, so far apart device coordinates cannot overflow; the
    // result is truncated, not rounded.
    const double dx = double(a.x) - b.x;
    const double dy = double(a.y) - b.y;
    return static_cast<int64_t>(std::sqrt(dx * dx + dy * dy));
}

// The arc about `centre` (device) through `from`, counter-clockwise over `sweep` radians.
PreviewShape arcShape(model::DevicePoint centre, model::DevicePoint from, double startAngle,
                      double sweep)
{
    PreviewShape s{PreviewShape::Kind::Arc, centre, from, brush::KeyPoint};
    // A circle: both radii are the same whole number of pixels, and the point `from` sets only the
    // size, while startAngle sets where the arc begins.
    const int r = static_cast<int>(pixelDistance(centre, from));
    s.rx = r;
    s.ry = r;
    s.start = toDegrees(startAngle);
    s.sweep = toDegrees(sweep);
    return s;
}

// Returns true when the point is refused. The refusal is written in either case, so it has a
// meaning only after true.
bool lockedAt(const model::ModelData &model, const DrawEnv &env, model::FPoint p, Refusal &refusal)
{
    const Outcome o = PointsAvoidLockedSegments(model, env.view, env.pickSize, {p});
    refusal = o.refusal;
    return !o.ok();
}

} // namespace

// Tells which way the arc runs after the pointer's direction went from `previous` to `current`,
// both angles about the centre: 1 is counter-clockwise, -1 clockwise. The sense changes only when
// the move passes the start angle. With start 1.0, going from 0.9 to 1.1 gives 1 and from 1.1 to
// 0.9 gives -1; any move that stays on one side keeps `direction`.
int arcDirectionAfterMove(double previous, double current, double start, int direction)
{
    const int qp = AngleQuadrant(static_cast<float>(previous));
    const int qe = AngleQuadrant(static_cast<float>(current));
    // A step between quadrants 1 and 4 crosses the zero direction, where the angle jumps by a full
    // turn, so this must come before the plain comparisons. With start 1.0, a move from 6.2 to 0.1
    // would otherwise look like passing the start downwards and turn the arc round. Only when the
    // start itself is zero does this crossing pass it.
    if (qp == 1 && qe == 4)
        return start == 0.0 ? -1 : direction;
    if (qp == 4 && qe == 1)
        return start == 0.0 ? 1 : direction;
    if (previous >= start && current < start)
        return -1;
    if (previous <= start && current > start)
        return 1;
    return direction;
}

double arcSweep(int direction, double start, double end)
{
    if (direction > 0)
        return end > start ? end - start : end + kTwoPi - start;
    return end < start ? start - end : start + kTwoPi - end;
}

bool chordTooShort(model::DevicePoint a, model::DevicePoint b)
{
    // The distance is truncated first, so 9.9 pixels counts as 9 and is too short, while 10 is
    // enough.
    return pixelDistance(a, b) < kShortestChordPixels;
}

// Tells whether a segment already links the two chord ends, before either has been made a key
// point. The records hold 0-based indices, and a keyPoint equal to the model's count stands for a
// point that does not exist yet.
bool chordJoined(const model::ModelData &model, const SnapRecord &start, const SnapRecord &end)
{
    const int a = start.keyPoint;
    const int b = end.keyPoint;
    const bool aExists = a != model.keyPointCount;
    const bool bExists = b != model.keyPointCount;
    // Segments store 1-based key point numbers, hence k + 1.
    auto segmentEndsAt = [&](int seg, int k) {
        return seg != kNoIndex && model.SegmentTable[seg].endsAt(k + 1);
    };
    // Two existing points are joined if they are the same or share a segment. Two new ones are
    // joined if both lie on one segment.
    if (aExists && bExists)
        return a == b || FindSegmentByEnds0(model, a, b) != kNone;
    if (!aExists && !bExists)
        return start.segment != kNoIndex && start.segment == end.segment;
    // With one existing point, the new one must lie on a segment that ends at the existing one.
    return aExists ? segmentEndsAt(end.segment, a) : segmentEndsAt(start.segment, b);
}

std::string sweepLabel(double radians)
{
    char buf[64];
    const auto r =
        std::to_chars(buf, buf + sizeof buf, toDegrees(radians), std::chars_format::fixed, 2);
    std::string number(buf, r.ptr);
    // Pads to the width of "360.00", so a quarter turn reads " 90.00" before the degree sign and
    // the label keeps its width as the sweep changes.
    if (number.size() < 6)
        number.insert(0, 6 - number.size(), ' ');
    return number + kx::text(prestr::DegreeSign);
}

// Each click starts with m_moved false, so the next preview shows no line to an old cursor
// position; chordEnd sets it again because it places the cursor itself.
ToolOutcome ArcTool::acceptPoint(model::ModelData &model, const DrawEnv &env, const PointInput &p)
{
    m_moved = false;
    if (m_step == 0) {
        m_startSnap.clear();
        m_endSnap.clear();
        m_step = 1;
        // The anchor is the chord's first end, or the centre in mode::ArcCentreEnds. Its device
        // position is worked out from m_anchor after the call, so that both describe the point as
        // taken.
        ToolOutcome out = takeStart(model, env, p, m_startSnap, m_anchor);
        m_anchorDevice = model::worldToDevice(env.view, m_anchor);
        return out;
    }
    if (m_mode == mode::ArcCentreEnds)
        return m_step == 1 ? firstEnd(model, env, p) : secondEnd(model, env, p);
    return m_step == 1 ? chordEnd(model, env, p) : centreClick(model, env, p);
}

ToolOutcome ArcTool::refuse(Refusal refusal) const
{
    // The crossing arc's refusal is told by the range's click handling.
    if (!m_range)
        beepRefusal(refusal);
    return ToolOutcome::refused(refusal);
}

// Second click of the chord mode. It changes only the tool's state, so the model stays as it is
// until centreClick. Ignored clicks leave the step at 1 and the user can pick again, whereas a
// duplicate ends the sequence.
ToolOutcome ArcTool::chordEnd(const model::ModelData &model, const DrawEnv &env,
                              const PointInput &p)
{
    if (p.device == m_anchorDevice)
        return ToolOutcome::ignored();
    TakenPoint t{p.world, p.device, false};
    SnapRecord endSnap;
    SnapClickPoint(model, env, t, endSnap, true, false);
    // Measured again after snapping, since two different pixels can snap to the same place.
    if (model::distance(t.world, m_anchor) < env.tolerance())
        return ToolOutcome::ignored();

    // An arc over a chord that a segment already spans would be that segment a second time.
    if (chordJoined(model, m_startSnap, endSnap)) {
        cancel();
        BeepMessage(prestr::DuplicateSegment);
        return ToolOutcome::refused(prestr::DuplicateSegment);
    }

    if (chordTooShort(m_anchorDevice, t.device))
        return ToolOutcome::ignored();
    m_second = t.world;
    m_secondDevice = t.device;
    m_endSnap = endSnap;
    m_step = 2;
    // The centre starts on the chord's midpoint: the half circle over the chord.
    const model::DevicePoint mid{
        static_cast<int32_t>((int64_t(m_anchorDevice.x) + t.device.x) / 2),
        static_cast<int32_t>((int64_t(m_anchorDevice.y) + t.device.y) / 2)};
    // With the cursor set here, the preview can draw an arc before the mouse moves; cursorTo asks
    // for the pointer to be put there too.
    m_cursor = mid;
    m_moved = true;
    ToolOutcome out{ToolOutcome::Result::Taken, {}, {}};
    out.cursorTo = mid;
    return out;
}

ToolOutcome ArcTool::centreClick(model::ModelData &model, const DrawEnv &env, const PointInput &p)
{
    // The chord's ends are made now, never moved to the grid.
    const DrawEnv noGrid{env.view, env.pickSize, env.keyPointsVisible, false, env.command};
    // Works on copies: a refused or ignored click leaves the remembered records and step 2 in
    // place for another try.
    SnapRecord startSnap = m_startSnap;
    SnapRecord endSnap = m_endSnap;
    Refusal refusal;
    TakenPoint start{m_anchor, m_anchorDevice, false};
    if (SnapOrAddKeyPoint(model, noGrid, start, startSnap, false, false, false, &refusal) ==
        Take::Refused)
        return ToolOutcome::refused(refusal);
    TakenPoint end{m_second, m_secondDevice, false};
    if (SnapOrAddKeyPoint(model, noGrid, end, endSnap, false, false, true, &refusal) ==
        Take::Refused)
        return ToolOutcome::refused(refusal);
    const int a = startSnap.keyPoint;
    const int b = endSnap.keyPoint;
    // The circle is computed through the key points as they stand in the table, so that the arc's
    // ends agree with them even if snapping chose a point other than the remembered one.
    const model::FPoint pa = model.KeyPointTable[a].point();
    const model::FPoint pb = model.KeyPointTable[b].point();
    float cx = 0, cy = 0, r = 0;
    // No arc can be built when both ends are one key point or when no circle comes out for this
    // centre click.
    if (a == b || !CircleFromPoints(pa.x, pa.y, pb.x, pb.y, p.world, cx, cy, r))
        return ToolOutcome::ignored();
    if (const Outcome o = AddArcSegment(model, cx, cy, a, b); !o.ok()) {
        if (o.refusal.hasMessage())
            beepRefusal(o.refusal);
        return ToolOutcome::refused(o.refusal);
    }
    // The next arc starts where this one ended.
    m_anchor = pb;
    m_anchorDevice = model::worldToDevice(env.view, pb);
    m_startSnap.keyPoint = b;
    m_step = 0;
    ToolOutcome out{ToolOutcome::Result::Taken, {}, {}};
    if (end.moveCursor)
        out.cursorTo = end.device;
    return out;
}

// Second click of the centre mode: fixes the radius and the angle the sweep is counted from. The
// first end's key point is not made here but in secondEnd.
ToolOutcome ArcTool::firstEnd(const model::ModelData &model, const DrawEnv &env,
                              const PointInput &p)
{
    // The first point is the centre; a second on it gives no radius.
    if (model::distance(p.world, m_anchor) < env.tolerance())
        return ToolOutcome::ignored();
    Refusal refusal;
    if (lockedAt(model, env, p.world, refusal))
        return refuse(refusal);
    const DrawEnv noGrid{env.view, env.pickSize, env.keyPointsVisible, false, env.command};
    TakenPoint t{p.world, p.device, false};
    SnapRecord rec;
    SnapClickPoint(model, noGrid, t, rec, false, false);
    // Measured to the point after snapping, so an end on an existing point gets a radius that
    // reaches it. The negated comparison also turns away a radius that is not a number.
    const float radius = static_cast<float>(model::distance(m_anchor, t.world));
    if (!(radius >= env.tolerance()))
        return ToolOutcome::ignored();
    m_startSnap = rec;
    m_second = t.world;
    m_secondDevice = t.device;
    m_radius = radius;
    m_startAngle = model::VectorAngle(p.world.x - m_anchor.x, p.world.y - m_anchor.y);
    // All three angles start equal, for which arcSweep would give a full turn; endsPreview
    // therefore draws only the radius until the pointer moves.
    m_previousAngle = m_startAngle;
    m_endAngle = m_startAngle;
    m_direction = 1;
    m_step = 2;
    m_guidePicked = true;
    return {ToolOutcome::Result::Taken, {}, {}};
}

// Third click of the centre mode. The click gives only a direction: the end is put on the circle
// at m_radius, so a click four radii out still ends the arc one radius from the centre.
ToolOutcome ArcTool::secondEnd(model::ModelData &model, const DrawEnv &env, const PointInput &p)
{
    Refusal refusal;
    if (lockedAt(model, env, p.world, refusal))
        return refuse(refusal);
    const double e = model::VectorAngle(p.world.x - m_anchor.x, p.world.y - m_anchor.y);
    // A typed point gives its direction without a mouse path: the sense follows from the
    // direction itself, as if the mouse had come there the short way.
    if (!p.mouse)
        m_direction = arcDirectionAfterMove(m_previousAngle, e, m_startAngle, m_direction);
    model::FPoint second;
    PointAtDistanceAngle(second.x, second.y, m_anchor.x, m_anchor.y, m_radius, e);
    const DrawEnv noGrid{env.view, env.pickSize, env.keyPointsVisible, false, env.command};
    TakenPoint t{second, model::worldToDevice(env.view, second), false};
    SnapRecord endSnap;
    SnapClickPoint(model, noGrid, t, endSnap, false, true);
    // An end back on the first one is taken as giving up, not as a full circle.
    if (model::distance(t.world, m_second) < env.tolerance()) {
        cancel(); // no arc: the sequence ends
        return {ToolOutcome::Result::Taken, {}, {}};
    }
    // The earlier test looked at the click; this one looks at the two ends the arc will really
    // have, after projection and snapping.
    const Outcome locked =
        PointsAvoidLockedSegments(model, env.view, env.pickSize, {m_second, t.world});
    if (!locked.ok())
        return refuse(locked.refusal);
    // Must come before the key points are made below: in the range command the crossing code
    // receives plain coordinates.
    if (m_range)
        return crossArc(model, env, t.world);
    SnapRecord startSnap = m_startSnap;
    TakenPoint first{m_second, m_secondDevice, false};
    if (SnapOrAddKeyPoint(model, noGrid, first, startSnap, false, false, true, &refusal) ==
        Take::Refused)
        return ToolOutcome::refused(refusal);
    if (SnapOrAddKeyPoint(model, noGrid, t, endSnap, false, true, true, &refusal) == Take::Refused)
        return ToolOutcome::refused(refusal);
    const int a = startSnap.keyPoint;
    const int b = endSnap.keyPoint;
    // Ends that coincide or already share a segment get no new arc, yet the click counts as taken
    // and the sequence ends.
    if (a != b && FindSegmentByEnds0(model, a, b) == kNone) {
        // An arc is stored counter-clockwise from its first key point to its second, so a
        // clockwise one is entered with its ends swapped.
        const Outcome o = m_direction > 0 ? AddArcSegment(model, m_anchor.x, m_anchor.y, a, b)
                                          : AddArcSegment(model, m_anchor.x, m_anchor.y, b, a);
        if (!o.ok()) {
            if (o.refusal.hasMessage())
                beepRefusal(o.refusal);
            return ToolOutcome::refused(o.refusal);
        }
    }
    cancel();
    return {ToolOutcome::Result::Taken, {}, {}};
}

ToolOutcome ArcTool::crossArc(model::ModelData &model, const DrawEnv &env, model::FPoint second)
{
    // Counter-clockwise from the first end unless the mouse turned the arc. The computed second
    // end, aimed at a key point or a segment, lies within rounding of it: it is taken as the
    // first end is, so that it joins what it was aimed at.
    std::optional<model::DevicePoint> cursorTo;
    const Outcome o = crossingArcAbout(model, *m_range, env, m_anchor, m_second, second,
                                       m_direction < 0, &cursorTo);
    // A degenerate arc ends the sequence without a message. Other refusals return with step 2
    // kept, so another end can be tried.
    if (o.refusal == kRefusedDegenerate) {
        cancel();
        return {ToolOutcome::Result::Taken, {}, {}};
    }
    if (!o.ok())
        return ToolOutcome::refused(o.refusal);
    m_finished = true;
    m_step = 0;
    ToolOutcome out{ToolOutcome::Result::Taken, {}, {}};
    out.cursorTo = cursorTo;
    return out;
}

// Follows the pointer and, at step 2, works out in m_held where it belongs: on the arc's centre in
// the chord mode, on the circle in the centre mode.
void ArcTool::moveTo(const DrawEnv &env, model::DevicePoint p, bool shift)
{
    // The pointer arriving where the last move put it changes nothing.
    if (m_held && p == *m_held && m_step == 2)
        return;
    move(p, shift);
    m_held.reset();
    if (m_step != 2)
        return;
    if (m_mode != mode::ArcCentreEnds) {
        m_held = centreDevice(env);
        return;
    }
    const model::FPoint w = model::deviceToWorld(env.view, p);
    const double e = model::VectorAngle(w.x - m_anchor.x, w.y - m_anchor.y);
    // The direction is found from consecutive positions, so m_previousAngle may be overwritten
    // only after this call. Otherwise both angles would be equal and no crossing of the start
    // would be seen.
    m_direction = arcDirectionAfterMove(m_previousAngle, e, m_startAngle, m_direction);
    m_previousAngle = e;
    m_endAngle = e;
    model::FPoint end;
    PointAtDistanceAngle(end.x, end.y, m_anchor.x, m_anchor.y, m_radius, e);
    m_held = model::worldToDevice(env.view, end);
}

// Gives the centre of the circle through both chord ends that belongs to the current cursor, or
// nothing when there is no such circle; moveTo then holds no position.
std::optional<model::DevicePoint> ArcTool::centreDevice(const DrawEnv &env) const
{
    float cx = 0, cy = 0, r = 0;
    const model::FPoint g = model::deviceToWorld(env.view, m_cursor);
    if (!CircleFromPoints(m_anchor.x, m_anchor.y, m_second.x, m_second.y, g, cx, cy, r))
        return std::nullopt;
    return model::worldToDevice(env.view, {cx, cy});
}

void ArcTool::back()
{
    // From the centre phase back to the chord; from the arc's third click back to its radius.
    if (m_step == 2) {
        // The anchor and its snap record are kept, so only the second point has to be picked
        // again. At an earlier step there is nothing to return to and the sequence is cancelled.
        m_step = 1;
        m_moved = false;
        m_direction = 1;
        return;
    }
    cancel();
}

void ArcTool::cancel()
{
    // The crossing arc is one arc: when its sequence ends, so does the command.
    m_finished = m_range != nullptr;
    m_step = 0;
    m_moved = false;
    m_direction = 1;
    m_startSnap.clear();
    m_endSnap.clear();
}

Prompt ArcTool::prompt() const
{
    // At step 1 the centre is set and the first end is asked for. firstEnd sets m_guidePicked and
    // cancel() does not clear it.
    if (m_mode == mode::ArcCentreEnds)
        return m_step == 1     ? Prompt(prestr::GuideLineSecondPoint)
               : m_guidePicked ? Prompt(prestr::GuideLinePicked)
                               : Prompt::numbered(command());
    // The centre click has a prompt number of its own; the other steps use the command's.
    return Prompt::numbered(m_step == 2 ? kPromptCentre : command());
}

Preview ArcTool::preview(const model::ModelData &, const DrawEnv &env) const
{
    if (m_step == 0)
        return {};
    if (m_mode == mode::ArcCentreEnds)
        return endsPreview(env);
    return m_step == 2
               ? arcCentrePreview(env, m_anchor, m_anchorDevice, m_second, m_secondDevice, m_cursor)
               : arcChordPreview(env, m_anchorDevice, m_cursor, m_moved);
}

// `moved` holds back the line until the pointer has a position of its own, as the stored one may
// be left from before the click.
Preview arcChordPreview(const DrawEnv &env, model::DevicePoint first, model::DevicePoint pointer,
                        bool moved)
{
    Preview pv;
    if (env.keyPointsVisible)
        pv.shapes.push_back({PreviewShape::Kind::Marker, first, first});
    if (moved)
        pv.shapes.push_back({PreviewShape::Kind::Line, first, pointer});
    return pv;
}

Preview arcCentrePreview(const DrawEnv &env, model::FPoint first, model::DevicePoint firstDevice,
                         model::FPoint second, model::DevicePoint secondDevice,
                         model::DevicePoint pointer)
{
    Preview pv;
    float cx = 0, cy = 0, r = 0;
    const model::FPoint g = model::deviceToWorld(env.view, pointer);
    // Without a circle the preview is empty, markers included.
    if (!CircleFromPoints(first.x, first.y, second.x, second.y, g, cx, cy, r))
        return pv;
    const model::FPoint c{cx, cy};
    const model::DevicePoint cd = model::worldToDevice(env.view, c);
    const double a1 = model::VectorAngle(first.x - cx, first.y - cy);
    const double a2 = model::VectorAngle(second.x - cx, second.y - cy);
    // Counter-clockwise from the first end to the second, the order in which centreClick stores
    // the arc. From 6.0 to 1.0 the sweep is 0.283186 + 1.0 = 1.283186.
    const double sweep = a1 <= a2 ? a2 - a1 : (6.283186 - a1) + a2;
    if (env.keyPointsVisible) {
        pv.shapes.push_back({PreviewShape::Kind::Marker, firstDevice, firstDevice});
        pv.shapes.push_back({PreviewShape::Kind::Marker, secondDevice, secondDevice});
    }
    pv.shapes.push_back(arcShape(cd, firstDevice, a1, sweep));
    pv.shapes.push_back({PreviewShape::Kind::Line, cd, firstDevice});
    pv.shapes.push_back({PreviewShape::Kind::Line, cd, secondDevice});
    PreviewShape label{PreviewShape::Kind::Label, {}, {}};
    // The label sits at the chord's midpoint, moved 10 pixels towards smaller x: ends at x 100 and
    // 200 put it at 140. The 64-bit sum prevents overflow.
    label.a = {static_cast<int32_t>((int64_t(firstDevice.x) + secondDevice.x) / 2 - 10),
               static_cast<int32_t>((int64_t(firstDevice.y) + secondDevice.y) / 2)};
    label.text = sweepLabel(sweep);
    pv.shapes.push_back(label);
    return pv;
}

// Preview of the centre mode. At step 2 the first end is marked even when key points are hidden.
Preview ArcTool::endsPreview(const DrawEnv &env) const
{
    Preview pv;
    const model::DevicePoint cd = model::worldToDevice(env.view, m_anchor);
    if (m_step == 1) {
        // Picking the first end: the radius line and the centre's mark.
        if (env.keyPointsVisible)
            pv.shapes.push_back({PreviewShape::Kind::Marker, cd, cd, brush::GuidePoint});
        if (m_moved)
            pv.shapes.push_back({PreviewShape::Kind::Line, cd, m_cursor, brush::GuidePoint});
        return pv;
    }
    pv.shapes.push_back(
        {PreviewShape::Kind::Marker, m_secondDevice, m_secondDevice, brush::GuidePoint});
    if (!m_moved) {
        pv.shapes.push_back({PreviewShape::Kind::Line, cd, m_secondDevice});
        return pv;
    }
    model::FPoint second;
    PointAtDistanceAngle(second.x, second.y, m_anchor.x, m_anchor.y, m_radius, m_endAngle);
    const model::DevicePoint ed = model::worldToDevice(env.view, second);
    const double sweep = arcSweep(m_direction, m_startAngle, m_endAngle);
    // arcShape draws counter-clockwise only, so a clockwise arc is drawn from its moving end back
    // to the first. With start 1.0, end 0.5 and direction -1 the sweep is 0.5, drawn from 0.5 up
    // to 1.0.
    const double from = m_direction > 0 ? m_startAngle : m_endAngle;
    pv.shapes.push_back(arcShape(cd, m_secondDevice, from, sweep));
    pv.shapes.push_back({PreviewShape::Kind::Line, cd, ed});
    PreviewShape label{PreviewShape::Kind::Label, {}, {}};
    label.a = {cd.x - 30, cd.y + 5};
    label.text = sweepLabel(sweep);
    pv.shapes.push_back(label);
    return pv;
}

} // namespace kx::pre::draw
