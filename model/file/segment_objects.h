#pragma once
// The segment objects of "Segment.DAT" in "StepData_" n: every segment of the step with its
// circle or ellipse record, as stored. The pre-processor's open and the post-processor's loader
// both rebuild their segment, circle and ellipse tables from this one decoding.

#include "platform/formats/byte_cursor.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace kx::model::file {

struct SegmentObject
{
    std::int16_t kind = 0; // layout::kObj*; any other value is read as a straight line
    std::int16_t startKeyPoint = 0, endKeyPoint = 0; // 1-based
    std::uint16_t regionUse = 0;
    std::int16_t divisions = 0;
    std::uint16_t memberSet = 0;
    std::uint16_t flags = 0;
    std::vector<std::uint16_t> chain; // 2 divisions + 1 node numbers
    std::uint16_t type = 0;
    std::uint16_t memberNumber = 0;
    std::int16_t divisionLock = 0;
    float refX = 0, refY = 0;
    // Circular arc (kind 2): owner, wrap, centre. Elliptic arc (kind 3): also ratio and axis point.
    std::int16_t owner = 0, wrap = 0;
    float cx = 0, cy = 0;
    float ratio = 0, axisX = 0, axisY = 0;

    bool isCircle() const;
    bool isEllipse() const;
    bool operator==(const SegmentObject &) const = default;
};

// Capacities of the tables the objects go into; the decoder refuses what exceeds them.
struct SegmentObjectLimits
{
    int keyPoints = 0; // key points the objects may name
    int segments = 0;
    int circles = 0;
    int ellipses = 0;
    int divisions = 0;
};

// The objects of the last segment block; none when the stream holds no such block (the tables
// then stay as the solver input left them). Throws FormatError.
std::optional<std::vector<SegmentObject>> decodeSegmentObjects(const Bytes &stream,
                                                               const SegmentObjectLimits &limits);
Bytes encodeSegmentObjects(const std::vector<SegmentObject> &objects);

} // namespace kx::model::file
