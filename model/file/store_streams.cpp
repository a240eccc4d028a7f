/*
 * Translates between the tables of a model and the bytes of its streams. Segments are flattened
 * together with their curve records into objects for the encoder, and decoded objects are spread
 * out again into the segment, circle and ellipse tables, with the counts growing as records are
 * added. Reading segment objects needs the key points in place first, because their count bounds
 * the decoding and their coordinates place some reference points. The flag list and the load
 * extract are written here, while the load list is read block by block up to its end tag.
 */
#include "model/file/store_streams.h"

#include "model/file/model_file_layout.h"
#include "model/file/segment_objects.h"
#include "model/loads/load_ops.h"

#include <algorithm>

namespace kx::model::file {
namespace L = layout;

namespace {

// A segment that is neither a curve nor of the straight type gets kObjNone, which
// readSegmentObjects turns back into a straight segment with a new reference point.
std::int16_t segmentObjectKind(const ModelData &, const segment &s)
{
    if (!s.isCurve())
        return s.type == kSegmentStraight ? L::kObjLine : L::kObjNone;
    if (s.curve.kind == CurveRef::Circle)
        return L::kObjCircle;
    return L::kObjEllipse; // any curve record that is not a circle
}

} // namespace

// Objects follow the order of the segment table, since the reader takes an object's position as
// its segment index. Curve data is copied into the object itself, so the curve tables need no
// stream of their own here.
Bytes buildSegmentObjects(const ModelData &st)
{
    std::vector<SegmentObject> objects(std::size_t(st.segmentCount));
    for (int i = 0; i < st.segmentCount; ++i) {
        const segment &s = st.SegmentTable[i];
        SegmentObject &o = objects[std::size_t(i)];
        o.kind = segmentObjectKind(st, s);
        o.startKeyPoint = s.startKeyPoint;
        o.endKeyPoint = s.endKeyPoint;
        o.regionUse = s.regionUse;
        o.divisions = s.divisionCount;
        o.memberSet = s.memberSet;
        o.flags = s.flags;
        // A segment with 3 divisions writes 2 * 3 + 1 = 7 chain entries; the second bound keeps
        // the loop inside nodeChain when the division count is large.
        for (int k = 0; k < 2 * s.divisionCount + 1 && k < kNodeChainLength; ++k)
            o.chain.push_back(s.nodeChain[k]);
        o.type = s.type;
        o.memberNumber = s.memberNumber;
        o.divisionLock = s.divisionLock;
        o.refX = s.refX;
        o.refY = s.refY;
        if (o.isCircle()) {
            const CCircle &c = st.CircleTable[s.curve.index];
            o.owner = c.owner;
            o.wrap = c.wrap;
            o.cx = c.cx;
            o.cy = c.cy;
        } else if (o.isEllipse()) {
            CEllipse e;
            // A curve of another kind, or an ellipse index outside the table, is still written as
            // an ellipse: it keeps the default values of `e` and names this segment as owner.
            if (s.curve.kind == CurveRef::Ellipse && s.curve.index >= 0 &&
                s.curve.index < st.ellipseCount)
                e = st.EllipseTable[s.curve.index];
            else
                e.owner = std::int16_t(i);
            o.owner = e.owner;
            o.wrap = e.wrap;
            o.cx = e.cx;
            o.cy = e.cy;
            o.ratio = e.ratio;
            o.axisX = e.axisX;
            o.axisY = e.axisY;
        }
    }
    return encodeSegmentObjects(objects);
}

void readSegmentObjects(ModelData &st, const Bytes &b)
{
    // The stream is decoded in full before a count is reset, so a decoding failure leaves the
    // model's tables as they were.
    const auto objects = decodeSegmentObjects(
        b, {st.keyPointCount, kMaxSegments, kMaxCircles, kMaxEllipses, kMaxDivisions});
    if (!objects)
        return;
    // Records are refilled from index 0. Entries past the new counts keep their old content, so
    // the counts decide what is valid.
    st.ellipseCount = st.circleCount = st.segmentCount = 0;
    for (const SegmentObject &o : *objects) {
        const int index = st.segmentCount;
        segment s;
        s.Init();
        s.startKeyPoint = o.startKeyPoint;
        s.endKeyPoint = o.endKeyPoint;
        s.regionUse = o.regionUse;
        s.divisionCount = o.divisions;
        s.memberSet = o.memberSet;
        s.flags = o.flags;
        for (std::size_t k = 0; k < o.chain.size(); ++k)
            s.nodeChain[k] = o.chain[k];
        s.type = o.type;
        s.memberNumber = o.memberNumber;
        s.divisionLock = o.divisionLock;
        s.refX = o.refX;
        s.refY = o.refY;
        if (o.isCircle()) {
            CCircle &c = st.CircleTable[st.circleCount];
            c.Reset();
            // The owner comes from the position in the stream, not from the stored owner. For the
            // objects line, circle, line, circle, the circle records 0 and 1 get the owners 1 and
            // 3.
            c.owner = std::int16_t(index);
            c.wrap = o.wrap;
            c.cx = o.cx;
            c.cy = o.cy;
            s.type = kSegmentCurve;
            // The post-increment gives the segment the index of the record just filled and then
            // counts it.
            s.curve = {CurveRef::Circle, st.circleCount++};
        } else if (o.isEllipse()) {
            CEllipse &e = st.EllipseTable[st.ellipseCount];
            e.Reset();
            e.owner = std::int16_t(index);
            e.wrap = o.wrap;
            e.cx = o.cx;
            e.cy = o.cy;
            e.ratio = o.ratio;
            e.axisX = o.axisX;
            e.axisY = o.axisY;
            s.type = kSegmentCurve;
            s.curve = {CurveRef::Ellipse, st.ellipseCount++};
        } else {
            // The object's kind decides the segment type, here as in the curve branches, so the
            // type copied from the object above does not survive.
            s.type = kSegmentStraight;
            if (o.kind != L::kObjLine) {
                // Read as a line: its reference point moves to the middle.
                const CKeyPoint &a = st.KeyPointTable[s.startKeyPoint - 1];
                const CKeyPoint &b2 = st.KeyPointTable[s.endKeyPoint - 1];
                // Key point numbers start at 1, hence the - 1 in the lookups. Ends at (0, 0) and
                // (4, 2) give the reference point (2, 1).
                s.refX = (a.x + b2.x) / 2;
                s.refY = (a.y + b2.y) / 2;
            }
        }
        st.SegmentTable[index] = s;
        ++st.segmentCount;
    }
}

// Writes an i16 count and then one u16 per flag: two flags take 6 bytes, an empty list 2. The
// count holds at most 32767 entries.
Bytes buildFlags(const std::vector<std::uint16_t> &flags)
{
    ByteWriter w;
    w.i16(std::int16_t(flags.size()));
    for (std::uint16_t f : flags)
        w.u16(f);
    return w.take();
}

// The step's loads as `Post` draws them: the solver input's tables, except that a piece drawn
// through its value points replaces its segment record by a distributed-load record. When there
// are such pieces, one i16 per distributed-load record follows: 0 drawn straight between its
// points, 1 by the spline through them (what a reader without it takes for every record).
Bytes encodeLoadExtract(const loads::SolverLoads &x)
{
    std::vector<bool> drawn(x.stepSegments.size(), false);
    for (const loads::DrawnPiece &d : x.drawnPieces)
        drawn[d.segmentRecord] = true;
    ByteWriter w;
    // With 2 points, 5 segment records, 1 arbitrary record and 2 drawn pieces the counts are 2, 3
    // and 3. They match the records below as long as no two pieces name the same segment record.
    w.i16(std::int16_t(x.points.size()));
    w.i16(std::int16_t(x.stepSegments.size() - x.drawnPieces.size()));
    w.i16(std::int16_t(x.arbitrary.size() + x.drawnPieces.size()));
    for (const PointLoadRecord &p : x.points) {
        w.u16(std::uint16_t(p.keyPoint));
        w.f32(p.fx);
        w.f32(p.fy);
    }
    for (std::size_t i = 0; i < x.stepSegments.size(); ++i) {
        if (drawn[i])
            continue;
        const SegmentLoadRecord &r = x.stepSegments[i];
        // The two tables run in parallel: the segment number comes from `segments`, the values
        // from `stepSegments` at the same index.
        w.u16(std::uint16_t(x.segments[i].segment));
        w.f32(r.v1Start);
        w.f32(r.v2Start);
        w.f32(r.v1End);
        w.f32(r.v2End);
        w.f32(r.extra1);
        w.f32(r.extra2);
    }
    auto distributed = [&w](const ArbitraryLoadRecord &a) {
        // The clamped count is the one written, so it agrees with the points that follow; a
        // negative count writes a record without points.
        int n = std::clamp<int>(a.pointCount, 0, kArbitraryLoadPoints);
        w.u16(std::uint16_t(a.segment));
        w.u16(std::uint16_t(n));
        for (int j = 0; j < n; ++j) {
            w.f32(a.x[j]);
            w.f32(a.y[j]);
            w.f32(a.value1[j]);
            w.f32(a.value2[j]);
        }
    };
    for (const ArbitraryLoadRecord &a : x.arbitrary)
        distributed(a);
    for (const loads::DrawnPiece &d : x.drawnPieces)
        distributed(d.points);
    if (!x.drawnPieces.empty()) {
        // The marks follow the order of the records above: one arbitrary record, then a linear and
        // a splined piece, give 1, 0, 1.
        for (std::size_t i = 0; i < x.arbitrary.size(); ++i)
            w.i16(1);
        for (const loads::DrawnPiece &d : x.drawnPieces)
            w.i16(d.linear ? 0 : 1);
    }
    return w.take();
}

// Walks the tagged blocks until the end tag. A load list block has no length in front, so
// ReadLoadList must leave the reader exactly behind it for the next tag to be found.
void readLoadListStream(ModelData &st, const Bytes &b)
{
    ByteReader in(b, "Step / 2DQ.EXT");
    for (;;) {
        const std::uint16_t tag = in.u16();
        if (tag == L::kLoadTagEnd)
            break;
        if (tag == L::kLoadTagList) {
            model::loads::ReadLoadList(in, st.LoadList, st);
            continue;
        }
        // Other tags carry a u32 length and are passed over. The length is checked first, so a
        // block claiming 12 bytes with 8 left is reported with its length.
        const std::uint32_t length = in.u32();
        if (length > in.remaining())
            in.fail("block length " + std::to_string(length));
        in.skip(length);
    }
}

} // namespace kx::model::file
