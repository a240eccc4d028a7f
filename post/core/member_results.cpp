/*
 * Reads the forces of wires, contact surfaces and beams out of the raw result bytes and groups
 * them by model segment. readMemberResults first lists the stress records that belong to one
 * element type, then walks the segments and uses up that list in order, so both orders must agree.
 * A reading is all or nothing: a bad number, a short file or a count that does not match gives
 * none for that kind. keepMemberResults stores the three readings in the model, and memberResults
 * only looks them up, so it has to run first and again whenever the result bytes or the shown step
 * change.
 */
#include "post/core/member_results.h"

#include "platform/formats/result_layout.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace kx::post {

namespace layout = kx::rst;

// Only the longer record holds a beam shear; with the 40-byte record readMemberResults reports 0
// for it.
bool beamShearStored(const PostModel &m)
{
    return m.recordLength == layout::RecordLength44;
}

namespace {

std::optional<std::int32_t> wordAt(const std::vector<std::uint8_t> &b, std::int64_t at)
{
    // Offsets are computed from numbers found in the data, so negative ones and ones past the end
    // are expected and give none.
    if (at < 0 || at + 4 > std::int64_t(b.size()))
        return std::nullopt;
    std::int32_t v;
    // Copied byte by byte because the offset need not be aligned for a 4-byte integer.
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

std::optional<float> floatAt(const std::vector<std::uint8_t> &b, std::int64_t at)
{
    const auto w = wordAt(b, at);
    if (!w)
        return std::nullopt;
    float f;
    std::memcpy(&f, &*w, 4);
    return f;
}

// Record numbers (0-based) of the stress-block records of the elements of `type`, in element
// order. The stress block holds every element's points in element order; a plain data set's
// element table lists the continuum elements only, its wires and then its beams follow them.
std::optional<std::vector<std::int64_t>> memberRecords(const PostModel &m, int type)
{
    const std::int64_t len = m.recordLength;
    // directoryRecord counts from 1; the byte offsets here need records counted from 0.
    const std::int64_t dir = layout::directoryRecord(m.shownStep) - 1;
    const auto first = wordAt(m.resultData, dir * len + 4 * layout::DirEndNodeMap);
    if (!first || *first < layout::Step1Base)
        return std::nullopt;
    std::vector<std::int64_t> out;
    // The word read is used unchanged as the 0-based number of the first stress record.
    std::int64_t record = *first;
    auto take = [&](int elementType, std::int64_t count) {
        const int points = gaussPointsOfType(elementType);
        for (std::int64_t e = 0; e < count; ++e) {
            for (int k = 0; k < points; ++k)
                if (elementType == type)
                    out.push_back(record + k);
            // Moves on for each element, wanted or not: two elements of 4 points ahead of a wire
            // shift its records by 8.
            record += points;
        }
    };
    for (const Element &e : m.elements)
        take(e.type, 1);
    // A list as long as elementCount already holds wires and beams; adding them again would count
    // their records twice.
    if (std::int64_t(m.elements.size()) < m.elementCount) {
        take(Bolt, m.wireCount);
        take(Beam, m.beamCount);
    }
    return out;
}

// The 0-based segments of the contact chains in chain order; none when a chain names a segment
// the model does not have.
std::optional<std::vector<int>> contactSegments(const PostModel &m)
{
    std::vector<int> out;
    for (const MemberChain &c : m.chainsAsRead)
        for (const std::int16_t n : c.segments) {
            // Segment numbers count from 1. A segment named twice stays in the list twice and
            // takes records each time.
            if (n < 1 || n > int(m.segments.size()))
                return std::nullopt;
            out.push_back(n - 1);
        }
    return out;
}

} // namespace

std::optional<std::vector<SegmentMembers>> readMemberResults(const PostModel &m, int kind)
{
    if (kind != kMemberWire && kind != kMemberBeam && kind != kMemberContact)
        return std::nullopt;
    if (m.resultData.empty() ||
        (m.recordLength != layout::RecordLength40 && m.recordLength != layout::RecordLength44))
        return std::nullopt;
    const int type = kind == kMemberWire ? Bolt : kind == kMemberBeam ? Beam : Joint;
    const auto records = memberRecords(m, type);
    if (!records)
        return std::nullopt;
    std::vector<int> segments;
    if (kind == kMemberContact) {
        const auto chained = contactSegments(m);
        if (!chained)
            return std::nullopt;
        // Contact records are matched in chain order, while wires and beams follow the order of
        // the segment list.
        segments = *chained;
    } else {
        for (int s = 0; s < int(m.segments.size()); ++s)
            if (m.segments[std::size_t(s)].memberKind == kind)
                segments.push_back(s);
    }
    std::vector<SegmentMembers> out;
    // Runs on across segments and is not reset; it is the link between segments and records.
    std::size_t next = 0;
    const bool shear = beamShearStored(m);
    for (const int s : segments) {
        const Segment &g = m.segments[std::size_t(s)];
        // A segment without divisions takes no records and gets no entry in the result.
        if (g.divisions <= 0)
            continue;
        SegmentMembers sm;
        sm.segment = s;
        // Wires and contact surfaces: two Gauss points of one element a division; beams: two
        // elements a division.
        const int count = 2 * g.divisions;
        for (int i = 0; i < count; ++i, ++next) {
            if (next >= records->size())
                return std::nullopt;
            const std::int64_t at = (*records)[next] * m.recordLength;
            MemberValue v;
            std::optional<float> x, y, a, b, c;
            if (kind == kMemberWire) {
                x = floatAt(m.resultData, at + layout::BoltX);
                y = floatAt(m.resultData, at + layout::BoltY);
                a = floatAt(m.resultData, at + layout::BoltForce);
                // Quantities a kind does not have are set to 0, so that the check for missing
                // values below passes.
                b = c = 0.0f;
            } else if (kind == kMemberContact) {
                x = floatAt(m.resultData, at + layout::JointX);
                y = floatAt(m.resultData, at + layout::JointY);
                a = floatAt(m.resultData, at + layout::JointShear);
                b = floatAt(m.resultData, at + layout::JointNormal);
                c = 0.0f;
            } else {
                x = floatAt(m.resultData, at + layout::BeamX);
                y = floatAt(m.resultData, at + layout::BeamY);
                a = floatAt(m.resultData, at + layout::BeamAxial);
                b = floatAt(m.resultData, at + layout::BeamMoment);
                c = shear ? floatAt(m.resultData, at + layout::BeamShear) : 0.0f;
            }
            if (!x || !y || !a || !b || !c)
                return std::nullopt;
            v = {*x, *y, {*a, *b, *c}};
            if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.v[0]) ||
                !std::isfinite(v.v[1]) || !std::isfinite(v.v[2]))
                return std::nullopt;
            sm.values.push_back(v);
        }
        out.push_back(std::move(sm));
    }
    // Records left over mean that segments and elements do not match, so the values may sit on the
    // wrong segments. With no segments and no records the result is an empty list, which differs
    // from none.
    if (next != records->size())
        return std::nullopt;
    return out;
}

void keepMemberResults(PostModel &m)
{
    // A kind that cannot be read is stored as none and does not stop the others. The slot formula
    // must stay the same as in memberResults.
    for (const int kind : {kMemberWire, kMemberContact, kMemberBeam})
        m.members[std::size_t(kind - kMemberWire)] = readMemberResults(m, kind);
}

const std::optional<std::vector<SegmentMembers>> &memberResults(const PostModel &m, int kind)
{
    // Gives an unknown kind something lasting to refer to; for the others the reference points
    // into the model and lives no longer than it.
    static const std::optional<std::vector<SegmentMembers>> none;
    if (kind < kMemberWire || kind > kMemberBeam)
        return none;
    return m.members[std::size_t(kind - kMemberWire)];
}

} // namespace kx::post
