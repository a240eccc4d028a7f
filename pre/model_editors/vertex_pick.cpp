#include "pre/model_editors/vertex_pick.h"

#include "model/geometry/angles.h"
#include "model/geometry/segment_geometry.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/model_editors/region_recognition.h"

#include <algorithm>
#include <limits>

namespace kx::pre {

namespace {

// A side holds at most this many vertices after its corner, the corner included.
constexpr int kMaxSideVertices = 20;

// The first key point (0-based) strictly closer than the tolerance, -1 none.
int keyPointNear(const model::ModelData &d, model::FPoint p, double tolerance)
{
    for (int k = 0; k < d.keyPointCount; ++k)
        if (model::distance(d.KeyPointTable[k].point(), p) < tolerance)
            return k;
    return -1;
}

// The first segment within the tolerance of p, which moves onto it; -1 none.
int segmentNear(const model::ModelData &d, model::FPoint &p, double tolerance)
{
    for (int i = 0; i < d.segmentCount; ++i)
        if (model::SegmentGeom(d, i).HitTest(p, tolerance))
            return i;
    return -1;
}

// A key point can bound one more region when some segment meeting it is not yet between two.
bool keyPointTakesARegion(const model::ModelData &d, int k)
{
    const std::vector<int> segs = segmentsWithKeyPoint(d, k + 1);
    return std::any_of(segs.begin(), segs.end(),
                       [&](int i) { return d.SegmentTable[i].regionUse < 2; });
}

// The segments a vertex touches: every one meeting the key point there, else the first one
// within the tolerance.
std::vector<int> segmentsAt(const model::ModelData &d, model::FPoint p, double tolerance)
{
    if (const int k = keyPointNear(d, p, tolerance); k >= 0)
        return segmentsWithKeyPoint(d, k + 1);
    const int s = segmentNear(d, p, tolerance);
    return s < 0 ? std::vector<int>{} : std::vector<int>{s};
}

// Whether the boundary can pass p without doubt about which segment it follows: no other segment
// than `ignored` (or, with none ignored, than one) runs through p away from its own ends.
bool singleSegmentAt(const model::ModelData &d, model::FPoint p, int ignored, double overlap)
{
    int hits = 0;
    for (int i = 0; i < d.segmentCount; ++i) {
        const model::SegmentGeom g(d, i);
        if (i == ignored || p == g.A() || p == g.B())
            continue;
        model::FPoint q = p;
        if (!g.HitTest(q, overlap) || model::distance(p, g.A()) < overlap ||
            model::distance(p, g.B()) < overlap)
            continue;
        if (ignored >= 0 || ++hits > 1)
            return false;
    }
    return true;
}

bool onPolyline(const std::vector<model::FPoint> &line, model::FPoint p, double tolerance)
{
    for (std::size_t j = 0; j + 1 < line.size(); ++j) {
        model::FPoint q = p;
        if (model::SnapPointToSegment(line[j], line[j + 1], q, tolerance))
            return true;
    }
    return false;
}

} // namespace

int VertexPick::cornerCount() const
{
    return int(std::count_if(m_vertices.begin(), m_vertices.end(),
                             [](const PickedVertex &v) { return v.corner; }));
}

VertexPick::State VertexPick::state() const
{
    if (m_vertices.empty())
        return State::Empty;
    return cornerCount() == 4 && m_vertices.size() >= 4 ? State::Closable : State::Picking;
}

VertexPick::Result VertexPick::click(model::ModelStore &store, model::FPoint w, bool free,
                                     double tolerance, double overlap)
{
    const model::ModelData &d = store.data();
    int onSegment = -1;
    bool freePoint = false;
    if (free) {
        if (const int k = keyPointNear(d, w, tolerance); k >= 0) {
            w = d.KeyPointTable[k].point();
            if (!keyPointTakesARegion(d, k))
                return {Outcome::Taken};
            if (!singleSegmentAt(d, w, -1, overlap))
                return {Outcome::Overlap};
        } else if (model::FPoint q = w; (onSegment = segmentNear(d, q, tolerance)) >= 0) {
            if (d.SegmentTable[onSegment].regionUse >= 2)
                return {Outcome::Taken};
            w = q;
            if (!singleSegmentAt(d, w, onSegment, overlap))
                return {Outcome::Overlap};
        } else {
            freePoint = true;
        }
    } else {
        if (d.keyPointCount == 0 && m_vertices.empty())
            return {Outcome::NoKeyPoint};
        // The nearest key point, then the nearest picked vertex; ties keep the first.
        int key = -1;
        double best = std::numeric_limits<double>::infinity();
        model::FPoint at = w;
        for (int k = 0; k < d.keyPointCount; ++k)
            if (const double e = model::distance(d.KeyPointTable[k].point(), w); e < best) {
                best = e;
                at = d.KeyPointTable[k].point();
                key = k;
            }
        for (const PickedVertex &v : m_vertices)
            if (const double e = model::distance(v.p, w); e < best) {
                best = e;
                at = v.p;
                key = -1;
            }
        w = at;
        if (key >= 0 && !keyPointTakesARegion(d, key))
            return {Outcome::Taken};
        if (!singleSegmentAt(d, w, -1, overlap))
            return {Outcome::Overlap};
    }
    if (freePoint && regionAtPoint(d, w) >= 0)
        return {Outcome::InsideRegion};
    if (onSegment >= 0 && d.SegmentTable[onSegment].divisionLock != 0)
        return {Outcome::LockedSegment};
    return addVertex(store, w, tolerance);
}

VertexPick::Result VertexPick::addVertex(model::ModelStore &store, model::FPoint p,
                                         double tolerance)
{
    if (!m_vertices.empty()) {
        std::size_t lastCorner = m_vertices.size() - 1;
        while (!m_vertices[lastCorner].corner)
            --lastCorner;
        if (int(m_vertices.size() - lastCorner) > kMaxSideVertices)
            return {Outcome::SideFull};
    }
    for (std::size_t i = 0; i < m_vertices.size(); ++i) {
        if (model::distance(m_vertices[i].p, p) > tolerance)
            continue;
        // A fifth corner is never marked, and the first vertex stays a corner.
        if (i + 1 == m_vertices.size() && i > 0 && (m_vertices[i].corner || cornerCount() < 4)) {
            m_vertices[i].corner = !m_vertices[i].corner;
            return {Outcome::CornerToggled};
        }
        if (i == 0 && state() == State::Closable) {
            Result r{Outcome::Built};
            r.region = buildRegionFromVertices(store, m_vertices, tolerance, r.error);
            if (r.error != VertexRegionError::None)
                r.outcome = Outcome::BuildRefused;
            m_vertices.clear();
            return r;
        }
        return {Outcome::PointInUse};
    }
    for (const PickedVertex &v : m_vertices)
        if (onPolyline(v.piece, p, tolerance))
            return {Outcome::OnBoundary};
    const bool first = m_vertices.empty();
    PickedVertex v{p, first, {}};
    if (!first)
        v.piece = pieceTo(store.data(), p, tolerance);
    m_vertices.push_back(std::move(v));
    return {first ? Outcome::Started : Outcome::Added};
}

std::vector<model::FPoint> VertexPick::pieceTo(const model::ModelData &d, model::FPoint p,
                                               double tolerance) const
{
    const model::FPoint last = m_vertices.back().p;
    const std::vector<int> atLast = segmentsAt(d, last, tolerance),
                           atNew = segmentsAt(d, p, tolerance);
    const auto common = std::find_if(atLast.begin(), atLast.end(), [&](int s) {
        return std::find(atNew.begin(), atNew.end(), s) != atNew.end();
    });
    if (common == atLast.end())
        return {p, last};
    // Along the common segment's own points, in its direction, from whichever vertex comes first
    // to the other.
    std::vector<model::FPoint> points, piece;
    model::SegmentGeom(d, *common).GetPoints(points, 0);
    model::FPoint target{};
    for (std::size_t j = 0; j + 1 < points.size(); ++j) {
        const std::vector<model::FPoint> line{points[j], points[j + 1]};
        if (piece.empty()) {
            if (onPolyline(line, p, tolerance)) {
                piece.push_back(p);
                target = last;
            } else if (onPolyline(line, last, tolerance)) {
                piece.push_back(last);
                target = p;
            } else {
                continue;
            }
        }
        if (onPolyline(line, target, tolerance)) {
            piece.push_back(target);
            break;
        }
        piece.push_back(points[j + 1]);
    }
    return piece;
}

void VertexPick::stepBack()
{
    if (!m_vertices.empty())
        m_vertices.pop_back();
}

void VertexPick::abort()
{
    m_vertices.clear();
}

} // namespace kx::pre
