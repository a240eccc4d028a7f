/*
 * Checks and writes the restraint and load records of the solver input. The check has to come
 * first: the writers turn signed key-point and segment numbers straight into table indexes, with
 * no range test of their own. Node numbers go through the map only for output, while coordinates
 * are read by the unmapped numbers. Restraints, point loads and edge loads each end with a record
 * of zeros, written even when the list is empty.
 */
#include "model/solver_input/condition_records.h"

#include "library/strings/string_table.h"
#include "library/text/string_helpers.h"
#include "model/loads/arbitrary_samples.h"
#include "model/loads/load_ops.h"
#include "model/resources/model_string_ids.h"
#include "model/solver_input/record_geometry.h"
#include "model/solver_input/step_counts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <tuple>

namespace kx::model {
using namespace Internal;

namespace {

// Record forms. Text settings write nothing into a binary file.
void restraintRecord(Cfile &out, int node, int code, float v1, float v2)
{
    out.SetWidth(5);
    out << std::int16_t(node) << std::int16_t(code);
    // The notation is the file's own (fixed in the solver input).
    out.SetFormat(10, 3);
    out << v1 << v2 << kx::endl;
}

void pointLoadRecord(Cfile &out, int node, float fx, float fy)
{
    out.SetWidth(5);
    out << std::int16_t(node);
    out.Scientific().SetFormat(12, 4);
    out << fx << fy << kx::endl;
}

// Three nodes of one division on one line, the first component at them and the second on the
// next.
void edgeLoadRecord(Cfile &out, const int (&node)[3], const float (&first)[3],
                    const float (&second)[3])
{
    out.SetWidth(5);
    for (int n : node)
        out << std::int16_t(n);
    out << kx::endl;
    out.Scientific().SetFormat(12, 4);
    for (float v : first)
        out << v;
    for (float v : second)
        out << v;
    out << kx::endl;
}

// The four arguments fill %1 to %4 in this order: record kind, record number, object kind, object
// number.
std::string missing(const std::string &what, int record, const std::string &object, int number)
{
    return withArgs(kx::text(modelstr::MissingReference),
                    {what, std::to_string(record), object, std::to_string(number)});
}

// The sign is dropped before the range test, so -3 passes when there are 3 key points, while 0
// always fails.
bool keyPointOk(const ModelData &st, int signedKeyPoint)
{
    const int kp = std::abs(signedKeyPoint);
    return kp >= 1 && kp <= st.keyPointCount;
}

} // namespace

// Returns the message for the first bad reference, or an empty string when all are good. Record
// numbers in it count from 1 within their own list, and the object number keeps its sign. Loads
// are checked in the split lists, so the same split must go to WriteLoadRecords.
std::string checkConditionReferences(const ModelData &st, const loads::SolverLoads &split)
{
    for (int i = 0; i < st.pointRestraintCount; ++i)
        if (!keyPointOk(st, st.PointRestraintTable[i].keyPoint))
            return missing(kx::text(modelstr::PointRestraintWord), i + 1,
                           kx::text(modelstr::KeyPointWord), st.PointRestraintTable[i].keyPoint);
    for (int i = 0; i < st.surfaceRestraintCount; ++i)
        if (!segmentIndexOk(st, st.SurfaceRestraintTable[i].segment))
            return missing(kx::text(modelstr::SurfaceRestraintWord), i + 1,
                           kx::text(modelstr::SegmentWord), st.SurfaceRestraintTable[i].segment);
    for (std::size_t i = 0; i < split.points.size(); ++i)
        if (!keyPointOk(st, split.points[i].keyPoint))
            return missing(kx::text(modelstr::PointLoadWord), int(i) + 1,
                           kx::text(modelstr::KeyPointWord), split.points[i].keyPoint);
    for (std::size_t i = 0; i < split.segments.size(); ++i)
        if (!segmentIndexOk(st, split.segments[i].segment))
            return missing(kx::text(modelstr::SegmentLoadWord), int(i) + 1,
                           kx::text(modelstr::SegmentWord), split.segments[i].segment);
    for (std::size_t i = 0; i < split.arbitrary.size(); ++i)
        if (!segmentIndexOk(st, split.arbitrary[i].segment))
            return missing(kx::text(modelstr::ArbitraryLoadWord), int(i) + 1,
                           kx::text(modelstr::SegmentWord), split.arbitrary[i].segment);
    return {};
}

// Writes its three sources one after another without merging, so a node named by several of them
// gets several records.
void WriteRestraintRecords(Cfile &out, const ModelData &st, const std::vector<int> *map)
{
    // PairTable holds two columns of kMaxPairs entries, the node in the first and its code in the
    // second; the limit keeps a larger count from reading nodes out of the code column.
    for (int i = 0; i < std::min<int>(st.pairCount, kMaxPairs); ++i)
        restraintRecord(out, mapNode(st.PairTable[i], map), st.PairTable[kMaxPairs + i], 0.0f,
                        0.0f);
    for (int i = 0; i < st.surfaceRestraintCount; ++i) {
        const SurfaceRestraintRecord &rec = st.SurfaceRestraintTable[i];
        const segment &sg = st.SegmentTable[std::abs(rec.segment) - 1];
        XY a, b;
        segmentEnds(st, rec.segment, a, b);
        // The code comes from the segment's flags; the record supplies only the values.
        const std::int16_t code = segmentRestraintCode(sg.flags);
        for (int k = 0; k < chainCount(sg) && k < kNodeChainLength; ++k) {
            const int node = sg.nodeChain[k];
            // Each value is mixed by the node's place between the ends: with t = 0.25, 2 at the
            // start and 6 at the end give 0.75 * 2 + 0.25 * 6 = 3.
            const double t = axisParam(nodeXY(st, node), a, b);
            restraintRecord(out, mapNode(node, map), code,
                            float((1 - t) * rec.v1Start + t * rec.v1End),
                            float((1 - t) * rec.v2Start + t * rec.v2End));
        }
    }
    for (int i = 0; i < st.pointRestraintCount; ++i) {
        const PointRestraintRecord &rec = st.PointRestraintTable[i];
        const CKeyPoint &k = st.KeyPointTable[std::abs(rec.keyPoint) - 1];
        restraintRecord(out, mapNode(k.nodeNumber, map), keyPointCode(k.flags), rec.value1,
                        rec.value2);
    }
    restraintRecord(out, 0, 0, 0.0f, 0.0f);
}

void WriteLoadRecords(Cfile &out, const ModelData &st, const loads::SolverLoads &split,
                      const std::vector<int> *map)
{
    const std::vector<int> orient = segmentOrientation(st);
    for (const PointLoadRecord &rec : split.points) {
        pointLoadRecord(out, mapNode(st.KeyPointTable[std::abs(rec.keyPoint) - 1].nodeNumber, map),
                        rec.fx, rec.fy);
    }
    pointLoadRecord(out, 0, 0.0f, 0.0f);

    // Only edge loads are scaled by this; point loads go out as stored. A factor of 0 counts as 1,
    // so it does not wipe out the load, and problem type 3 of either sign always uses 1.
    auto factorOf = [&](int segIndex) {
        float f = SegmentLoadFactor(st, segIndex);
        if (f == 0.0f || std::abs(st.ProblemType) == 3)
            f = 1.0f;
        return f;
    };
    // One edge record per division: nodes in the orientation's order, values at each node.
    auto edges = [&](int v, auto valueAt) {
        const int idx = std::abs(v) - 1;
        const segment &sg = st.SegmentTable[idx];
        const bool negative = orient[idx + 1] < 0;
        const float f = factorOf(idx);
        XY a, b;
        segmentEnds(st, v, a, b);
        // Neighbouring divisions share a node: two divisions use chain places 0, 1, 2 and 2, 3, 4.
        for (int j = 0; j < sg.divisionCount && 2 * j + 2 < kNodeChainLength; ++j) {
            int n[3] = {sg.nodeChain[2 * j], sg.nodeChain[2 * j + 1], sg.nodeChain[2 * j + 2]};
            // Swapping the ends before the values are taken keeps each value with its node.
            if (negative)
                std::swap(n[0], n[2]);
            double first[3], second[3];
            for (int k = 0; k < 3; ++k) {
                valueAt(nodeXY(st, n[k]), a, b, first[k], second[k]);
                // Turning the edge round flips the second component, and so does a negative
                // segment number; with both, 5 becomes -5 and then 5 again. The node order follows
                // the orientation alone.
                if (negative)
                    second[k] = -second[k];
                if (v < 0)
                    second[k] = -second[k];
            }
            int nodes[3];
            float v1[3], v2[3];
            for (int k = 0; k < 3; ++k) {
                nodes[k] = mapNode(n[k], map);
                v1[k] = float(f * first[k]);
                v2[k] = float(f * second[k]);
            }
            edgeLoadRecord(out, nodes, v1, v2);
        }
    };
    const std::map<int, C2DQLoad> curves = kx::model::loads::piecesWithInnerPoints(st);
    for (const SegmentLoadRecord &rec : split.segments) {
        // A load with value points inside the segment: its own values at each node.
        if (const auto c = curves.find(std::abs(rec.segment) - 1); c != curves.end()) {
            edges(rec.segment, [&](XY p, XY a, XY b, double &v1, double &v2) {
                std::tie(v1, v2) =
                    kx::model::loads::pieceComponentsAt(st, c->second, axisParam(p, a, b));
            });
            continue;
        }
        edges(rec.segment, [&](XY p, XY a, XY b, double &v1, double &v2) {
            const double t = axisParam(p, a, b);
            v1 = (1 - t) * rec.v1Start + t * rec.v1End;
            v2 = (1 - t) * rec.v2Start + t * rec.v2End;
        });
    }
    for (const ArbitraryLoadRecord &rec : split.arbitrary) {
        XY a, b;
        segmentEnds(st, rec.segment, a, b);
        // One axis is chosen per segment and used both to build the splines and to read them at a
        // node; mixing the two would evaluate them at the wrong coordinate.
        const bool useY = kx::model::loads::arbitraryLoadOverY(a.x, a.y, b.x, b.y);
        std::vector<std::pair<double, double>> p1, p2;
        for (const kx::model::loads::ArbitrarySample &q :
             kx::model::loads::arbitrarySamples(st, rec)) {
            const double t = useY ? q.y : q.x;
            p1.push_back({t, q.normal});
            p2.push_back({t, q.shear});
        }
        const Spline s1(p1), s2(p2);
        edges(rec.segment, [&](XY p, XY, XY, double &v1, double &v2) {
            const double t = useY ? p.y : p.x;
            v1 = s1(t);
            v2 = s2(t);
        });
    }
    // Closes the segment and arbitrary loads together, as both use the same edge form.
    edgeLoadRecord(out, {0, 0, 0}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
}

} // namespace kx::model
