/*
 * Translates between a stream of tagged blocks and a list of segment objects. The decoder walks
 * the blocks up to the end tag, steps over foreign ones by their length and reads object records
 * one at a time through decodeObject. The encoder writes a stream with a single object block. Both
 * sides spell out the field order by hand, so a field added or moved in one must change in the
 * other.
 */
#include "model/file/segment_objects.h"

#include "model/file/model_file_layout.h"

namespace kx::model::file {
namespace L = layout;

bool SegmentObject::isCircle() const
{
    return kind == L::kObjCircle;
}

bool SegmentObject::isEllipse() const
{
    return kind == L::kObjEllipse;
}

namespace {

// The caller has already read the kind, because the same position may hold the end mark instead.
// The stored size counts from the byte after itself.
SegmentObject decodeObject(ByteReader &in, std::int16_t kind, const SegmentObjectLimits &lim)
{
    SegmentObject o;
    o.kind = kind;
    const std::size_t size = in.u16();
    const std::size_t bodyStart = in.pos();
    if (size > in.remaining())
        in.fail("segment record size " + std::to_string(size));
    o.startKeyPoint = in.i16();
    o.endKeyPoint = in.i16();
    o.regionUse = in.u16();
    o.divisions = in.i16();
    o.memberSet = in.u16();
    o.flags = in.u16();
    // Must stay ahead of the resize below, where a negative count would become an enormous
    // unsigned length. 1 division gives a chain of 3 node numbers, 0 gives 1.
    if (o.divisions < 0 || o.divisions > lim.divisions)
        in.fail("division count " + std::to_string(o.divisions));
    if (o.startKeyPoint < 1 || o.startKeyPoint > lim.keyPoints || o.endKeyPoint < 1 ||
        o.endKeyPoint > lim.keyPoints)
        in.fail("segment key point outside the table");
    o.chain.resize(std::size_t(2 * o.divisions + 1));
    for (std::uint16_t &n : o.chain)
        n = in.u16();
    o.type = in.u16();
    o.memberNumber = in.u16();
    o.divisionLock = in.i16();
    o.refX = in.f32();
    o.refY = in.f32();
    if (o.isCircle() || o.isEllipse()) {
        o.owner = in.i16();
        o.wrap = in.i16();
        o.cx = in.f32();
        o.cy = in.f32();
        if (o.isEllipse()) {
            o.ratio = in.f32();
            o.axisX = in.f32();
            o.axisY = in.f32();
        }
    } else if (kind != L::kObjLine) {
        // An unknown kind is a straight line; its remaining bytes are skipped by the size.
        if (in.pos() - bodyStart > size)
            in.fail("segment record size smaller than its fields");
        // With 1 division the common fields take 32 bytes; a stored size of 34 moves the reader
        // over 2 more, to the next kind.
        in.seek(bodyStart + size);
    }
    return o;
}

} // namespace

std::optional<std::vector<SegmentObject>> decodeSegmentObjects(const Bytes &b,
                                                               const SegmentObjectLimits &lim)
{
    ByteReader in(b, "StepData / Segment.DAT");
    std::optional<std::vector<SegmentObject>> out;
    for (;;) {
        const std::int16_t tag = in.i16();
        if (tag == L::kTagEnd)
            break;
        const std::int32_t length = in.i32();
        if (tag != L::kTagSegmentObjects) {
            if (length < 0 || std::size_t(length) > in.remaining())
                in.fail("block length " + std::to_string(length));
            in.skip(std::size_t(length));
            continue;
        }
        // The block's length is not used: its records end with a kind of 255.
        std::vector<SegmentObject> objects;
        int circles = 0, ellipses = 0;
        for (;;) {
            const std::int16_t kind = in.i16();
            if (kind == L::kTagEnd)
                break;
            // Tested before the record is decoded: with room for 1 segment, the second kind read
            // fails. Unknown kinds count too, since they are stored.
            if (int(objects.size()) >= lim.segments)
                in.fail("more segments than the table holds");
            if (kind == L::kObjCircle && ++circles > lim.circles)
                in.fail("more circles than the table holds");
            if (kind == L::kObjEllipse && ++ellipses > lim.ellipses)
                in.fail("more ellipses than the table holds");
            objects.push_back(decodeObject(in, kind, lim));
        }
        out = std::move(objects);
    }
    return out;
}

// Each chain must hold 2 * divisions + 1 numbers: the size field and the decoder both go by the
// divisions, while the chain is written at its own length.
Bytes encodeSegmentObjects(const std::vector<SegmentObject> &objects)
{
    ByteWriter body;
    for (const SegmentObject &o : objects) {
        body.i16(o.kind);
        body.i16(std::int16_t(L::segmentObjectSize(o.divisions, o.kind)));
        body.i16(o.startKeyPoint);
        body.i16(o.endKeyPoint);
        body.u16(o.regionUse);
        body.i16(o.divisions);
        body.u16(o.memberSet);
        body.u16(o.flags);
        for (std::uint16_t n : o.chain)
            body.u16(n);
        body.u16(o.type);
        body.u16(o.memberNumber);
        body.i16(o.divisionLock);
        body.f32(o.refX);
        body.f32(o.refY);
        if (o.isCircle() || o.isEllipse()) {
            body.i16(o.owner);
            body.i16(o.wrap);
            body.f32(o.cx);
            body.f32(o.cy);
            if (o.isEllipse()) {
                body.f32(o.ratio);
                body.f32(o.axisX);
                body.f32(o.axisY);
            }
        }
    }
    ByteWriter out;
    out.i16(L::kTagSegmentObjects);
    out.i32(std::int32_t(body.data().size()));
    out.bytes(body.data().data(), body.data().size());
    // The first mark stands where the next kind would and closes the records; the second stands
    // where the next block tag would and closes the stream.
    out.i16(L::kTagEnd);
    out.i16(L::kTagEnd);
    return out.take();
}

} // namespace kx::model::file
