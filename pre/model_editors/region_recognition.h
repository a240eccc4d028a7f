#pragma once
// Turning drawn geometry into four-sided analysis regions: every closed area at once, the area
// around a clicked point, or the closed chain of segments inside a rubber band. The first traces
// the faces of the segment graph, the other two take the segments seen from the point or inside
// the band; all three share one way of writing a region record (corners at the four sharpest
// vertices, sides of at most 20 segments, region-use counts and the reversed flags kept in step;
// the areas found all at once run counter-clockwise, a clicked or banded chain as it runs).

#include "model/model_data.h"

#include <string>
#include <vector>

namespace kx::pre {

// Why a closed area did not become a region.
enum class SkippedArea {
    HasHole,         // another closed area lies inside it
    TooFewSides,     // fewer than four segments even after splitting a triangle
    PinchedBoundary, // its boundary passes a key point twice
    SideTooLong,     // a side would hold more than 20 segments
    TableFull,       // the region table (or, for a triangle, the key point table) is full
};

struct RecognitionReport
{
    int regionsMade = 0;   // records that did not exist before
    int regionsKept = 0;   // records found again with the same boundary (material kept)
    int segmentsSplit = 0; // triangles' longest sides split at their reference points
    std::vector<SkippedArea> skipped;
    bool changedGeometry() const { return segmentsSplit > 0; }
};

// A closed area of the segment graph: signed 1-based segment numbers in counter-clockwise order
// (+n runs segment n from its start key point), and the 0-based key point each entry leaves.
struct TracedArea
{
    std::vector<int> entries;
    std::vector<int> vertices;
    double area = 0.0; // positive
};

// Whether `p` lies inside the area's outline (arcs followed as polylines).
bool areaContains(const model::ModelData &store, const TracedArea &area, model::FPoint p);

// Recognises every closed area: the region table is rebuilt; a region found again with the same
// boundary keeps its record. Notes Regions (and Geometry when a triangle was split).
RecognitionReport recognizeAllRegions(model::ModelData &store);

// The region around a world point: an existing region there is the answer (nothing created);
// a point within `tolerance` of a key point or segment makes nothing; otherwise the segments
// between the key points seen from the point, without dead ends and chords between junctions,
// become a new region when they are one closed chain of at least four. Returns the 0-based
// region index, or -1.
int recognizeRegionAt(model::ModelData &store, model::FPoint p, double tolerance,
                      RecognitionReport &report);

// The region bounded by the given segments (0-based indices): dangling segments are dropped and
// the rest must form one closed chain; a chain of three makes a region with an empty fourth
// side. Returns the 0-based region index or -1.
int recognizeRegionFromSegments(model::ModelData &store, std::vector<int> segments,
                                RecognitionReport &report);

// How a new region's boundary runs: turned counter-clockwise, or in the order and sense of the
// chain it was made from (its turning flag then tells which way it turns).
enum class RegionWinding { CounterClockwise, AsChained };

// Appends a region whose boundary is the closed chain `entries` (signed 1-based, in order, either
// turning). Its sides start at the vertices marked in `corners` (the vertex each entry leaves;
// exactly four), or at the four sharpest vertices when none are given (a chain of three: its
// three vertices, the fourth side empty). -1 when refused (reason in
// `report`). Notes Regions.
int appendRegion(model::ModelData &store, std::vector<int> entries, RecognitionReport &report,
                 std::vector<bool> corners = {},
                 RegionWinding winding = RegionWinding::CounterClockwise);

// The key points (0-based) a region's boundary passes, in the record's order, and which of them
// start a side.
struct RegionVertices
{
    std::vector<int> keyPoints;
    std::vector<bool> corners;
};
RegionVertices regionVertices(const model::ModelData &store, int region);

// Moves a side's start of region `region` from key point `from` to key point `to` (0-based; `to`
// a vertex of its boundary that starts no side). False, nothing changed, when that is not so or a
// side would then hold more than 20 segments. Its segments that no other region holds and that
// are no members lose their division lock. Notes Regions.
bool moveRegionCorner(model::ModelData &store, int region, int from, int to);

// The 0-based region whose outline holds `p`, the first in table order; -1 when none.
int regionAtPoint(const model::ModelData &store, model::FPoint p);

// Region-use counts of all segments recounted from the region records.
void recountRegionUse(model::ModelData &store);

std::string describe(SkippedArea why);

} // namespace kx::pre
