/*
 * Turns numbered line segments into drawable force curves. The chain builders order the segments
 * of wires, contact surfaces or chosen beams by the key points they share and record which ones
 * are travelled backwards. memberCurves then follows each chain through the stored records, moves
 * every value sideways off the axis and gives curves with enough records their axis ends, and
 * memberCurvePolyline smooths the result for drawing. The beam functions share one word per
 * segment: the selection functions set its choice and reversal bits, buildBeamChains rewrites its
 * builder marks, and memberCurves reads the reversal bit. Segment indices are 0-based here, while
 * key point numbers and the stored contact chains count from 1.
 */
#include "post/views/axis_lines.h"

#include "post/views/setting_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

namespace kx::post {

int contactElementCount(const PostModel &m)
{
    int n = 0;
    for (const Element &e : m.elements)
        if (e.type == Joint)
            ++n;
    return n;
}

namespace {

// Guards later indexing as well as testing the kind: a segment that passes has both key point
// numbers within 1..size, so keyPoints[n - 1] is valid for it. The index `s` itself is not checked
// and must already be in range.
bool isMember(const PostModel &m, int s, int kind)
{
    const Segment &g = m.segments[std::size_t(s)];
    return g.memberKind == kind && g.divisions > 0 && g.startKeyPoint > 0 && g.endKeyPoint > 0 &&
           g.startKeyPoint <= int(m.keyPoints.size()) && g.endKeyPoint <= int(m.keyPoints.size());
}

bool touches(const Segment &g, int keyPoint)
{
    return g.startKeyPoint == keyPoint || g.endKeyPoint == keyPoint;
}

} // namespace

// Works in two passes over the same list. The first starts chains at free ends, the second takes
// what no chain reached. The order matters: a line begun in its middle would be split, because a
// walk runs one way from its first segment.
std::vector<AxisChain> buildMemberChains(const PostModel &m, int kind)
{
    std::vector<int> list;
    for (int s = 0; s < int(m.segments.size()); ++s)
        if (isMember(m, s, kind))
            list.push_back(s);
    std::vector<bool> used(m.segments.size(), false);
    // Counts used segments too, so whether an end is free depends on the model and not on how far
    // the chaining has got.
    auto others = [&](int self, int keyPoint) {
        int n = 0;
        for (int s : list)
            if (s != self && touches(m.segments[std::size_t(s)], keyPoint))
                ++n;
        return n;
    };
    // Enters segment `s` at key point `from` and leaves by its other end, repeating until no
    // unused segment meets the key point reached. Marking each segment used on entry is what ends
    // the loop on a ring.
    auto walk = [&](int s, int from) {
        AxisChain c;
        int at = from;
        while (s >= 0) {
            used[std::size_t(s)] = true;
            const Segment &g = m.segments[std::size_t(s)];
            const bool back = g.startKeyPoint != at;
            c.segments.push_back(s);
            c.backwards.push_back(back);
            at = back ? g.startKeyPoint : g.endKeyPoint;
            s = -1;
            for (int t : list)
                if (!used[std::size_t(t)] && touches(m.segments[std::size_t(t)], at)) {
                    s = t;
                    break;
                }
        }
        const Segment &f = m.segments[std::size_t(c.segments.front())];
        const int start = c.backwards.front() ? f.endKeyPoint : f.startKeyPoint;
        // Closed when the walk ends at the key point it set out from. One segment whose two ends
        // are the same key point therefore makes a closed chain by itself.
        c.closed = at == start && !(c.segments.size() == 1 && f.startKeyPoint != f.endKeyPoint);
        return c;
    };
    std::vector<AxisChain> out;
    for (int s : list) {
        if (used[std::size_t(s)])
            continue;
        const Segment &g = m.segments[std::size_t(s)];
        // The start is tried first, so a segment with two free ends is travelled forwards.
        if (others(s, g.startKeyPoint) == 0)
            out.push_back(walk(s, g.startKeyPoint));
        else if (others(s, g.endKeyPoint) == 0)
            out.push_back(walk(s, g.endKeyPoint));
    }
    // What is left has no free end: rings (or lines between branches), each travelled towards
    // the lowest-numbered segment its first one meets, which sets the side its curves stand on.
    for (int s : list) {
        if (used[std::size_t(s)])
            continue;
        const Segment &g = m.segments[std::size_t(s)];
        int from = g.startKeyPoint;
        for (int t : list)
            if (t != s && !used[std::size_t(t)]) {
                const Segment &n = m.segments[std::size_t(t)];
                if (touches(n, g.startKeyPoint) || touches(n, g.endKeyPoint)) {
                    // Entering at the end away from the neighbour makes the walk leave towards it.
                    // With segments 1-2, 2-3 and 3-1, the second meets the first at key point 2,
                    // so the walk enters at 1 and runs 1, 2, 3, 1. A neighbour touching both ends
                    // counts as met at the start, and the first segment then runs backwards.
                    from = touches(n, g.startKeyPoint) ? g.endKeyPoint : g.startKeyPoint;
                    break;
                }
            }
        out.push_back(walk(s, from));
    }
    return out;
}

// Keeps the stored order and the stored closed flag; only the directions are worked out here. One
// number out of range, or one segment that is not a valid contact member, drops the whole chain,
// as does an empty list.
std::vector<AxisChain> contactChains(const PostModel &m)
{
    std::vector<AxisChain> out;
    for (const MemberChain &mc : m.chainsAsRead) {
        AxisChain c;
        c.closed = mc.closed != 0;
        bool valid = !mc.segments.empty();
        for (const std::int16_t n : mc.segments)
            valid = valid && n >= 1 && n <= int(m.segments.size()) &&
                    isMember(m, n - 1, kMemberContact);
        if (!valid)
            continue;
        for (std::size_t i = 0; i < mc.segments.size(); ++i) {
            const int s = mc.segments[i] - 1;
            const Segment &g = m.segments[std::size_t(s)];
            bool back = false;
            if (i == 0) {
                // The first runs backwards when its start is where the second one is met.
                back = mc.segments.size() > 1 &&
                       touches(m.segments[std::size_t(mc.segments[1] - 1)], g.startKeyPoint);
            } else {
                const Segment &p = m.segments[std::size_t(c.segments.back())];
                // The key point where the previous segment was left. The current one runs
                // backwards if its end key point lies there; if neither end does, it is taken
                // forwards. For 4-5 followed by 6-5, the first is left at 5, which is the end of
                // the second, so the second is backwards.
                const int far = c.backwards.back() ? p.startKeyPoint : p.endKeyPoint;
                back = far == g.endKeyPoint;
            }
            c.segments.push_back(s);
            c.backwards.push_back(back);
        }
        out.push_back(std::move(c));
    }
    return out;
}

SegmentWork newSegmentWork(const PostModel &m)
{
    return SegmentWork(m.segments.size(), work::Selected);
}

void invertBeamSelection(const PostModel &m, SegmentWork &w)
{
    // Growing the words first keeps existing choices and gives added segments the same chosen
    // state as a new model.
    w.resize(m.segments.size(), work::Selected);
    for (std::size_t s = 0; s < m.segments.size(); ++s)
        if (m.segments[s].memberKind == kMemberBeam)
            w[s] ^= work::Selected;
}

void clearBeamSelection(const PostModel &m, SegmentWork &w)
{
    w.resize(m.segments.size(), work::Selected);
    for (std::size_t s = 0; s < m.segments.size(); ++s)
        if (m.segments[s].memberKind == kMemberBeam)
            w[s] &= std::uint16_t(~work::Selected);
}

void toggleSegmentSelection(SegmentWork &w, int segment)
{
    // An index outside the words is ignored, so the -1 of beamSegmentAt can be passed straight in.
    // The segment's kind is not checked.
    if (segment >= 0 && segment < int(w.size()))
        w[std::size_t(segment)] ^= work::Selected;
}

void toggleReversedCurves(SegmentWork &w)
{
    // Segments not chosen keep their side, so choosing one again later brings back its earlier
    // reversal.
    for (std::uint16_t &f : w)
        if (f & work::Selected)
            f ^= work::Reversed;
}

namespace {

// The selected beam segments of positive length, their builder marks cleared.
std::vector<int> selectedBeams(const PostModel &m, SegmentWork &w)
{
    w.resize(m.segments.size(), work::Selected);
    std::vector<int> list;
    for (int s = 0; s < int(m.segments.size()); ++s) {
        // Cleared for every segment, not just the listed beams, so a beam that has since been
        // deselected keeps no marks from an earlier build. Selected and Reversed lie outside the
        // mask and survive.
        w[std::size_t(s)] &= std::uint16_t(~work::BuilderMarks);
        const Segment &g = m.segments[std::size_t(s)];
        // A beam that starts and ends at one key point is left out, since its ends could not be
        // told apart when choosing a direction.
        if (isMember(m, s, kMemberBeam) && (w[std::size_t(s)] & work::Selected) &&
            g.startKeyPoint != g.endKeyPoint)
            list.push_back(s);
    }
    return list;
}

// The listed segments other than `self` that touch the key point.
int neighbourCount(const PostModel &m, const std::vector<int> &list, int self, int keyPoint)
{
    int n = 0;
    for (int s : list)
        if (s != self && touches(m.segments[std::size_t(s)], keyPoint))
            ++n;
    return n;
}

// Marks each listed segment by the neighbours at its ends: isolated, a branch, interior, or
// linked at one end.
void markNeighbourhoods(const PostModel &m, const std::vector<int> &list, SegmentWork &w)
{
    for (int s : list) {
        const Segment &g = m.segments[std::size_t(s)];
        const int a = neighbourCount(m, list, s, g.startKeyPoint);
        const int b = neighbourCount(m, list, s, g.endKeyPoint);
        std::uint16_t mark = work::Isolated;
        // Branch is tested first, so it wins whatever the other end looks like. Where three beams
        // share a key point, each counts two neighbours there and all three become branches. The
        // later single-end cases are reached only when the other end has no neighbour.
        if (a >= 2 || b >= 2)
            mark = work::Branch;
        else if (a == 1 && b == 1)
            mark = work::Interior;
        else if (a == 1)
            mark = work::StartLinked;
        else if (b == 1)
            mark = work::EndLinked;
        w[std::size_t(s)] |= mark;
    }
}

} // namespace

namespace {

// buildBeamChains over the chosen beams: chains from free ends, rings, what branches left.
class BeamChainer
{
public:
    // The list must be built before the marking: selectedBeams sizes the words and clears the old
    // marks, and the neighbourhood bits are then added with a plain OR.
    BeamChainer(const PostModel &m, SegmentWork &w)
        : m_model(m), m_work(w), m_list(selectedBeams(m, w))
    {
        markNeighbourhoods(m, m_list, w);
    }

    // Enters each end-linked segment at its free end. For beams 1-2, 2-3 and 3-4, the first is
    // EndLinked and starts the chain at key point 1, the second is Interior and carries it on, and
    // the third ends it. The third is then in a chain, so the line is not begun again from its
    // other side.
    void openChains()
    {
        for (int s : m_list) {
            if (has(s, work::Branch) || has(s, kInChain))
                continue;
            const Segment &g = segment(s);
            if (has(s, work::Isolated))
                single(s);
            else if (has(s, work::StartLinked))
                m_out.push_back(startAt(s, g.endKeyPoint));
            else if (has(s, work::EndLinked))
                m_out.push_back(startAt(s, g.startKeyPoint));
        }
    }

    // Rings: an interior segment whose walk comes back to its start.
    void rings()
    {
        for (int s : m_list) {
            if (!has(s, work::Interior) || has(s, kInChain))
                continue;
            const Segment &g = segment(s);
            AxisChain test;
            // A trial walk that sets no marks, so an interior run that ends elsewhere, such as
            // between two branches, stays free for leftovers().
            if (walk(test, s, g.endKeyPoint, false) != g.startKeyPoint)
                continue;
            AxisChain c = startAt(s, g.startKeyPoint);
            c.closed = true;
            m_out.push_back(std::move(c));
        }
    }

    // Branch segments that no chain reached (a free end at a branch, or between two branches)
    // start chains of their own, on through a key point that one other beam meets; then
    // whatever is left.
    void leftovers()
    {
        for (const bool branches : {true, false})
            for (int s : m_list) {
                if (has(s, kInChain) || has(s, work::Branch) != branches)
                    continue;
                const Segment &g = segment(s);
                // Exactly one neighbour means the way on is unambiguous, so the segment is entered
                // at the opposite end and travelled towards it. The count includes beams already
                // in chains; if that neighbour is taken, the walk stops at once and the chain
                // holds this segment alone.
                if (neighbourCount(m_model, m_list, s, g.startKeyPoint) == 1)
                    m_out.push_back(startAt(s, g.endKeyPoint));
                else if (neighbourCount(m_model, m_list, s, g.endKeyPoint) == 1)
                    m_out.push_back(startAt(s, g.startKeyPoint));
                else
                    single(s);
            }
    }

    std::vector<AxisChain> take() { return std::move(m_out); }

private:
    // Any of these bits means the segment has been placed, which is how the three passes avoid
    // taking one twice.
    static constexpr std::uint16_t kInChain = work::ChainFirst | work::ChainLast | work::ChainInner;

    const Segment &segment(int s) const { return m_model.segments[std::size_t(s)]; }
    bool has(int s, std::uint16_t bits) const { return (m_work[std::size_t(s)] & bits) != 0; }
    void single(int s)
    {
        m_work[std::size_t(s)] |= work::ChainFirst | work::ChainLast;
        m_out.push_back({false, {s}, {false}});
    }

    // The first listed segment not yet in a chain (nor in `seen`) that touches key point `at`.
    int nextAt(int current, int at, const std::vector<int> &seen) const
    {
        // `seen` is needed for the trial walk, which sets no chain marks: without it, a ring would
        // be followed round forever.
        for (int s : m_list)
            if (s != current && !has(s, kInChain) &&
                std::find(seen.begin(), seen.end(), s) == seen.end() && touches(segment(s), at))
                return s;
        return -1;
    }

    // From key point `at` on: an interior segment carries the walk on, any other ends it.
    // Returns the last key point reached. `append` false: a test walk that marks nothing.
    int walk(AxisChain &c, int current, int at, bool append)
    {
        std::vector<int> seen{current};
        for (;;) {
            const int next = nextAt(current, at, seen);
            if (next < 0)
                return at;
            const Segment &g = segment(next);
            const bool back = g.startKeyPoint != at;
            const bool carries = has(next, work::Interior);
            seen.push_back(next);
            if (append) {
                // The mark follows the segment's kind, not its final place: the last segment of a
                // ring is Interior and so gets ChainInner, not ChainLast.
                m_work[std::size_t(next)] |= carries ? work::ChainInner : work::ChainLast;
                c.segments.push_back(next);
                c.backwards.push_back(back);
            }
            // Moved on before the stop test, so the returned key point is the far end of the last
            // segment even when that segment ends the walk. rings() compares this value with its
            // start.
            at = back ? g.startKeyPoint : g.endKeyPoint;
            if (!carries)
                return at;
            current = next;
        }
    }

    // A chain from segment `s`, entering it at key point `from`.
    AxisChain startAt(int s, int from)
    {
        const Segment &g = segment(s);
        AxisChain c;
        const bool back = g.startKeyPoint != from;
        c.segments.push_back(s);
        c.backwards.push_back(back);
        // Marked before walking on, otherwise a ring's walk could pick up its own first segment
        // again.
        m_work[std::size_t(s)] |= work::ChainFirst;
        walk(c, s, back ? g.startKeyPoint : g.endKeyPoint, true);
        return c;
    }

    const PostModel &m_model;
    SegmentWork &m_work;
    // Holds the chosen beams in ascending order, so wherever several could be taken the
    // lowest-numbered one is.
    const std::vector<int> m_list;
    std::vector<AxisChain> m_out;
};

} // namespace

// The order of the passes matters. Open chains come first so that free ends claim the lines they
// lead into. Rings must precede leftovers, whose second round would otherwise turn a ring's
// interior segments into an open chain.
std::vector<AxisChain> buildBeamChains(const PostModel &m, SegmentWork &w)
{
    BeamChainer chainer(m, w);
    chainer.openChains();
    chainer.rings();
    chainer.leftovers();
    return chainer.take();
}

namespace {

double distanceToPiece(WorldPoint p, WorldPoint a, WorldPoint b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    // The foot of the perpendicular as a fraction of the piece, clamped so that points beyond an
    // end measure to that end. For p (5,3) and a piece from (0,0) to (4,0), t is 1.25, clamped to
    // 1, and the distance is about 3.16. A piece of no length measures to `a`.
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

} // namespace

int beamSegmentAt(const PostModel &m, WorldPoint p, double tolerance)
{
    int best = -1;
    double nearest = tolerance;
    for (int s = 0; s < int(m.segments.size()); ++s) {
        if (!isMember(m, s, kMemberBeam))
            continue;
        const std::vector<WorldPoint> line = segmentPoints(m, s);
        for (std::size_t i = 1; i < line.size(); ++i) {
            const double d = distanceToPiece(p, line[i - 1], line[i]);
            // A distance equal to the tolerance still counts, and of equally near beams the last
            // one wins. Whether a beam is chosen plays no part, so a deselected one can be found
            // and toggled back.
            if (d <= nearest) {
                nearest = d;
                best = s;
            }
        }
    }
    return best;
}

namespace {

// The unit vector to the right of the direction of travel at `p` on segment `s`.
WorldPoint rightOfTravel(const PostModel &m, int s, bool backwards, WorldPoint p)
{
    const Segment &g = m.segments[std::size_t(s)];
    if (g.shape == 2) {
        // If no arc can be worked out, or the point lies at its centre, the chord below gives the
        // direction instead.
        if (const std::optional<SegmentArc> arc = arcOfSegment(m, s)) {
            const double dx = p.x - arc->cx, dy = p.y - arc->cy, r = std::hypot(dx, dy);
            if (r > 0) {
                // Anticlockwise travel has the outside on its right.
                const bool anticlockwise = (arc->sweep > 0) != backwards;
                const double sign = anticlockwise ? 1.0 : -1.0;
                return {sign * dx / r, sign * dy / r};
            }
        }
    }
    const KeyPoint &a = m.keyPoints[std::size_t(g.startKeyPoint - 1)];
    const KeyPoint &b = m.keyPoints[std::size_t(g.endKeyPoint - 1)];
    // The chord from start to end, used as it stands for shapes other than 3.
    double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    if (g.shape == 3) {
        // An elliptic arc: the tangent of the piece of its outline nearest to the point.
        const std::vector<WorldPoint> line = segmentPoints(m, s);
        double nearest = -1;
        for (std::size_t i = 1; i < line.size(); ++i) {
            const double d = distanceToPiece(p, line[i - 1], line[i]);
            if (nearest < 0 || d < nearest) {
                nearest = d;
                dx = line[i].x - line[i - 1].x;
                dy = line[i].y - line[i - 1].y;
            }
        }
    }
    // Only the chord and outline tangent need turning here; the circular case has already allowed
    // for the direction.
    if (backwards) {
        dx = -dx;
        dy = -dy;
    }
    const double len = std::hypot(dx, dy);
    // Without a direction there is no side to stand on, and the zero vector leaves the curve point
    // on the axis.
    if (len == 0)
        return {0, 0};
    // A quarter turn clockwise with y upwards: travel along (1,0) gives (0,-1).
    return {dy / len, -dx / len};
}

// An end point of an open chain: its curve point continues the line of the two next ones in
// the ratio of the distances.
AxisPoint extrapolated(WorldPoint at, const AxisPoint &p1, const AxisPoint &p2)
{
    AxisPoint e;
    e.x = at.x;
    e.y = at.y;
    e.value = p1.value;
    const double d12 = std::hypot(p1.x - p2.x, p1.y - p2.y);
    // With the end at 0 and records at 1 and 3, r is 1/2, so curve heights 10 and 6 extend to 10 +
    // 0.5 * 4 = 12. Coinciding records give r = 0, which repeats the first one's curve point. The
    // value itself is not extrapolated but copied from the nearer record.
    const double r = d12 > 0 ? std::hypot(at.x - p1.x, at.y - p1.y) / d12 : 0;
    e.graph = {p1.graph.x + r * (p1.graph.x - p2.graph.x),
               p1.graph.y + r * (p1.graph.y - p2.graph.y)};
    return e;
}

} // namespace

std::vector<AxisCurve> memberCurves(const PostModel &m, int kind,
                                    const std::vector<AxisChain> &chains,
                                    const std::vector<SegmentMembers> &members, int component,
                                    double offset, const SegmentWork *w)
{
    // Holds pointers into `members`, which outlives the map. If a segment is listed twice, its
    // later entry is used.
    std::map<int, const SegmentMembers *> bySegment;
    for (const SegmentMembers &sm : members)
        bySegment[sm.segment] = &sm;
    std::vector<AxisCurve> out;
    if (component < 0 || component >= kMemberComponents)
        return out;
    for (const AxisChain &c : chains) {
        AxisCurve curve;
        curve.closed = c.closed;
        for (std::size_t i = 0; i < c.segments.size(); ++i) {
            const int s = c.segments[i];
            const auto it = bySegment.find(s);
            // A segment without records is passed over, and the curve joins the records on either
            // side of it.
            if (it == bySegment.end())
                continue;
            const bool back = c.backwards[i];
            const bool reversed =
                w && s < int(w->size()) && ((*w)[std::size_t(s)] & work::Reversed) != 0;
            const std::vector<MemberValue> &vals = it->second->values;
            for (std::size_t j = 0; j < vals.size(); ++j) {
                // Records are taken from last to first on a backwards segment, so the points keep
                // advancing along the chain.
                const MemberValue &v = back ? vals[vals.size() - 1 - j] : vals[j];
                AxisPoint p;
                p.x = v.x;
                p.y = v.y;
                p.value = v.v[std::size_t(component)];
                if (kind == kMemberBeam && component == 1 && back)
                    p.value = -p.value;
                if (kind == kMemberContact && component == 0)
                    p.value = -p.value;
                const WorldPoint n = rightOfTravel(m, s, back, {p.x, p.y});
                // For travel along +x with offset 0.5 and value 4, the curve point lies 2 below
                // the axis; a reversed segment puts it 2 above. The stored value keeps its sign
                // either way.
                const double k = reversed ? -offset : offset;
                p.graph = {p.x + k * p.value * n.x, p.y + k * p.value * n.y};
                curve.points.push_back(p);
            }
        }
        if (curve.points.empty())
            continue;
        const Segment &f = m.segments[std::size_t(c.segments.front())];
        // Relies on chains built from this same model, whose segments passed isMember; the key
        // point number is not checked again.
        const KeyPoint &a =
            m.keyPoints[std::size_t((c.backwards.front() ? f.endKeyPoint : f.startKeyPoint) - 1)];
        if (curve.closed) {
            // Point 0 is the ring's first key point, at the last record's curve point.
            AxisPoint head = curve.points.back();
            head.x = a.x;
            head.y = a.y;
            curve.points.insert(curve.points.begin(), head);
        } else if (curve.points.size() >= 2) {
            const Segment &l = m.segments[std::size_t(c.segments.back())];
            const int k1 = c.backwards.back() ? l.startKeyPoint : l.endKeyPoint;
            const KeyPoint &b = m.keyPoints[std::size_t(k1 - 1)];
            // Extrapolation needs two records, so a curve with one gets no axis ends. Both ends
            // are computed before either is inserted, because inserting the head shifts the
            // positions that `n` refers to.
            const std::size_t n = curve.points.size();
            const AxisPoint head = extrapolated({a.x, a.y}, curve.points[0], curve.points[1]);
            const AxisPoint tail =
                extrapolated({b.x, b.y}, curve.points[n - 1], curve.points[n - 2]);
            curve.points.insert(curve.points.begin(), head);
            curve.points.push_back(tail);
        }
        out.push_back(std::move(curve));
    }
    return out;
}

double largestMember(const std::vector<SegmentMembers> &members, int component)
{
    // Also the answer for a component out of range or records that are all zero, so a caller that
    // divides by the result must allow for 0.
    double out = 0;
    if (component < 0 || component >= kMemberComponents)
        return out;
    for (const SegmentMembers &sm : members)
        for (const MemberValue &v : sm.values)
            out = std::max(out, std::fabs(double(v.v[std::size_t(component)])));
    return out;
}

std::vector<WorldPoint> memberCurvePolyline(const AxisCurve &c)
{
    std::vector<WorldPoint> graph;
    for (const AxisPoint &p : c.points)
        graph.push_back(p.graph);
    // Only the curve points are smoothed. The axis ends are added afterwards, so an open curve
    // leaves and rejoins its axis by straight lines instead of being bent towards it.
    std::vector<WorldPoint> out = smoothCurvePoints(graph);
    if (!c.closed && !c.points.empty()) {
        out.insert(out.begin(), {c.points.front().x, c.points.front().y});
        out.push_back({c.points.back().x, c.points.back().y});
    }
    return out;
}

} // namespace kx::post

namespace kx::post {

AxisOptions parseAxisOptions(std::string_view text)
{
    AxisOptions o;
    // Set before parsing, so an early return leaves every option on. A valid "1,0,2,1,1,1" becomes
    // 1,0,1,1,1,1, as any non-zero number is stored as 1.
    o.fill(1);
    const std::optional<std::vector<int>> v = parseIntList(text);
    if (!v || v->size() != std::size_t(kAxisOptions))
        return o;
    for (std::size_t i = 0; i < o.size(); ++i)
        o[i] = (*v)[i] != 0 ? 1 : 0;
    return o;
}

std::string formatAxisOptions(const AxisOptions &o)
{
    return joinIntList(std::vector<int>(o.begin(), o.end()));
}

} // namespace kx::post
