#include "post/core/step_result_reader.h"

#include "platform/formats/result_layout.h"
#include "post/core/derived_values.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kx::post {

namespace layout = kx::rst;
using kx::ByteReader;

namespace {

// Words of one result record, read as 32-bit values.
struct RecordCursor
{
    ByteReader reader;
    int length;
    RecordCursor(const Bytes &rst, int recordLength)
        : reader(rst, "result file"), length(recordLength)
    {}
    std::int32_t word(int record, int w)
    {
        reader.seek(std::size_t(record) * std::size_t(length) + std::size_t(w) * 4);
        return reader.i32();
    }
    // Ten words of the record at the position, then the position moves to the next record.
    void next(std::int32_t (&w)[10])
    {
        const std::size_t start = reader.pos();
        for (std::int32_t &v : w)
            v = reader.i32();
        reader.seek(start + std::size_t(length));
    }
    void seekRecord(std::int32_t record)
    {
        if (record < 0)
            reader.fail("negative record number");
        reader.seek(std::size_t(record) * std::size_t(length));
    }
};

std::int64_t recordsFor(std::int64_t values, std::int64_t perRecord)
{
    return (values + perRecord - 1) / perRecord;
}

// The shown step's directory entry agrees with the model and the file: the blocks follow each
// other with the sizes the element and node counts give (step 1 has no previous mesh, and its
// node map may be empty), and all of them (the strain block behind the displacements too) lie
// inside the file. A wrong record length (a missing or wrong
// "RSTFileVersion") or a damaged directory fails here instead of being read as results.
void checkStepDirectory(const PostModel &m, const Bytes &rst, RecordCursor &cur, int dir)
{
    const std::int64_t base = cur.word(dir, layout::DirBase);
    const std::int64_t endTypes = cur.word(dir, layout::DirEndTypes);
    const std::int64_t endNodeMap = cur.word(dir, layout::DirEndNodeMap);
    const std::int64_t endStresses = cur.word(dir, layout::DirEndStresses);
    const std::int64_t endDisplacements = cur.word(dir, layout::DirEndDisplacements);

    std::int64_t stressPoints = 0;
    std::int64_t strainPoints = 0;
    for (const Element &e : m.elements) {
        stressPoints += gaussPointsOfType(e.type);
        if (e.type == Quad8 || e.type == Tri6 || e.type == Infinite5)
            strainPoints += gaussPointsOfType(e.type);
    }
    // Plain data sets keep only the continuum elements in the table: the members follow them.
    if (std::int64_t(m.elements.size()) < m.elementCount)
        stressPoints += gaussPointsOfType(Bolt) * std::int64_t(m.wireCount) +
                        gaussPointsOfType(Beam) * std::int64_t(m.beamCount);

    const std::int64_t records = std::int64_t(rst.size()) / m.recordLength;
    const bool agrees =
        base >= layout::Step1Base && (m.shownStep != 1 || base == layout::Step1Base) &&
        endTypes - base == recordsFor(m.elementCount, layout::TypesPerRecord) &&
        (endNodeMap - endTypes == recordsFor(m.nodeCount, layout::NodeMapPerRecord) ||
         (m.shownStep == 1 && endNodeMap == endTypes)) &&
        endStresses - endNodeMap == stressPoints &&
        endDisplacements - endStresses ==
            recordsFor(2 * std::int64_t(m.nodeCount), layout::DisplacementsPerRecord) &&
        endDisplacements + strainPoints <= records;
    if (!agrees)
        cur.reader.fail("step directory does not agree with the model");
}

float asFloat(std::int32_t w)
{
    float f;
    std::memcpy(&f, &w, 4);
    return f;
}

// The node displacements of the step; false for a value beyond any real displacement.
bool readDisplacements(PostModel &m, RecordCursor &cur, int dir)
{
    cur.seekRecord(cur.word(dir, layout::DirEndStresses));
    const int values = 2 * m.nodeCount;
    m.disp.assign(std::size_t(values), 0.0f);
    std::int32_t w[10];
    float largest = 0.0f;
    for (int i = 0; i < values; i += layout::DisplacementsPerRecord) {
        cur.next(w);
        for (int k = 0; k < layout::DisplacementsPerRecord && i + k < values; ++k) {
            const float v = asFloat(w[k]);
            if (!(std::fabs(v) <= kMaxDisplacement))
                return false;
            m.disp[std::size_t(i + k)] = v;
            largest = std::max(largest, std::fabs(v));
        }
    }
    if (m.largestDisplacement == 0.0f)
        m.largestDisplacement = largest;
    return true;
}

// One stress record: components from the solver's word order, the equivalent value of a
// compound file computed here. Keeps the point's state word.
void stressRecord(PostModel &m, const std::int32_t (&w)[10], int type, bool compound, Record &r)
{
    m.stateWords.push_back(std::int16_t(w[0] & 0xFFFF));
    if (type == Joint)
        return;
    r[0] = asFloat(w[6]);
    r[1] = asFloat(w[7]);
    for (int c = 2; c <= 5; ++c)
        r[std::size_t(c)] = asFloat(w[c]);
    r[6] = asFloat(w[8]);
    r[7] = asFloat(w[9]);
    if (compound)
        r[8] = EquivalentValue(float(r[2]), float(r[3]), float(r[4]), float(r[5]));
}

// One strain record: a compound file's principal and equivalent strains are computed here.
void strainRecord(const std::int32_t (&w)[10], bool compound, Record &r)
{
    for (int c = 0; c < 4; ++c)
        r[std::size_t(c + 2)] = asFloat(w[c]);
    r[0] = asFloat(w[4]);
    r[1] = asFloat(w[5]);
    if (compound) {
        const Principal p =
            PrincipalValues(float(r[2]), float(r[3]), float(r[4]), ResultMode::Strain);
        r[6] = p.major;
        r[7] = p.minor;
        r[8] = EquivalentValue(float(r[2]), float(r[3]), float(r[4]), float(r[5]));
    } else {
        r[6] = asFloat(w[6]);
        r[7] = asFloat(w[7]);
    }
}

// The Gauss-point values of the shown mode with their ranges; false for a value that is no
// number.
bool readGaussPoints(PostModel &m, RecordCursor &cur, int dir)
{
    const bool compound = m.kind == FileKind::Compound;
    m.range.max.fill(-1e19f);
    m.range.min.fill(1e19f);
    m.stateWords.clear();
    m.gauss.assign(std::size_t(kGaussSlots) * std::size_t(m.continuumCount), Record{});
    const bool strain = m.mode == ResultMode::Strain;
    cur.seekRecord(cur.word(dir, strain ? layout::DirEndDisplacements : layout::DirEndNodeMap));
    const int lastRanged = compound ? 8 : 7;
    std::int32_t w[10];
    for (int e = 0; e < m.continuumCount; ++e) {
        const int t = m.element(e).type;
        if (t != Quad8 && t != Tri6 && t != Infinite5 && t != Joint)
            continue;
        if (strain && t == Joint)
            continue; // the strain block holds continuum points only
        for (int k = 0; k < gaussPointsOfType(t); ++k) {
            cur.next(w);
            Record &r = m.gauss[std::size_t(kGaussSlots * e + k)];
            if (!strain) {
                stressRecord(m, w, t, compound, r);
                if (t == Joint)
                    continue;
            } else {
                strainRecord(w, compound, r);
            }
            r[9] = PrincipalAngle(float(r[2]), float(r[3]), float(r[4]), m.mode);
            for (int c = 0; c < kComponents; ++c)
                if (!std::isfinite(r[std::size_t(c)]))
                    return false;
            for (int c = 2; c <= lastRanged; ++c) {
                const float v = float(r[std::size_t(c)]);
                m.range.max[std::size_t(c)] = std::max(m.range.max[std::size_t(c)], v);
                m.range.min[std::size_t(c)] = std::min(m.range.min[std::size_t(c)], v);
            }
        }
    }
    if (m.continuumCount == 0)
        m.largestPrincipal = 0.0f;
    else if (m.largestPrincipal <= 0.0f)
        m.largestPrincipal = std::max({std::fabs(m.range.max[6]), std::fabs(m.range.min[6]),
                                       std::fabs(m.range.max[7]), std::fabs(m.range.min[7])});
    return true;
}

} // namespace

bool ReadStepResults(PostModel &m, const Bytes &rst, ResultParts parts)
{
    try {
        if (m.recordLength != layout::RecordLength40 && m.recordLength != layout::RecordLength44)
            return false;
        RecordCursor cur(rst, m.recordLength);
        const int dir = layout::directoryRecord(m.shownStep) - 1;
        checkStepDirectory(m, rst, cur, dir);
        if (parts != ResultParts::GaussPoints) {
            if (!readDisplacements(m, cur, dir))
                return false;
            if (parts == ResultParts::Displacements)
                return true;
        }
        return readGaussPoints(m, cur, dir);
    } catch (const FormatError &) {
        return false;
    }
}

} // namespace kx::post
