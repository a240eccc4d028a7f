#pragma once
// Field order of the model part of a step's solver input (after the condition lists of the mesh):
// the view record, key points, segments, circles, regions, restraints and loads. Each record is
// a plain struct and one visit function that hands its fields in file order to an `io` object:
// a reader's io fills them, a writer's io writes them, so the order is spelled only here.
// io offers field(std::int16_t &), field(std::uint16_t &) and field(float &).
//
// Order of the part (each count an i16):
//   ViewRecord
//   key point count, KeyPointRecord × count
//   segment count, SegmentRecord × count, each followed by its node chain when the step has a
//     mesh (2 divisions + 1 u16)
//   circle count, CircleRecord × count
//   region count, RegionRecord × count, each followed by its kRegionLoops loops (an i16 length,
//     then that many signed i16 segment numbers)
//   point restraint count, surface restraint count, sixth condition count;
//     PointValueRecord × point restraints, SegmentValueRecord × surface restraints
//   point load count, segment load count, arbitrary load count;
//     PointValueRecord × point loads, SegmentValueRecord × segment loads,
//     ArbitraryLoadHead × arbitrary loads, each followed by ArbitraryPoint × its point count
//   and, when the header's contact element count is not 0, the groups: count, the member count
//   of each, the value of each, then each group's members (all i16).

#include <cstdint>

namespace kx::dat {

// Layouts with the segment's load kind (written from format version 5).
inline constexpr int kFirstLayoutWithLoadKind = 5;

struct ViewRecord
{
    std::int16_t originX = 0, originY = 0;
    float grid1 = 0, grid3 = 0, grid2 = 0, grid4 = 0; // stored in this order
    float spacingX = 0, spacingY = 0;
    float scale = 0;
};
template <class IO> void visit(IO &io, ViewRecord &r)
{
    io.field(r.originX);
    io.field(r.originY);
    io.field(r.grid1);
    io.field(r.grid3);
    io.field(r.grid2);
    io.field(r.grid4);
    io.field(r.spacingX);
    io.field(r.spacingY);
    io.field(r.scale);
}

struct KeyPointRecord
{
    std::int16_t node = 0;
    std::uint16_t code = 0;  // restraint code (kCode*)
    std::int16_t loaded = 0; // 1 when a point load acts on it
    float x = 0, y = 0;
};
template <class IO> void visit(IO &io, KeyPointRecord &r)
{
    io.field(r.node);
    io.field(r.code);
    io.field(r.loaded);
    io.field(r.x);
    io.field(r.y);
}

struct SegmentRecord
{
    std::int16_t regionUse = 0;
    std::int16_t code = 0;     // restraint code; below layout 5 also the load codes
    std::int16_t member = 0;   // kMember* or 0
    std::int16_t loadKind = 0; // layout 5 and above: 1 linear, 2 arbitrary
    std::int16_t memberSet = 0;
    std::int16_t direction = 0; // 1 reversed, -1 not
    std::int16_t memberNumber = 0;
    std::int16_t type = 0; // 1 straight, 2 curve
    std::int16_t divisions = 0;
    std::int16_t startKeyPoint = 0, endKeyPoint = 0; // 1-based
    float refX = 0, refY = 0;
};
template <class IO> void visit(IO &io, SegmentRecord &r, int layout)
{
    io.field(r.regionUse);
    io.field(r.code);
    io.field(r.member);
    if (layout >= kFirstLayoutWithLoadKind)
        io.field(r.loadKind);
    io.field(r.memberSet);
    io.field(r.direction);
    io.field(r.memberNumber);
    io.field(r.type);
    io.field(r.divisions);
    io.field(r.startKeyPoint);
    io.field(r.endKeyPoint);
    io.field(r.refX);
    io.field(r.refY);
}

struct CircleRecord
{
    std::int16_t owner = 0; // 0-based segment index
    std::int16_t wrap = 0;
    float cx = 0, cy = 0;
};
template <class IO> void visit(IO &io, CircleRecord &r)
{
    io.field(r.owner);
    io.field(r.wrap);
    io.field(r.cx);
    io.field(r.cy);
}

struct RegionRecord
{
    std::int16_t turningSense = 0;
    std::int16_t firstElement = 0, lastElement = 0;
    std::int16_t material = 0;
    std::int16_t number = 0;
    float labelX = 0, labelY = 0;
};
template <class IO> void visit(IO &io, RegionRecord &r)
{
    io.field(r.turningSense);
    io.field(r.firstElement);
    io.field(r.lastElement);
    io.field(r.material);
    io.field(r.number);
    io.field(r.labelX);
    io.field(r.labelY);
}

// Point restraint and point load.
struct PointValueRecord
{
    std::int16_t keyPoint = 0;
    float v1 = 0, v2 = 0;
};
template <class IO> void visit(IO &io, PointValueRecord &r)
{
    io.field(r.keyPoint);
    io.field(r.v1);
    io.field(r.v2);
}

// Surface restraint and segment load: both components at the start, then both at the end.
struct SegmentValueRecord
{
    std::int16_t segment = 0; // negative: the values run from the end
    float v1Start = 0, v2Start = 0, v1End = 0, v2End = 0;
};
template <class IO> void visit(IO &io, SegmentValueRecord &r)
{
    io.field(r.segment);
    io.field(r.v1Start);
    io.field(r.v2Start);
    io.field(r.v1End);
    io.field(r.v2End);
}

struct ArbitraryLoadHead
{
    std::int16_t segment = 0; // negative: the points run from the end
    std::int16_t points = 0;
};
template <class IO> void visit(IO &io, ArbitraryLoadHead &r)
{
    io.field(r.segment);
    io.field(r.points);
}

struct ArbitraryPoint
{
    float x = 0, y = 0, v1 = 0, v2 = 0;
};
template <class IO> void visit(IO &io, ArbitraryPoint &r)
{
    io.field(r.x);
    io.field(r.y);
    io.field(r.v1);
    io.field(r.v2);
}

} // namespace kx::dat
