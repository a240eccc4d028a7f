/*
 * Builds small models in memory for tests of member results. Both fixture constructors start from
 * membersModel, append elements, size a zero-filled result buffer and write the end-node map entry
 * into the directory of step 1. They then place known floats at record offsets through put and
 * finish with keepMemberResults, which has to come last because it works on the bytes laid down
 * before it.
 */
#include "post/core/testing/stored_members.h"

#include "platform/formats/result_layout.h"
#include "post/core/member_results.h"

#include <cstdint>
#include <cstring>

namespace kx::post::testing {

PostModel membersModel(const std::vector<std::pair<float, float>> &points,
                       const std::vector<Line> &lines, int divisions)
{
    PostModel m;
    for (const auto &[x, y] : points)
        m.keyPoints.push_back({x, y});
    for (const Line &l : lines) {
        Segment s;
        s.memberKind = std::int16_t(l.kind);
        s.shape = 1;
        s.divisions = std::int16_t(divisions);
        // Key point numbers count from 1 and are stored as 16-bit values, so a line {1, 2} joins
        // the first two points given.
        s.startKeyPoint = std::int16_t(l.from);
        s.endKeyPoint = std::int16_t(l.to);
        m.segments.push_back(s);
    }
    return m;
}

StoredBeams::StoredBeams(int recordLength, std::vector<int> solids)
{
    m = membersModel({{0, 0}, {2, 0}}, {{1, 2}});
    m.recordLength = recordLength;
    m.shownStep = 1;
    m.beamCount = 2;
    // Moves past the records of the solids, so the beams start right after them: one quadrilateral
    // with four records puts the first beam at Step1Base + 4.
    beamsAt = rst::Step1Base;
    for (int t : solids) {
        m.elements.push_back(Element{{}, 1, std::int16_t(t)});
        beamsAt += gaussPointsOfType(t);
    }
    m.elements.push_back(Element{{}, 1, Beam});
    m.elements.push_back(Element{{}, 1, Beam});
    m.elementCount = int(m.elements.size());
    const std::size_t len = std::size_t(recordLength);
    m.resultData.assign(std::size_t(beamsAt + 2) * len, 0);
    const std::int32_t endNodeMap = rst::Step1Base;
    // The directory record number counts from 1, hence the minus 1; beamsAt is used directly as a
    // zero-based index.
    std::memcpy(m.resultData.data() + std::size_t(rst::directoryRecord(1) - 1) * len +
                    4 * rst::DirEndNodeMap,
                &endNodeMap, 4);
    for (int e = 0; e < 2; ++e) {
        const std::size_t at = std::size_t(beamsAt + e) * len;
        // The first beam gets x 0.5, axial 10 and moment 20, the second 1.5, 11 and 21, so a
        // swapped record or field shows in the values.
        put(at + rst::BeamX, 0.5f + float(e));
        put(at + rst::BeamAxial, 10.0f + float(e));
        put(at + rst::BeamMoment, 20.0f + float(e));
        // Only the 44-byte record has room for the shear value.
        if (recordLength == rst::RecordLength44)
            put(at + rst::BeamShear, 30.0f + float(e));
    }
    keepMemberResults(m);
}

// The offset is in bytes and is not checked against the buffer; memcpy spares it from having to be
// aligned for a float.
void StoredBeams::put(std::size_t at, float v)
{
    std::memcpy(m.resultData.data() + at, &v, 4);
}

StoredContacts::StoredContacts(int divisions)
{
    m = membersModel({{0, 0}, {1, 0}, {2, 0}}, {{1, 2, kMemberContact}, {3, 2, kMemberContact}},
                     divisions);
    m.recordLength = rst::RecordLength40;
    m.shownStep = 1;
    m.chainsAsRead = {{0, {2, 1}}};
    m.elements.push_back(Element{{}, 1, Quad8});
    m.elements.push_back(Element{{}, 1, Joint});
    m.elements.push_back(Element{{}, 1, Joint});
    m.elementCount = int(m.elements.size());
    const int first = rst::Step1Base + gaussPointsOfType(Quad8);
    m.resultData.assign(std::size_t(first + 4) * 40, 0);
    const std::int32_t endNodeMap = rst::Step1Base;
    std::memcpy(m.resultData.data() + std::size_t(rst::directoryRecord(1) - 1) * 40 +
                    4 * rst::DirEndNodeMap,
                &endNodeMap, 4);
    // Second segment (3 -> 2) first, then the first (1 -> 2).
    const float xs[] = {1.75f, 1.25f, 0.25f, 0.75f};
    // Each record has its own values: the first holds x 1.75, shear 1 and normal -10, the last x
    // 0.75, shear 4 and normal -13.
    for (int r = 0; r < 4; ++r) {
        const std::size_t at = std::size_t(first + r) * 40;
        put(at + rst::JointX, xs[r]);
        put(at + rst::JointShear, 1.0f + float(r));
        put(at + rst::JointNormal, -10.0f - float(r));
    }
    keepMemberResults(m);
}

void StoredContacts::put(std::size_t at, float v)
{
    std::memcpy(m.resultData.data() + at, &v, 4);
}

} // namespace kx::post::testing
