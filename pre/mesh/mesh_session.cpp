/*
 * Runs mesh generation and node renumbering on a model, turning a UserException thrown inside
 * either into an end code, and converts the finished mesh into polylines for drawing. Generation
 * puts the mesher between normalising and restoring the segment directions, and copies the contact
 * chains into the model only after success. The outline code appends elements first and wire or
 * beam segments after them, shrinking shapes about the mean of their points.
 */
#include "pre/mesh/mesh_session.h"

#include "library/errors/error.h"
#include "model/element_outline.h"
#include "model/geometry/segment_geometry.h"
#include "pre/mesh/mesh_abort.h"
#include "pre/mesh/renumber_nodes.h"
#include "pre/mesh/segment_orientation.h"

#include <algorithm>
#include <cstdlib>

namespace kx::mesh {

GenerationRun generateMesh(model::ModelData &work, ContactChainTable &chains)
{
    GenerationRun run;
    std::vector<CSegDirInf> directions;
    // Fills directions with what the restoring call at the end needs; success, limit failure and
    // interruption all fall through to that call.
    NormalizeSegmentDirections(work, directions);
    try {
        run.result = runMeshGeneration(work, chains);
        run.end =
            run.result.outcome == RunOutcome::Generated ? WaitEnd::Done : WaitEnd::LimitFailure;
        // Groups are replaced only after a complete run, so a cancelled one keeps the groups the
        // model already had.
        if (run.end == WaitEnd::Done)
            storeContactChains(work, chains);
    } catch (const UserException &) {
        // The throw can come with tables partly filled, so the mesh is dropped. The assignment to
        // run.result never happened, and it keeps its default value.
        work.dropMesh();
        run.end = WaitEnd::Interrupted;
    }
    RestoreSegmentDirections(work, directions);
    return run;
}

void storeContactChains(model::ModelData &model, const ContactChainTable &chains)
{
    // Guarantees that every g and k below stays inside the square member table, whose rows are
    // kMaxGroups wide: member 3 of group 2 lands at 2 * rows + 3.
    static_assert(kMaxContactChains <= model::kMaxGroups && kMaxChainSegments <= model::kMaxGroups);
    const std::size_t rows = std::size_t(model::kMaxGroups);
    model.GroupCountTable.assign(rows, 0);
    model.GroupValueTable.assign(rows, 0);
    model.GroupMemberTable.assign(rows * rows, 0);
    const int count = std::clamp<int>(chains.count, 0, kMaxContactChains);
    for (int g = 0; g < count; ++g) {
        const auto &c = chains.chains[std::size_t(g)];
        const int length = std::clamp<int>(c.length, 0, kMaxChainSegments);
        model.GroupCountTable[std::size_t(g)] = std::int16_t(length);
        model.GroupValueTable[std::size_t(g)] = c.closed;
        for (int k = 0; k < length; ++k)
            model.GroupMemberTable[std::size_t(g) * rows + std::size_t(k)] =
                c.segments[std::size_t(k)];
    }
    model.groupCount = std::int16_t(count);
}

WaitEnd renumberMesh(model::ModelData &work, int level, const std::function<void(int)> &gauge)
{
    // A cancel left over from an earlier operation would otherwise stop this one.
    setMeshAbortFlag(false);
    try {
        RenumberNodes(work, level, gauge);
    } catch (const UserException &) {
        return WaitEnd::Interrupted;
    }
    // Reached only when the renumbering returned normally; the catch leaves earlier and the mesh
    // stays undecided.
    work.meshGenerated = 1;
    return WaitEnd::Done;
}

model::FPoint centroid(const Polyline &points)
{
    if (points.empty())
        return {};
    double x = 0.0, y = 0.0;
    for (const model::FPoint &p : points) {
        x += p.x;
        y += p.y;
    }
    return {float(x / double(points.size())), float(y / double(points.size()))};
}

model::FPoint scaleAbout(Polyline &points, float factor)
{
    // The centre is fixed before the loop overwrites the points. With factor 0.5, (0, 0) and (2,
    // 4) have centre (1, 2) and become (0.5, 1) and (1.5, 3).
    const model::FPoint c = centroid(points);
    for (model::FPoint &p : points)
        p = {c.x + factor * (p.x - c.x), c.y + factor * (p.y - c.y)};
    return c;
}

namespace {

// A node's point, or none for a number outside the mesh.
bool nodePoint(const model::ModelData &m, int node, model::FPoint &out)
{
    if (node < 1 || node > m.nodeCount)
        return false;
    // Node numbers start at 1, and the table holds all x values first, with the y values kMaxNodes
    // further on.
    out = {m.NodeCoordTable[node - 1], m.NodeCoordTable[kx::kMaxNodes + node - 1]};
    return true;
}

void addElementOutlines(const model::ModelData &m, float factor, std::vector<Polyline> &out)
{
    for (int e = 0; e < m.elementCount; ++e) {
        const int type = std::abs(m.elementAt(e, 9));
        std::span<const int> columns = model::elementOutlineColumns(type);
        // Quadrilaterals and triangles are shrunk open, then closed again.
        const bool shrunk = type == 1 || type == 2;
        // The last column repeats the first node. Left in, it would count twice and pull the mean
        // towards that corner; an eight-node quadrilateral is thus scaled with 8 points and closed
        // with a ninth.
        if (shrunk)
            columns = columns.first(columns.size() - 1);
        if (columns.empty())
            continue;
        Polyline line;
        model::FPoint p;
        for (int c : columns)
            if (nodePoint(m, m.elementAt(e, c), p))
                line.push_back(p);
        if (line.empty())
            continue;
        if (shrunk) {
            scaleAbout(line, factor);
            line.push_back(line.front());
        }
        out.push_back(std::move(line));
    }
}

void addMemberSegmentOutlines(const model::ModelData &m, float factor, std::vector<Polyline> &out)
{
    for (int s = 0; s < m.segmentCount; ++s) {
        const model::segment &g = m.SegmentTable[s];
        if ((g.flags & (model::segflag::Wire | model::segflag::Beam)) == 0)
            continue;
        Polyline line;
        if (g.isCurve()) {
            model::SegmentGeom(m, s).GetPoints(line, 0);
        } else {
            for (int k : {g.startKeyPoint, g.endKeyPoint})
                if (k >= 1 && k <= m.keyPointCount)
                    line.push_back(m.KeyPointTable[k - 1].point());
            // Two end points make the mean the midpoint: (0, 0) to (10, 0) at 0.8 gives (1, 0) to
            // (9, 0).
            scaleAbout(line, factor);
        }
        if (!line.empty())
            out.push_back(std::move(line));
    }
}

} // namespace

std::vector<Polyline> buildOutlines(const model::ModelData &model, float factor)
{
    std::vector<Polyline> out;
    addElementOutlines(model, factor, out);
    addMemberSegmentOutlines(model, factor, out);
    return out;
}

} // namespace kx::mesh
