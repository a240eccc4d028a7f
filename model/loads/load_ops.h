#pragma once
// Behaviour of the load model (the records C2DQLoad, C2DQLoadValue and C2DQLoadList live in the
// model store): shapes, values along a chain, splitting per segment, the stored load-list record,
// the conversion of old load tables and the load records of the solver input.

#include "model/model_data.h"
#include "platform/formats/byte_cursor.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kx::model::loads {

using model::C2DQLoad;
using model::C2DQLoadList;
using model::C2DQLoadValue;

enum Shape { ShapeNone = -1, ShapePoint = 0, ShapeLinear = 1, ShapeArbitrary = 2 };

// Field names of the load part of a C2DQLoad record.
inline std::int32_t &coordinateMode(C2DQLoad &l)
{
    return l.setting1;
} // 0 local, 1 global
inline std::int32_t &interpolation(C2DQLoad &l)
{
    return l.setting2;
} // 0 linear, 1 spline
inline double &inclination(C2DQLoad &l)
{
    return l.setting3;
} // degrees
inline std::int32_t coordinateMode(const C2DQLoad &l)
{
    return l.setting1;
}
inline std::int32_t interpolation(const C2DQLoad &l)
{
    return l.setting2;
}
inline double inclination(const C2DQLoad &l)
{
    return l.setting3;
}

int GetShape(const C2DQLoad &load);
// Value point at a chain position: linear between neighbours; below the first point its values.
C2DQLoadValue ValueAt(const C2DQLoad &load, double position);
// Value point at a position by the load's interpolation: the curve through its value points
// (LoadCurve) for a spline load, ValueAt's straight lines for a linear one. The load window draws
// and the solver input takes a load's values through this one rule.
C2DQLoadValue curveValueAt(const C2DQLoad &load, double position);

// A load as the load editors make it from a one-object selection: a key point (one value point
// at 0) or a segment (value points at 0 and 1); local mode, spline, inclination 0.
C2DQLoad makeKeyPointLoad(int keyPoint);
C2DQLoad makeSegmentLoad(const model::ModelData &store, int segment);
// A distributed load over an ordered run of touching segments (0-based).
C2DQLoad makeChainLoad(const model::ModelData &store, const std::vector<int> &segments);

// One load per segment of the load's chain, values interpolated at the segment boundaries.
std::vector<C2DQLoad> SplitLoadPerSegment(const model::ModelData &store, const C2DQLoad &load);

// The load-list record of "2DQ.EXT" (without the tags).
void WriteLoadList(kx::ByteWriter &out, const C2DQLoadList &list);
// Replaces `list` by the record at the reader's position and leaves the reader after it.
// Counts, lengths and indices are checked against the bytes and the store's tables: a damaged
// record is a FormatError. Chain entries other than key points and segments are skipped.
void ReadLoadList(kx::ByteReader &in, C2DQLoadList &list, const model::ModelData &store);

// Turns the old point and segment load tables (from the solver input) into list loads.
void ConvertOldLoadTables(model::ModelData &store);

// Empty when every load of the list can go into the solver input; else a message naming the
// first load that cannot (an arbitrary load, a full table, a chain that names no geometry).
// Checked before anything of a save is written.
std::string checkLoadsForSolverInput(const model::ModelData &store);

// The loads of a step as the solver takes them: the store's own load tables, then the loads of
// the list by shape. A distributed load over several segments gives one record per segment, with
// the values at the segment's ends (the edge records take value points inside a segment from
// piecesWithInnerPoints); beside each segment record, at the same index, the values as entered
// and the display directions of the step's load extract. Written into the solver input, the
// step's "Load.EXT" and the mesh export; the store never holds them.
//
// A piece with value points inside a straight segment is drawn through those points: the step's
// load extract carries it as a distributed-load record (`drawnPieces`) in place of its segment
// record, with its values turned into the segment's frame as a load entered locally; the solver
// input keeps the segment record. An arc, more than kArbitraryLoadPoints points or a full
// distributed-load table (M_x) keep the segment record in the extract too.
struct DrawnPiece
{
    std::size_t segmentRecord = 0; // index into `segments` and `stepSegments`
    model::ArbitraryLoadRecord points;
    bool linear = true; // straight between the points, else the spline through them
};
struct SolverLoads
{
    std::vector<model::PointLoadRecord> points;
    std::vector<model::SegmentLoadRecord> segments;
    std::vector<model::SegmentLoadRecord> stepSegments; // as entered, beside `segments`
    std::vector<model::ArbitraryLoadRecord> arbitrary;
    std::vector<DrawnPiece> drawnPieces; // the extract's only
    std::string refusal; // checkLoadsForSolverInput's message; then nothing is split
};
SolverLoads splitLoads(const model::ModelData &store);

// The per-segment pieces of the list's distributed loads that have value points inside their
// segment, by 0-based segment.
std::map<int, C2DQLoad> piecesWithInnerPoints(const model::ModelData &store);
// Normal and shear of such a piece at parameter t of its segment (from its start key point),
// by its interpolation (curveValueAt), as the segment-load record gives them at the segment's ends
// (factor, global values turned into the segment's frame, sign rule).
std::pair<double, double> pieceComponentsAt(const model::ModelData &store, const C2DQLoad &piece,
                                            double t);

} // namespace kx::model::loads
