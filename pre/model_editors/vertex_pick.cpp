#include "pre/model_editors/vertex_pick.h"

#include "model/geometry/angles.h"
#include "pre/model_editors/region_recognition.h"

#include <algorithm>

namespace kx::pre {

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
                                     double tolerance)
{
    for (std::size_t i = 0; i < m_vertices.size(); ++i) {
        if (model::distance(m_vertices[i].p, w) > tolerance)
            continue;
        // A fifth corner is never marked: the last vertex may turn back to intermediate only.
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
    const model::ModelData &d = store.data();
    if (!free) {
        if (d.keyPointCount == 0)
            return {Outcome::NoKeyPoint};
        int best = 0;
        for (int k = 1; k < d.keyPointCount; ++k)
            if (model::distance(d.KeyPointTable[k].point(), w) <
                model::distance(d.KeyPointTable[best].point(), w))
                best = k;
        w = d.KeyPointTable[best].point();
    } else if (regionAtPoint(d, w) >= 0) {
        return {Outcome::InsideRegion};
    }
    const bool first = m_vertices.empty();
    m_vertices.push_back({w, first});
    return {first ? Outcome::Started : Outcome::Added};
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
