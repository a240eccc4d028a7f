/*
 * Writes the geometric model as a fixed sequence of sections: view, key points, segments, circles,
 * regions, then restraints and loads. Each table is preceded by its count, so the order of the
 * calls in WriteModelPart is the file format itself. Table entries are first copied into the plain
 * records of the layout header, and PartWriter, as their visitor, formats each field by its type.
 * The writer also holds the current section's widths and its place in the line, so section() must
 * come before the fields it applies to.
 */
#include "model/solver_input/model_part.h"

#include "model/solver_input/record_geometry.h"
#include "platform/formats/model_part_layout.h"
#include "platform/formats/solver_input_layout.h"

#include <algorithm>

namespace kx::model {
using namespace Internal;

namespace {

// Fields of the model part: integers in width 5 in a text file, floats fixed in the width of
// the section, one record per line (text settings write nothing into a binary file).
class PartWriter
{
public:
    // The integer width given here lasts only until the first section() call, which puts it back
    // to 5.
    PartWriter(Cfile &out, int floatWidth, int precision, bool blanks, int intWidth = 5)
        : m_out(out), m_floatWidth(floatWidth), m_precision(precision), m_blanks(blanks),
          m_intWidth(intWidth)
    {}
    void section(int floatWidth, int precision, bool blanks)
    {
        m_floatWidth = floatWidth;
        m_precision = precision;
        m_blanks = blanks;
        m_intWidth = 5;
    }
    // Narrows to 16 bits before writing, so the binary form takes two bytes whatever integer type
    // the caller passes.
    void i16(int v)
    {
        separate();
        m_out.SetWidth(m_intWidth);
        m_out << std::int16_t(v);
    }
    void u16(unsigned v)
    {
        separate();
        // Five places hold the largest 16-bit value, 65535; the section's integer width does not
        // apply here.
        m_out.SetWidth(5);
        m_out << std::uint16_t(v);
    }
    void f32(float v)
    {
        separate();
        m_out.Fixed().SetFormat(m_floatWidth, m_precision);
        m_out << v;
    }
    void end()
    {
        m_out << kx::endl;
        m_first = true;
    }
    // Visitor fields of model_part_layout.h.
    void field(const std::int16_t &v) { i16(v); }
    void field(const std::uint16_t &v) { u16(v); }
    void field(const float &v) { f32(v); }
    // Takes the record by value, so callers can pass a temporary. It does not end the line, which
    // lets several records and single fields share one.
    template <class Record> void record(Record r) { visit(*this, r); }

private:
    void separate()
    {
        // The blank goes in front of a field, never behind it, so a line neither starts nor ends
        // with one; end() resets the flag for the next line.
        if (m_blanks && !m_first)
            m_out.WriteBlanks(1);
        m_first = false;
    }
    Cfile &m_out;
    int m_floatWidth;
    int m_precision;
    bool m_blanks;
    int m_intWidth;
    bool m_first = true;
};

// Surface restraints and segment loads share one file form: the segment, then both components at
// the start, then both at the end (memory holds each component's start and end together).
template <class Record> void writeSegmentValues(PartWriter &out, const Record &r)
{
    // Start values (1, 2) and end values (3, 4) are held in memory as 1, 3 and 2, 4 but are
    // written as 1, 2, 3, 4.
    out.record(dat::SegmentValueRecord{r.segment, r.v1Start, r.v2Start, r.v1End, r.v2End});
    out.end();
}

// Folds the flag bits into the separate codes of the file. One code has to stand for several
// flags, so the order of the tests decides: marked wins over pinned, and pinned over the restraint
// bits.
dat::SegmentRecord segmentRecordOf(const segment &s, int version)
{
    dat::SegmentRecord r;
    if (s.flags & segflag::Marked)
        r.code = dat::kCodeMarked;
    else if (s.flags & segflag::Pin)
        r.code = dat::kCodePinned;
    else
        r.code = std::int16_t(s.flags & segflag::Restraint);
    // In these older layouts the load shares the code field and replaces what was chosen above: a
    // marked segment with a linear load gets the linear load code. An arbitrary load wins over a
    // linear one.
    if (version < dat::kFirstLayoutWithLoadKind) {
        if (s.flags & segflag::ArbitraryLoad)
            r.code = dat::kCodeArbitraryLoadOld;
        else if (s.flags & segflag::LinearLoad)
            r.code = dat::kCodeLinearLoadOld;
    }
    // A segment with none of these member kinds keeps the record's initial member value.
    switch (s.flags & segflag::MemberMask) {
    case segflag::Beam:
        r.member = dat::kMemberBeam;
        break;
    case segflag::Wire:
        r.member = dat::kMemberWire;
        break;
    case segflag::Contact:
        r.member = dat::kMemberContact;
        break;
    }
    r.regionUse = std::int16_t(s.regionUse);
    // Uses the same precedence as the older code: 2 for an arbitrary load, 1 for a linear one, 0
    // for none.
    r.loadKind = (s.flags & segflag::ArbitraryLoad) ? 2 : (s.flags & segflag::LinearLoad) ? 1 : 0;
    r.memberSet = std::int16_t(s.memberSet);
    r.direction = (s.flags & segflag::Reversed) ? 1 : -1;
    r.memberNumber = std::int16_t(s.memberNumber);
    r.type = std::int16_t(s.type);
    r.divisions = s.divisionCount;
    r.startKeyPoint = s.startKeyPoint;
    r.endKeyPoint = s.endKeyPoint;
    r.refX = s.refX;
    r.refY = s.refY;
    return r;
}

// The restraints and loads of the model part, as the tables hold them.
void writeConditionsAndLoads(PartWriter &out, const ModelData &st)
{
    out.section(10, 3, true);
    out.i16(st.pointRestraintCount);
    out.i16(st.surfaceRestraintCount);
    // Only the count of these conditions is written; no records for them follow.
    out.i16(st.sixthConditionCount);
    out.end();
    for (int i = 0; i < st.pointRestraintCount; ++i) {
        const PointRestraintRecord &r = st.PointRestraintTable[i];
        out.record(dat::PointValueRecord{r.keyPoint, r.value1, r.value2});
        out.end();
    }
    for (int i = 0; i < st.surfaceRestraintCount; ++i)
        writeSegmentValues(out, st.SurfaceRestraintTable[i]);

    out.i16(st.pointLoadCount);
    out.i16(st.segmentLoadCount);
    out.i16(st.arbitraryLoadCount);
    out.end();
    for (int i = 0; i < st.pointLoadCount; ++i) {
        const PointLoadRecord &r = st.PointLoadTable[i];
        out.record(dat::PointValueRecord{r.keyPoint, r.fx, r.fy});
        out.end();
    }
    for (int i = 0; i < st.segmentLoadCount; ++i)
        writeSegmentValues(out, st.SegmentLoadTable[i]);
    for (int i = 0; i < st.arbitraryLoadCount; ++i) {
        const ArbitraryLoadRecord &r = st.ArbitraryLoadTable[i];
        // The limited count goes into the head as well, so the number read back always agrees with
        // the points that follow it on the same line.
        const int n = std::clamp<int>(r.pointCount, 0, kArbitraryLoadPoints);
        out.record(dat::ArbitraryLoadHead{r.segment, std::int16_t(n)});
        for (int k = 0; k < n; ++k)
            out.record(dat::ArbitraryPoint{r.x[k], r.y[k], r.value1[k], r.value2[k]});
        out.end();
    }
}

} // namespace

SolverView toSolverView(const ViewTransform &v)
{
    SolverView s;
    s.originX = v.originX;
    s.originY = v.originY;
    // The two grid pairs are flattened in order: grid1 fills the first two values and grid2 the
    // last two.
    s.grid1 = v.grid1[0];
    s.grid2 = v.grid1[1];
    s.grid3 = v.grid2[0];
    s.grid4 = v.grid2[1];
    s.spacingX = v.gridSpacingX;
    s.spacingY = v.gridSpacingY;
    s.scale = v.scale;
    return s;
}

dat::ViewRecord toViewRecord(const SolverView &s)
{
    dat::ViewRecord r;
    // An origin survives the way to the record and back only between -32768 and 32767; outside
    // that range the views before and after compare as different.
    r.originX = std::int16_t(s.originX);
    r.originY = std::int16_t(s.originY);
    r.grid1 = s.grid1;
    r.grid2 = s.grid2;
    r.grid3 = s.grid3;
    r.grid4 = s.grid4;
    r.spacingX = s.spacingX;
    r.spacingY = s.spacingY;
    r.scale = s.scale;
    return r;
}

SolverView toSolverView(const dat::ViewRecord &r)
{
    SolverView s;
    s.originX = r.originX;
    s.originY = r.originY;
    s.grid1 = r.grid1;
    s.grid2 = r.grid2;
    s.grid3 = r.grid3;
    s.grid4 = r.grid4;
    s.spacingX = r.spacingX;
    s.spacingY = r.spacingY;
    s.scale = r.scale;
    return s;
}

void WriteModelPart(Cfile &file, const ModelData &st, const SolverView &view, int version,
                    bool withChains)
{
    // The view's integers are written in the width of its reals.
    PartWriter out(file, 10, 3, false, 10);
    const dat::ViewRecord v = toViewRecord(view);
    out.record(v);
    out.end();

    // From here integers are 5 wide and a blank separates the fields; the view line above was
    // written without blanks.
    out.section(15, 6, true);
    out.i16(st.keyPointCount);
    out.end();
    for (int i = 0; i < st.keyPointCount; ++i) {
        const CKeyPoint &k = st.KeyPointTable[i];
        dat::KeyPointRecord r;
        r.node = std::int16_t(k.nodeNumber);
        // A pin hides the restraint bits, since the record has a single code for both. The point
        // load has a field of its own and is kept in either case.
        r.code = (k.flags & kpflag::Pin) ? std::uint16_t(dat::kCodePinned)
                                         : std::uint16_t(k.flags & kpflag::Restraint);
        r.loaded = (k.flags & kpflag::PointLoad) ? 1 : 0;
        r.x = k.x;
        r.y = k.y;
        out.record(r);
        out.end();
    }

    // These settings, without blanks, stay in force for the segments, circles and regions, up to
    // the restraints.
    out.section(15, 6, false);
    out.i16(st.segmentCount);
    out.end();
    for (int i = 0; i < st.segmentCount; ++i) {
        const segment &s = st.SegmentTable[i];
        dat::SegmentRecord r = segmentRecordOf(s, version);
        visit(out, r, version);
        // The chain continues the segment's line with no length in front of it, so a reader must
        // get the number of nodes from the segment itself and must know whether chains were
        // written.
        if (withChains)
            for (int k = 0; k < chainCount(s) && k < kNodeChainLength; ++k)
                out.i16(std::int16_t(s.nodeChain[k]));
        out.end();
    }

    out.i16(st.circleCount);
    out.end();
    for (int i = 0; i < st.circleCount; ++i) {
        const CCircle &c = st.CircleTable[i];
        out.record(dat::CircleRecord{c.owner, c.wrap, c.cx, c.cy});
        out.end();
    }

    out.i16(st.regionCount);
    out.end();
    for (int i = 0; i < st.regionCount; ++i) {
        const fukur &f = st.RegionTable[i];
        out.record(dat::RegionRecord{f.turningSense, f.firstElement, f.lastElement,
                                     f.materialNumber, f.regionNumber, f.labelX, f.labelY});
        // Each loop is written, an empty one as a lone 0, so a loop's position in the line tells
        // which one it is. A loop of three entries takes four numbers: 3 and then the entries.
        for (int l = 0; l < kRegionLoops; ++l) {
            int n = std::clamp<int>(f.loopLength[l], 0, kLoopCapacity);
            out.i16(std::int16_t(n));
            for (int k = 0; k < n; ++k)
                out.i16(f.loops[l][k]);
        }
        out.end();
    }

    // Comes last and switches the writer to its own section format, so anything added after it
    // would need a section() call of its own.
    writeConditionsAndLoads(out, st);
}

} // namespace kx::model
