/*
 * Moves a key point together with the segments that end at it, leading it along the curve when
 * arcs are among them. The first click goes to pick, which sorts those segments into m_attached,
 * m_neighbours and m_arcs and sets m_step to 1. The next goes through target or CheckTypedEndPoint
 * to MoveEndPointTo, which writes the model. cancel then empties the lists whether or not the move
 * succeeded, so they hold only between a pick and its drop. moveKeyPoint runs both steps in one
 * call for tools that compute the new position themselves.
 */
#include "pre/geometry_editor/tools/modify_end_point_tool.h"

#include <algorithm>
#include <cmath>

#include "model/geometry/angles.h"
#include "model/geometry/cir_ell.h"
#include "model/geometry/segment_geometry.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/geometry_editor/draw_figures.h"
#include "pre/resources/pre_string_ids.h"

namespace kx::pre::draw {

namespace {

constexpr double kArcMargin = 0.06283185631036758; // 2 pi / 100

// Null for a curve that is not an ellipse. pick may dereference the result only because it has
// compared both kinds first.
const model::CEllipse *ellipseOf(const model::ModelData &s, int seg)
{
    const model::CurveRef c = s.SegmentTable[seg].curve;
    return c.kind == model::CurveRef::Ellipse ? &s.EllipseTable[c.index] : nullptr;
}

// The far end of segment `seg` seen from key point k (0-based).
int farEnd(const model::ModelData &s, int seg, int k)
{
    return s.SegmentTable[seg].otherEnd(k + 1) - 1;
}

} // namespace

// The lists are gathered in locals and stored only after the arcs have been accepted, so a refused
// pick leaves the tool at step 0 with its members unchanged.
ToolOutcome ModifyEndPointTool::pick(const model::ModelData &model, const DrawEnv &env,
                                     const PointInput &p)
{
    const int k = HitKeyPoint(model, p.device.x, p.device.y, env.view, env.pickSize, 0);
    if (k == kNone)
        return ToolOutcome::ignored();
    std::vector<int> neighbours, attached, arcs;
    for (int i = 0; i < model.segmentCount; ++i) {
        const model::segment &g = model.SegmentTable[i];
        if (g.startKeyPoint - 1 != k && g.endKeyPoint - 1 != k)
            continue;
        // A segment of curve type without a curve reference is treated as straight.
        if (g.type == model::kSegmentCurve && !g.curve.empty()) {
            arcs.push_back(i);
        } else {
            // The two lists grow together: neighbours[i] is the far end of attached[i].
            // addLiveLabels relies on this pairing.
            attached.push_back(i);
            neighbours.push_back(farEnd(model, i, k));
        }
    }
    bool refused = arcs.size() > 2;
    if (arcs.size() == 2) {
        const model::CurveRef a = model.SegmentTable[arcs[0]].curve;
        const model::CurveRef b = model.SegmentTable[arcs[1]].curve;
        const model::CCirEll ca(model, a), cb(model, b);
        const model::FPoint pa = ca.centre(), pb = cb.centre();
        // Two arcs must lie on one curve, or the point could not slide along both. Their centres
        // may differ by less than 3 / 100000 of the first radius: for radius 100, less than 0.003.
        // The lower bound keeps a zero radius from dividing by zero.
        const double apart = 100000.0 * std::hypot(double(pa.x) - pb.x, double(pa.y) - pb.y) /
                             std::max(ca.Radius(), 1e-30);
        // Written as a negated comparison so that a NaN distance is refused as well.
        refused = a.kind != b.kind || !(apart < 3.0) ||
                  (a.kind == model::CurveRef::Ellipse &&
                   ellipseOf(model, arcs[0])->ratio != ellipseOf(model, arcs[1])->ratio);
    }
    if (refused) {
        BeepMessage(prestr::PointOnArcs);
        return ToolOutcome::refused(prestr::PointOnArcs);
    }
    m_key = k;
    m_neighbours = std::move(neighbours);
    m_attached = std::move(attached);
    m_arcs = std::move(arcs);
    m_step = 1;
    // The pointer is sent to the key point's exact position, so the drag starts from the point and
    // not from where the click happened to hit.
    m_cursor = model::worldToDevice(env.view, model.KeyPointTable[k].point());
    m_moved = false;
    ToolOutcome out{ToolOutcome::Result::Taken, {}, {}};
    out.cursorTo = m_cursor;
    return out;
}

// Turns w into its angle on the first arc's curve and returns the curve point at that angle. With
// straight segments alone w comes back unchanged. For two arcs the angle is first kept away from
// their far ends, so that neither shrinks to nothing or is overrun.
model::FPoint ModifyEndPointTool::target(const model::ModelData &model, model::FPoint w) const
{
    if (m_arcs.empty())
        return w;
    const model::CCirEll first(model, model.SegmentTable[m_arcs[0]].curve);
    double t = first.AngleOfXY(w.x, w.y);
    if (m_arcs.size() == 2) {
        // Between two arcs of one curve the point keeps clear of their far ends.
        const model::FPoint f0 = model.KeyPointTable[farEnd(model, m_arcs[0], m_key)].point();
        const model::FPoint f1 = model.KeyPointTable[farEnd(model, m_arcs[1], m_key)].point();
        const double a0 = first.AngleOfXY(f0.x, f0.y), a1 = first.AngleOfXY(f1.x, f1.y);
        const double lo = std::min(a0, a1), hi = std::max(a0, a1);
        // Far ends only 0.05 radians apart get a margin of 0.005, a tenth of the gap.
        const double m = std::fabs(hi - lo) <= kArcMargin ? std::fabs(hi - lo) / 10.0 : kArcMargin;
        // The arcs run over the side of lo..hi that holds the point now.
        const model::FPoint k = model.KeyPointTable[m_key].point();
        const double now = first.AngleOfXY(k.x, k.y);
        if (now > lo && now < hi) {
            // With far ends at 1 and 2 radians and the point now at 1.5, a pointer at 2.5 is held
            // at about 1.937.
            t = std::clamp(t, lo + m, hi - m);
        } else if (t >= lo && t <= hi) {
            // The point lies outside lo..hi, so a pointer inside is pushed out past the nearer
            // end: with ends at 1 and 2, 1.2 becomes about 0.937.
            t = t - lo < hi - t ? lo - m : hi + m;
        }
    }
    return first.PointAtAngle(first.ParamOfAngle(t), 0.0f);
}

// Needs the lists and m_key of a pick. Every check comes before the first write, so false means
// the model is unchanged. A target equal to the old position succeeds without noting a change.
bool ModifyEndPointTool::MoveEndPointTo(model::ModelData &model, const DrawEnv &env,
                                        model::FPoint to) const
{
    const model::FPoint old = model.KeyPointTable[m_key].point();
    if (to == old)
        return true;
    if (!model::isStorableFloat(to.x) || !model::isStorableFloat(to.y))
        return false;
    const double tol = env.tolerance();
    for (int i = 0; i < model.keyPointCount; ++i)
        if (i != m_key && model::distance(model.KeyPointTable[i].point(), to) < tol)
            return false;
    model::FPoint q = to;
    // The point may not be dropped on a foreign segment. Its own segments are excused, since a
    // short move normally stays within reach of them. The hit test gets the copy q, so the target
    // itself cannot shift.
    const int hit = HitSegment(model, 0, model.segmentCount, q, env.view, env.pickSize, 0);
    if (hit != kNone && std::find(m_attached.begin(), m_attached.end(), hit) == m_attached.end() &&
        std::find(m_arcs.begin(), m_arcs.end(), hit) == m_arcs.end())
        return false;
    // No segment may shrink to nothing.
    for (int n : m_neighbours)
        if (model.KeyPointTable[n].point() == to)
            return false;
    // The arcs keep their sense: when the move carries the point past the arc's other end, the
    // start and end angles change order and the direction flags turn.
    const bool turn = turnsSense(model, to);
    // turn had to be worked out before this write, because turnsSense compares the target with the
    // arc's ends as the model still holds them.
    model.KeyPointTable[m_key].x = to.x;
    model.KeyPointTable[m_key].y = to.y;
    if (turn) {
        for (int arc : m_arcs) {
            const model::CurveRef r = model.SegmentTable[arc].curve;
            // The reference reaches into the table of the arc's own kind, so the flip below
            // changes the model directly. The sense is judged on the first arc, and the flag turns
            // on each arc at the point.
            int16_t &wrap = r.kind == model::CurveRef::Circle ? model.CircleTable[r.index].wrap
                                                              : model.EllipseTable[r.index].wrap;
            wrap = wrap ? 0 : 1;
        }
    }
    // Done after the coordinates and flags are written, so that the reference points are worked
    // out from the new shape.
    for (int g : m_attached)
        model::SetReferenceAt(model, g, 0.5);
    for (int g : m_arcs)
        model::SetReferenceAt(model, g, 0.5);
    model.noteChange(model::ChangeKind::Geometry);
    return true;
}

// Compares the order of the start and end angles before and after the move. With a start at 1 and
// an end at 2 radians, moving the end to 0.5 reverses the order and gives true, while moving it to
// 2.5 does not. Equal old angles give false.
bool ModifyEndPointTool::turnsSense(const model::ModelData &model, model::FPoint to) const
{
    if (m_arcs.empty())
        return false;
    const model::segment &g = model.SegmentTable[m_arcs[0]];
    const model::CCirEll c(model, g.curve);
    const double s0 = c.AngleOfPoint(c.startPoint()), e0 = c.AngleOfPoint(c.EndPoint());
    const bool startMoves = g.startKeyPoint - 1 == m_key;
    const double a = startMoves ? c.AngleOfPoint(to) : s0;
    const double b = startMoves ? e0 : c.AngleOfPoint(to);
    return (e0 < s0 && b > a) || (e0 > s0 && b < a);
}

std::vector<double> ModifyEndPointTool::sweepsWith(const model::ModelData &model,
                                                   model::FPoint to) const
{
    // As the arcs' own angles give it: the wrap flag (turned as a drop turns it) sends the arc
    // round the other side.
    const bool turn = turnsSense(model, to);
    std::vector<double> out;
    for (int arc : m_arcs) {
        const model::segment &g = model.SegmentTable[arc];
        const model::CCirEll c(model, g.curve);
        const model::FPoint s = g.startKeyPoint - 1 == m_key ? to : c.startPoint();
        const model::FPoint e = g.endKeyPoint - 1 == m_key ? to : c.EndPoint();
        // Ends at 0.5 and 6 radians differ by 5.5; with the wrap flag in force the arc takes the
        // other side, about 0.783. The results follow the order of m_arcs.
        const double d = std::fabs(double(c.AngleOfXY(e.x, e.y)) - double(c.AngleOfXY(s.x, s.y)));
        const bool wrap = (c.wrapFlag() != 0) != turn;
        out.push_back(wrap ? model::kTwoPiF - d : d);
    }
    return out;
}

// Projects the point onto the curve at its own angle and measures the gap. The whole curve counts,
// not just the part between the arc's ends. Without arcs there is nothing to stay on, so the
// answer is true.
bool ModifyEndPointTool::onFirstArc(const model::ModelData &model, const DrawEnv &env,
                                    model::FPoint to) const
{
    if (m_arcs.empty())
        return true;
    const model::CCirEll c(model, model.SegmentTable[m_arcs[0]].curve);
    const model::FPoint on = c.PointAtAngle(c.ParamOfAngle(c.AngleOfXY(to.x, to.y)), 0.0f);
    return model::distance(on, to) <= env.tolerance();
}

ToolOutcome ModifyEndPointTool::acceptPoint(model::ModelData &model, const DrawEnv &env,
                                            const PointInput &p)
{
    if (m_step == 0)
        return pick(model, env, p);
    // The pointer is led along the arc; a typed point is taken only where the arc runs.
    model::FPoint to = p.world;
    if (p.mouse) {
        to = target(model, p.world);
    } else if (const std::optional<prestr::Id> refusal = CheckTypedEndPoint(model, env, to)) {
        cancel();
        BeepMessage(*refusal);
        return ToolOutcome::refused(*refusal);
    }
    // Must run before cancel, which clears the lists that the move reads.
    const bool moved = MoveEndPointTo(model, env, to);
    cancel(); // dropped or refused, the point is let go
    if (!moved) {
        BeepMessage(prestr::CannotMoveOntoExisting);
        return ToolOutcome::refused(prestr::CannotMoveOntoExisting);
    }
    return {ToolOutcome::Result::Taken, {}, {}};
}

// Also an output: when arcs are present and nothing is refused, `to` becomes the point led onto
// the curve, and the caller must move to that one. Without arcs it is left alone, and the key
// point test falls to MoveEndPointTo.
std::optional<prestr::Id> ModifyEndPointTool::CheckTypedEndPoint(const model::ModelData &model,
                                                                 const DrawEnv &env,
                                                                 model::FPoint &to) const
{
    if (m_arcs.empty())
        return std::nullopt;
    if (!onFirstArc(model, env, to))
        return prestr::TypedPointOffArc;
    const double tol = env.tolerance();
    auto onOtherKeyPoint = [&](model::FPoint q) {
        for (int i = 0; i < model.keyPointCount; ++i)
            if (i != m_key && model::distance(model.KeyPointTable[i].point(), q) < tol)
                return true;
        return false;
    };
    if (onOtherKeyPoint(to))
        return prestr::CannotMoveOntoExisting;
    // Where the preview takes it: onto the arc, clear of the far ends of two arcs.
    to = target(model, to);
    // Tested again because leading the point along the curve may have brought it onto a key point
    // that the typed position missed.
    if (onOtherKeyPoint(to))
        return prestr::CannotMoveOntoExisting;
    return std::nullopt;
}

// Acts only on a point already picked and lets it go afterwards, even when refused. Unlike
// acceptPoint, it reports a failed move as TypedPointOffArc.
ToolOutcome ModifyEndPointTool::typedEdit(model::ModelData &model, const DrawEnv &env,
                                          model::FPoint to)
{
    if (m_step == 0)
        return ToolOutcome::ignored();
    std::optional<prestr::Id> refusal = CheckTypedEndPoint(model, env, to);
    if (!refusal && !MoveEndPointTo(model, env, to))
        refusal = prestr::TypedPointOffArc;
    cancel();
    if (refusal) {
        BeepMessage(*refusal);
        return ToolOutcome::refused(*refusal);
    }
    return {ToolOutcome::Result::Taken, {}, {}};
}

ToolOutcome ModifyEndPointTool::moveKeyPoint(model::ModelData &model, const DrawEnv &env, int k,
                                             model::FPoint to)
{
    cancel();
    const model::FPoint from = model.KeyPointTable[k].point();
    const ToolOutcome picked =
        pick(model, env, {from, model::worldToDevice(env.view, from), false});
    // The pick goes by screen position, so another key point at the same pixels may be hit instead
    // of k. That pick is dropped, as moving the wrong point would be worse than doing nothing.
    if (picked.result != ToolOutcome::Result::Taken || m_key != k) {
        cancel();
        return picked.result == ToolOutcome::Result::Refused ? picked : ToolOutcome::ignored();
    }
    // Passed as a typed point, so a target off the arc is refused and not silently led onto it.
    return acceptPoint(model, env, {to, model::worldToDevice(env.view, to), false});
}

void ModifyEndPointTool::cancel()
{
    // m_key keeps its old value; step 0 is what marks it as out of use.
    m_step = 0;
    m_moved = false;
    m_neighbours.clear();
    m_attached.clear();
    m_arcs.clear();
}

Preview ModifyEndPointTool::preview(const model::ModelData &model, const DrawEnv &env) const
{
    Preview pv;
    if (m_step == 0)
        return pv;
    const model::DevicePoint k = model::worldToDevice(env.view, model.KeyPointTable[m_key].point());
    pv.shapes.push_back({PreviewShape::Kind::Marker, k, k, brush::SelectedKeyPoint});
    addLabels(pv, model, env);
    if (!m_moved)
        return pv;
    // The same call as for a mouse drop, so the preview shows where the point would land.
    const model::FPoint to = target(model, model::deviceToWorld(env.view, m_cursor));
    const model::DevicePoint t = model::worldToDevice(env.view, to);
    if (!m_arcs.empty())
        pv.shapes.push_back({PreviewShape::Kind::Square, t, t});
    for (int n : m_neighbours)
        pv.shapes.push_back({PreviewShape::Kind::Line,
                             model::worldToDevice(env.view, model.KeyPointTable[n].point()), t});
    addLiveLabels(pv, model, env, to);
    return pv;
}

// With a display mode that neither this nor showsLengths names, no labels appear.
bool ModifyEndPointTool::showsArcs() const
{
    return m_display == mode::PointEditShowAll || m_display == mode::PointEditArcValues;
}

bool ModifyEndPointTool::showsLengths() const
{
    return m_display == mode::PointEditShowAll || m_display == mode::PointEditLengths;
}

void ModifyEndPointTool::addLabels(Preview &pv, const model::ModelData &model,
                                   const DrawEnv &env) const
{
    // Each drawn selected, with its label.
    auto put = [&](int seg) {
        pv.selectedSegments.push_back(seg);
        pv.shapes.push_back(segmentValueLabelShape(model, seg, env.view));
    };
    if (showsArcs())
        std::for_each(m_arcs.begin(), m_arcs.end(), put);
    if (showsLengths())
        std::for_each(m_attached.begin(), m_attached.end(), put);
}

void ModifyEndPointTool::addLiveLabels(Preview &pv, const model::ModelData &model,
                                       const DrawEnv &env, model::FPoint to) const
{
    // Above each segment's reference point: 20 pixels for a length, 30 for a sweep.
    auto put = [&](int seg, int above, double value) {
        const model::segment &g = model.SegmentTable[seg];
        // The reference point still comes from the unmoved model, so during a drag the label
        // stands still while its value follows the pointer.
        const model::DevicePoint r = model::worldToDevice(env.view, {g.refX, g.refY});
        PreviewShape s{PreviewShape::Kind::Label, {r.x, r.y - above}, {}};
        s.text = formatFixed("%6.2f", value);
        pv.shapes.push_back(std::move(s));
    };
    if (showsLengths())
        for (size_t i = 0; i < m_attached.size(); ++i)
            put(m_attached[i], 20,
                model::distance(model.KeyPointTable[m_neighbours[i]].point(), to));
    if (showsArcs()) {
        // Sweeps come in radians and are shown in degrees: a quarter turn reads 90.00.
        const std::vector<double> sweeps = sweepsWith(model, to);
        for (size_t i = 0; i < m_arcs.size(); ++i)
            put(m_arcs[i], 30, sweeps[i] * 180.0 / model::kPiF);
    }
}

} // namespace kx::pre::draw
