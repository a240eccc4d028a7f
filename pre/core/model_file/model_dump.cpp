/*
 * Prints a model file as text and then checks that its steps open. DumpModelFile walks the
 * storages breadth first and picks a reader for each stream by its name and storage; a stream with
 * no reader goes to hexLines. The solver data cannot be read alone, because dumpDat takes the step
 * count and each step's byte offset from the mesh stream. The readers report bad counts and
 * lengths through ByteReader::fail. An exception ends the dump with one error line and a false
 * result, while the text printed so far stays in the output.
 */
#include "pre/core/model_file/model_dump.h"

#include "platform/compound_file/compound_file.h"
#include "platform/formats/solver_input_layout.h"
#include "platform/text/cp932.h"
#include "pre/core/loads/load_list_layout.h"
#include "pre/core/model_file/byte_io.h"
#include "pre/core/model_file/model_file.h"
#include "pre/core/model_file/model_file_layout.h"
#include "pre/core/model_file/storage_access.h"
#include "pre/core/model_store.h"

#include <cmath>
#include <cstdio>
#include <deque>
#include <iomanip>
#include <map>
#include <memory>
#include <sstream>

namespace kx::modelfile {
namespace L = layout;

namespace {

// Nine significant digits are enough to get the same float back from the text, so two dumps differ
// wherever the stored values differ.
std::string num(float f)
{
    char b[32];
    std::snprintf(b, sizeof b, "%.9g", double(f));
    return b;
}
// A double needs 17 significant digits for the same round trip.
std::string num(double f)
{
    char b[40];
    std::snprintf(b, sizeof b, "%.17g", f);
    return b;
}

// Prints up to limit bytes, 16 to a row, each row led by its hexadecimal offset. A stream of 300
// bytes gives 16 rows, the last at 0000f0, and then "44 more bytes".
void hexLines(std::ostream &o, const Bytes &b, std::size_t limit = 256)
{
    for (std::size_t i = 0; i < b.size() && i < limit; i += 16) {
        char line[16];
        std::snprintf(line, sizeof line, "    %06zx:", i);
        o << line;
        for (std::size_t k = i; k < i + 16 && k < b.size(); ++k) {
            char h[4];
            std::snprintf(h, sizeof h, " %02x", b[k]);
            o << h;
        }
        o << '\n';
    }
    if (b.size() > limit)
        o << "    ... " << (b.size() - limit) << " more bytes\n";
}

// The mesh stream is an array of fixed-size records addressed by number. Each step has one
// directory record of integers, giving the record numbers where its tables start, and one value
// record of floats, giving the table sizes.
void dumpMesh(std::ostream &o, const Bytes &m)
{
    ByteReader in(m, "Quiva.MSH");
    // Record numbers count from zero, so record r starts at r * kRecordSize. All these helpers
    // move the one cursor of in: a table row must be positioned after its dir lookup, and no
    // lookup may come between the reads of a row.
    auto record = [&](int r) { in.seek(std::size_t(r) * msh::kRecordSize); };
    auto word = [&](int r, int w) {
        in.seek(std::size_t(r) * msh::kRecordSize + std::size_t(w) * 4);
        return in.i32();
    };
    auto fword = [&](int s, int w) {
        in.seek(std::size_t(msh::stepValueRecord(s)) * msh::kRecordSize + std::size_t(w) * 4);
        return in.f32();
    };
    auto dir = [&](int s, int w) { return word(msh::directoryRecord(s), w); };
    o << "  records: " << m.size() / msh::kRecordSize << " (" << m.size() << " bytes)\n";
    const int steps = word(msh::kHeaderRecord, 0);
    o << "  record 0: steps " << steps << "\n";
    // The count is printed before this check, so a bad value can still be seen in the output. Past
    // the check, it bounds the directory lookups that follow.
    if (steps < 1 || steps > msh::kMaxSteps)
        in.fail("step count " + std::to_string(steps));
    o << "  step directory:\n";
    for (int s = 1; s <= steps; ++s) {
        o << "    step " << s << ": elements@" << dir(s, msh::kDirElements) << " nodes@"
          << dir(s, msh::kDirNodes) << " groups@" << dir(s, msh::kDirGroups) << " open@"
          << dir(s, msh::kDirOpenNodes) << " status " << dir(s, msh::kDirStatus) << " | offset "
          << num(fword(s, msh::kValOffset)) << " NELEM " << num(fword(s, msh::kValElements))
          << " nodes " << num(fword(s, msh::kValNodes)) << " groups "
          << num(fword(s, msh::kValGroups)) << " STEP_0 " << num(fword(s, msh::kValStep0))
          << " T_open " << num(fword(s, msh::kValRelease)) << "\n";
    }
    // The directory entry after the last step holds the positions where a further step would
    // begin. It exists only while steps is below kMaxSteps.
    if (steps < msh::kMaxSteps)
        o << "    next: elements@" << dir(steps + 1, msh::kDirElements) << " offset "
          << num(fword(steps + 1, msh::kValOffset)) << "\n";
    for (int s = 1; s <= steps; ++s) {
        // The table sizes are stored as floats in the value record and are cut to whole numbers
        // here. A size of zero or less prints only the heading of its table.
        const int ne = int(fword(s, msh::kValElements)), nn = int(fword(s, msh::kValNodes)),
                  ng = int(fword(s, msh::kValGroups));
        o << "  step " << s << " elements:\n";
        for (int e = 0; e < ne; ++e) {
            record(dir(s, msh::kDirElements) + e);
            o << "    " << e + 1 << ":";
            for (int k = 0; k < msh::kElementValuesUsed; ++k)
                o << ' ' << in.i16();
            o << '\n';
        }
        o << "  step " << s << " nodes:\n";
        for (int n = 0; n < nn; ++n) {
            // Nodes are packed kNodesPerRecord to a record, 8 bytes each for x and y. Node index 0
            // is at the start of the first record, and index kNodesPerRecord is at the start of
            // the second. The seek is repeated for each node because a record may have unused
            // bytes after its last node.
            in.seek(std::size_t(dir(s, msh::kDirNodes) + n / msh::kNodesPerRecord) *
                        msh::kRecordSize +
                    std::size_t(n % msh::kNodesPerRecord) * 8);
            float x = in.f32(), y = in.f32();
            o << "    " << n + 1 << ": " << num(x) << ' ' << num(y) << '\n';
        }
        o << "  step " << s << " groups:\n";
        for (int g = 0; g < ng; ++g) {
            record(dir(s, msh::kDirGroups) + g);
            o << "    " << g + 1 << ":";
            for (int k = 0; k < msh::kGroupWordsUsed; ++k)
                o << ' ' << num(in.f32());
            o << '\n';
        }
        const int open0 = dir(s, msh::kDirOpenNodes);
        // No count is stored for the open nodes. Their records run up to the element table of the
        // next step: with open0 = 40 and next = 42, records 40 and 41 are printed. Step kMaxSteps
        // has no following entry, so next equals open0 and nothing is printed.
        const int next = s < msh::kMaxSteps ? dir(s + 1, msh::kDirElements) : open0;
        if (next > open0) {
            o << "  step " << s << " open nodes:";
            for (int r = open0; r < next; ++r) {
                record(r);
                for (int k = 0; k < msh::kOpenNodesPerRecord; ++k)
                    o << ' ' << in.u16();
            }
            o << '\n';
        }
    }
}

// The step data carries no field tags, so position alone gives a value its meaning. Adding,
// dropping or reordering one read shifts everything after it. The chained output relies on <<
// evaluating its operands from left to right, which C++ guarantees since C++17. The layout
// argument is the file version and selects between the old and new record sizes.
void dumpDat(std::ostream &o, const Bytes &d, const Bytes &m, int layout)
{
    ByteReader mr(m, "Quiva.MSH");
    mr.seek(std::size_t(msh::kHeaderRecord) * msh::kRecordSize);
    const int steps = mr.i32();
    // The cap at kMaxSteps keeps the value record lookup within the range of steps the mesh layout
    // provides.
    for (int s = 1; s <= steps && s <= msh::kMaxSteps; ++s) {
        mr.seek(std::size_t(msh::stepValueRecord(s)) * msh::kRecordSize +
                std::size_t(msh::kValOffset) * 4);
        const float off = mr.f32();
        ByteReader in(d, "Quiva.DAT step " + std::to_string(s));
        // Written as a negated comparison so that a NaN offset is rejected too, since every
        // ordered comparison with NaN is false. The check has to come before the conversion to
        // std::size_t, which is undefined for negative or NaN values.
        if (!(off >= 0) || double(off) > double(d.size()))
            in.fail("offset outside the stream");
        in.seek(std::size_t(off));
        o << "  step " << s << " at " << std::size_t(off) << ":\n    header:";
        // The header values are kept because they control the rest of the step: they give the
        // lengths of the property sets and decide whether the increments, the load lists, the
        // segment chains and the group table are present.
        std::int16_t h[dat::kHeaderValues];
        for (auto &v : h) {
            v = in.i16();
            o << ' ' << v;
        }
        o << '\n';
        for (int i = 0; i < h[dat::kNMater]; ++i) {
            o << "    material " << i + 1 << ':';
            for (int k = 0; k < dat::kMaterialValues; ++k)
                o << ' ' << num(in.f32());
            o << '\n';
        }
        auto sets = [&](const char *name, int count, int values) {
            for (int i = 0; i < count; ++i) {
                o << "    " << name << ' ' << i + 1 << ':';
                for (int k = 0; k < values; ++k)
                    o << ' ' << num(in.f32());
                o << '\n';
            }
        };
        sets("wire set", h[dat::kMaxBolt], dat::kWireValues);
        // Beam sets have a different length before version 6. The wrong length would misplace
        // every read that follows as soon as the step has a beam set.
        sets("beam set", h[dat::kMaxBeam], layout >= 6 ? dat::kBeamValues : dat::kBeamValuesOld);
        sets("contact set", h[dat::kMaxJoin], dat::kContactValues);
        o << "    extra:";
        for (int k = 0; k < dat::kExtraValues; ++k)
            o << ' ' << num(in.f32());
        o << " ropen " << num(in.f32()) << '\n';
        // Increment values are stored only when there is more than one: a count of 1 has no values
        // here, a count of 3 has three floats.
        if (h[dat::kMIncs] > 1) {
            o << "    increments:";
            for (int k = 0; k < h[dat::kMIncs]; ++k)
                o << ' ' << num(in.f32());
            o << '\n';
        }
        // What is left after taking off the bolt and beam counts decides whether the three lists
        // below exist. For example, 120 - 10 - 20 = 90 means they are present. With 0 there are no
        // lists, and the segments further down have no chains either.
        const int elements = h[dat::kNElem] - h[dat::kNBolt] - h[dat::kNBeam];
        if (elements != 0) {
            // These three lists have no count; a record whose first number is 0 ends each of them.
            // The end record has full size, so it is read and printed whole before the test, which
            // leaves the cursor at the start of the next list.
            for (;;) {
                std::int16_t n = in.i16(), c = in.i16();
                float a = in.f32(), b = in.f32();
                o << "    restraint " << n << " code " << c << ' ' << num(a) << ' ' << num(b)
                  << '\n';
                if (n == 0)
                    break;
            }
            for (;;) {
                std::int16_t n = in.i16();
                float a = in.f32(), b = in.f32();
                o << "    point load " << n << ' ' << num(a) << ' ' << num(b) << '\n';
                if (n == 0)
                    break;
            }
            for (;;) {
                std::int16_t n[dat::kEdgeNodes] = {in.i16(), in.i16(), in.i16()};
                o << "    edge load " << n[0] << ' ' << n[1] << ' ' << n[2] << ':';
                for (int k = 0; k < 2 * dat::kEdgeNodes; ++k)
                    o << ' ' << num(in.f32());
                o << '\n';
                if (n[0] == 0)
                    break;
            }
        }
        o << "    view: " << in.i16() << ' ' << in.i16();
        for (int k = 0; k < dat::kViewFloats; ++k)
            o << ' ' << num(in.f32());
        o << '\n';
        // From here on the lists carry their own count in front. The variable n is used again for
        // each, and a count of zero or less skips the list.
        int n = in.i16();
        for (int i = 0; i < n; ++i) {
            std::int16_t node = in.i16();
            std::uint16_t code = in.u16();
            std::int16_t lf = in.i16();
            float x = in.f32(), y = in.f32();
            o << "    key point " << i + 1 << ": node " << node << " code " << code << " load "
              << lf << " (" << num(x) << ", " << num(y) << ")\n";
        }
        n = in.i16();
        for (int i = 0; i < n; ++i) {
            o << "    segment " << i + 1 << ":";
            std::int16_t v[dat::kSegmentShorts];
            // Files from version 5 on store more or fewer shorts per segment than older ones, and
            // the two floats follow directly after them.
            const int fields = layout >= 5 ? dat::kSegmentShorts : dat::kSegmentShortsOld;
            for (int k = 0; k < fields; ++k) {
                v[k] = in.i16();
                o << ' ' << v[k];
            }
            o << " ref " << num(in.f32()) << ' ' << num(in.f32());
            // The division count is the third value from the end in both layouts, so it is found
            // from fields and not from a fixed index.
            const int div = v[fields - 3];
            if (elements != 0) {
                // The division count sets the length of the chain, 2 * div + 1 numbers: 4
                // divisions give 9, and 0 divisions still give 1. It is checked first so that a
                // damaged value cannot drive the loop.
                if (div < 0 || div > pre::kMaxDivisions)
                    in.fail("division count");
                o << " chain";
                for (int k = 0; k < 2 * div + 1; ++k)
                    o << ' ' << in.u16();
            }
            o << '\n';
        }
        n = in.i16();
        for (int i = 0; i < n; ++i) {
            std::int16_t ow = in.i16(), wr = in.i16();
            o << "    circle " << i + 1 << ": owner " << ow << " wrap " << wr << " centre "
              << num(in.f32()) << ' ' << num(in.f32()) << '\n';
        }
        n = in.i16();
        for (int i = 0; i < n; ++i) {
            o << "    region " << i + 1 << ":";
            for (int k = 0; k < dat::kRegionShorts; ++k)
                o << ' ' << in.i16();
            o << " label " << num(in.f32()) << ' ' << num(in.f32()) << " loops";
            // The number of loops per region is fixed, and each has its own length in front. An
            // unused loop is stored as length 0 and shows as [].
            for (int l = 0; l < dat::kRegionLoops; ++l) {
                int len = in.i16();
                if (len < 0 || len > pre::kLoopCapacity)
                    in.fail("loop length");
                o << " [";
                for (int k = 0; k < len; ++k)
                    o << (k ? " " : "") << in.i16();
                o << ']';
            }
            o << '\n';
        }
        // The first two counts control the lists below. The third is printed only, and no record
        // is read for it.
        int pr = in.i16(), sr = in.i16(), six = in.i16();
        o << "    conditions: " << pr << ' ' << sr << ' ' << six << '\n';
        for (int i = 0; i < pr; ++i)
            o << "      point restraint " << in.i16() << ' ' << num(in.f32()) << ' '
              << num(in.f32()) << '\n';
        for (int i = 0; i < sr; ++i) {
            o << "      surface restraint " << in.i16();
            for (int k = 0; k < dat::kSegmentValueFloats; ++k)
                o << ' ' << num(in.f32());
            o << '\n';
        }
        int pl = in.i16(), sl = in.i16(), al = in.i16();
        o << "    loads: " << pl << ' ' << sl << ' ' << al << '\n';
        for (int i = 0; i < pl; ++i)
            o << "      point load " << in.i16() << ' ' << num(in.f32()) << ' ' << num(in.f32())
              << '\n';
        for (int i = 0; i < sl; ++i) {
            o << "      segment load " << in.i16();
            for (int k = 0; k < dat::kSegmentValueFloats; ++k)
                o << ' ' << num(in.f32());
            o << '\n';
        }
        for (int i = 0; i < al; ++i) {
            std::int16_t sg = in.i16();
            // Each entry has its own point count, so entries differ in length. The count must be
            // in range before it is multiplied into a number of floats.
            int cnt = in.i16();
            if (cnt < 0 || cnt > pre::kArbitraryLoadPoints)
                in.fail("arbitrary load point count");
            o << "      arbitrary load " << sg << ':';
            for (int k = 0; k < dat::kArbitraryPointFloats * cnt; ++k)
                o << ' ' << num(in.f32());
            o << '\n';
        }
        // The group table is there only when the header's kNJoin value is not zero. It holds all
        // member counts first, then one value per group, then the member lists, so the counts must
        // be kept until the end. With 2 groups and counts 3 and 1, two values and then 3 + 1
        // members follow.
        if (h[dat::kNJoin] != 0) {
            int g = in.i16();
            if (g < 0 || g > pre::kMaxGroups)
                in.fail("group count");
            std::vector<int> counts(g);
            o << "    groups " << g << ": counts";
            for (auto &c : counts) {
                c = in.i16();
                if (c < 0 || c > pre::kMaxGroups)
                    in.fail("group member count");
                o << ' ' << c;
            }
            o << " values";
            for (int i = 0; i < g; ++i)
                o << ' ' << in.i16();
            o << '\n';
            for (int i = 0; i < g; ++i) {
                o << "      group " << i + 1 << ':';
                for (int k = 0; k < counts[i]; ++k)
                    o << ' ' << in.i16();
                o << '\n';
            }
        }
        // This position can be compared with the offset of the next step in the mesh dump to see
        // whether the step was read to its end.
        o << "    end at " << in.pos() << '\n';
    }
}

// The stream is a run of blocks, each with a tag and a length, closed by kTagEnd, which has no
// length. Only the segment object block is decoded; others are skipped by their length.
void dumpSegmentObjects(std::ostream &o, const Bytes &b)
{
    ByteReader in(b, "Segment.DAT");
    for (;;) {
        std::int16_t tag = in.i16();
        if (tag == L::kTagEnd) {
            o << "  end\n";
            break;
        }
        std::int32_t len = in.i32();
        o << "  tag " << tag << " length " << len << '\n';
        // The sign is tested before the cast, because a negative length would become a huge
        // std::size_t.
        if (tag != L::kTagSegmentObjects) {
            if (len < 0 || std::size_t(len) > in.remaining())
                in.fail("block length");
            in.skip(std::size_t(len));
            continue;
        }
        int i = 0;
        // The object records have an end tag of their own, so kTagEnd occurs at two levels: here
        // it closes the block, and in the outer loop it closes the stream. The block length is not
        // needed to find the end.
        for (;;) {
            std::int16_t kind = in.i16();
            if (kind == L::kTagEnd)
                break;
            int size = in.u16();
            // The record size counts from here, after the kind and size fields. An unknown kind
            // has its common fields printed and is then left by seeking to start + size.
            std::size_t start = in.pos();
            if (std::size_t(size) > in.remaining())
                in.fail("record size");
            o << "    " << ++i << ": kind " << kind << " size " << size << " keys " << in.i16();
            o << ' ' << in.i16() << " use " << in.i16();
            int div = in.i16();
            o << " div " << div << " set " << in.i16();
            o << " flags 0x" << std::hex << in.u16() << std::dec;
            if (div < 0 || div > pre::kMaxDivisions)
                in.fail("division count");
            o << " chain";
            // The chain sits in the middle of the record, so the type, member, lock and reference
            // fields after it have no fixed offset.
            for (int k = 0; k < 2 * div + 1; ++k)
                o << ' ' << in.u16();
            o << " type " << in.i16() << " member " << in.i16() << " lock " << in.i16();
            o << " ref " << num(in.f32()) << ' ' << num(in.f32());
            if (kind == L::kObjCircle)
                o << " circle " << in.i16() << ' ' << in.i16() << ' ' << num(in.f32()) << ' '
                  << num(in.f32());
            else if (kind == L::kObjEllipse) {
                o << " ellipse " << in.i16() << ' ' << in.i16();
                for (int k = 0; k < 5; ++k)
                    o << ' ' << num(in.f32());
            } else if (kind != L::kObjLine)
                in.seek(start + std::size_t(size));
            o << '\n';
        }
    }
}

// Reads a 16-bit count followed by that many 16-bit flags. Three flags need 6 more bytes. Bytes
// left over are reported in the output and are not treated as an error.
void dumpFlags(std::ostream &o, const Bytes &b)
{
    ByteReader in(b, "flags");
    int n = in.i16();
    o << "  count " << n << ':';
    if (n < 0 || std::size_t(n) * 2 > in.remaining())
        in.fail("count beyond the stream");
    for (int i = 0; i < n; ++i)
        o << " 0x" << std::hex << in.u16() << std::dec;
    o << '\n';
    if (in.remaining())
        o << "  (" << in.remaining() << " bytes after the count's records)\n";
}

// Each level of this stream stores its length, and the reader seeks by these lengths instead of
// trusting that it has read every field. Extra fields at the end of a load or list are therefore
// passed over. Tag 0 ends the stream, tag 1 is a load list, and other tags are skipped.
void dumpLoadList(std::ostream &o, const Bytes &b)
{
    ByteReader in(b, "2DQ.EXT");
    for (;;) {
        std::uint16_t tag = in.u16();
        o << "  tag " << tag << '\n';
        if (tag == 0)
            break;
        if (tag != 1) {
            std::uint32_t len = in.u32();
            if (len > in.remaining())
                in.fail("block length");
            in.skip(len);
            continue;
        }
        // The list length counts from just after its own field, hence the 4. With the field at
        // offset 2 and a length of 50, base is 6 and the next tag is read at 56.
        std::size_t base = in.pos() + 4;
        std::uint32_t len = in.u32();
        in.u32();
        double factor = in.f64();
        std::uint32_t nameLen = in.u32();
        if (nameLen > in.remaining())
            in.fail("name length");
        std::string name = platform::cp932ToUtf8(in.bytes(nameLen));
        std::uint32_t count = in.u32();
        o << "  list length " << len << " factor " << num(factor) << " name \"" << name
          << "\" loads " << count << '\n';
        for (std::uint32_t i = 0; i < count; ++i) {
            // The load length also counts from after its field, but the chain length includes its
            // own 4 bytes, so cb is taken without adding 4. The chain part read here takes 40
            // bytes plus 8 per object: two objects give a length of 56.
            std::size_t lb = in.pos() + 4;
            std::uint32_t ll = in.u32();
            std::size_t cb = in.pos();
            std::uint32_t cl = in.u32();
            o << "    load " << i + 1 << ": length " << ll << " chain length " << cl << " reserved "
              << in.i32() << ' ' << in.i32() << ' ' << in.i32();
            o << " ends " << in.i32() << ' ' << in.i32() << " mask " << in.i32() << " held "
              << in.i32() << " reserved4 " << in.i32();
            std::uint32_t objs = in.u32();
            // Dividing the remaining bytes by the 8 bytes of an object avoids a product that could
            // overflow 32 bits. The value count below is tested in the same way with 32 bytes,
            // four doubles.
            if (objs > in.remaining() / 8)
                in.fail("chain count");
            o << " objects";
            for (std::uint32_t k = 0; k < objs; ++k)
                o << " (" << in.i32() << ',' << in.i32() << ')';
            if (cl > in.size() - cb)
                in.fail("chain length");
            in.seek(cb + cl);
            o << " mode " << in.i32() << " interpolation " << in.i32() << " inclination "
              << num(in.f64());
            std::uint32_t k = in.u32();
            if (k > in.remaining() / 32)
                in.fail("value count");
            o << " values";
            for (std::uint32_t j = 0; j < k; ++j) {
                double p = in.f64(), v1 = in.f64(), v2 = in.f64(), v3 = in.f64();
                o << " [" << num(p) << ": " << num(v1) << ' ' << num(v2) << ' ' << num(v3) << ']';
            }
            o << '\n';
            if (ll > in.size() - lb)
                in.fail("load length");
            in.seek(lb + ll);
        }
        if (len > in.size() - base)
            in.fail("list length");
        in.seek(base + len);
    }
}

// The three counts stand together at the front, and the three lists follow in the same order
// without any separator.
void dumpLoadExtract(std::ostream &o, const Bytes &b)
{
    ByteReader in(b, "Load.EXT");
    int c1 = in.i16(), c2 = in.i16(), c3 = in.i16();
    o << "  counts " << c1 << ' ' << c2 << ' ' << c3 << '\n';
    for (int i = 0; i < c1; ++i)
        o << "  point " << in.u16() << ' ' << num(in.f32()) << ' ' << num(in.f32()) << '\n';
    for (int i = 0; i < c2; ++i) {
        o << "  segment " << in.u16();
        for (int k = 0; k < 6; ++k)
            o << ' ' << num(in.f32());
        o << '\n';
    }
    for (int i = 0; i < c3; ++i) {
        // An arbitrary load has four floats per point, so 3 points give 12 values. More than 10
        // points is rejected as damage.
        std::uint16_t sg = in.u16(), n = in.u16();
        if (n > 10)
            in.fail("point count");
        o << "  arbitrary " << sg << ':';
        for (int k = 0; k < 4 * n; ++k)
            o << ' ' << num(in.f32());
        o << '\n';
    }
}

// A storage waiting to be listed. The path starts at the root, with '/' between names, and is
// empty for the root itself. The shared pointer keeps the storage open until its turn comes.
struct Node
{
    std::string path;
    std::shared_ptr<Storage> stg;
};

} // namespace

bool DumpModelFile(const std::string &path, std::ostream &out, std::ostream &err)
{
    std::shared_ptr<Storage> root;
    HRESULT hr = StgOpenStorage(path, STGM_READ | STGM_SHARE_DENY_WRITE, root);
    if (Failed(hr) || !root) {
        char b[16];
        std::snprintf(b, sizeof b, "0x%08X", unsigned(hr));
        err << path << ": not a readable compound file (" << b << ")\n";
        return false;
    }
    try {
        auto datB = readStream(*root, L::kSolverData, path);
        auto mshB = readStream(*root, L::kMesh, path);
        // A file without a version stream, or with one shorter than two bytes, is read as
        // kVersionWithoutStream. The version must be known before the walk because dumpDat needs
        // it.
        int version = L::kVersionWithoutStream;
        if (auto v = readStream(*root, L::kFileVersion, path); v && v->size() >= 2)
            version = static_cast<std::int16_t>(readLe16(*v, 0));
        std::deque<Node> work{{"", root}};
        while (!work.empty()) {
            Node n = work.front();
            // The node is copied out before the pop, as the loop below still uses it while adding
            // new nodes to the queue.
            work.pop_front();
            std::vector<StatStg> elements;
            if (Failed(n.stg->EnumElements(elements)))
                throw FormatError(n.path + ": cannot list the storage");
            for (const StatStg &e : elements) {
                const std::string full = n.path.empty() ? e.name : n.path + "/" + e.name;
                if (e.type == STGTY_STORAGE) {
                    out << "[storage] " << full << '\n';
                    // Limits the depth. Storages in the root and one level below are opened and
                    // listed; a storage found inside "A/B" is named but not opened.
                    if (n.path.empty() || n.path.find('/') == std::string::npos)
                        work.push_back({full, openStorage(*n.stg, e.name, path)});
                    continue;
                }
                out << "[stream] " << full << " (" << e.size << " bytes)\n";
                Bytes b = readStream(*n.stg, e.name, path).value_or(Bytes{});
                const std::string &nm = e.name;
                // With position 0, rfind only tests the start of the path. "StepData_1" does not
                // begin with "Step_", so the two kinds of storage stay apart.
                const bool inStep = n.path.rfind("Step_", 0) == 0;
                const bool inStepData = n.path.rfind("StepData_", 0) == 0;
                if (nm == L::kHeaderSignature)
                    out << "  \"" << std::string(b.begin(), std::find(b.begin(), b.end(), 0))
                        << "\"\n";
                else if (nm == L::kFileVersion || nm == L::kConfirmFlag)
                    out << "  " << ByteReader(b, nm).i16() << '\n';
                else if (nm == L::kHeaderValue)
                    out << "  " << ByteReader(b, nm).i32() << '\n';
                else if (nm == L::kMesh && n.path.empty())
                    dumpMesh(out, b);
                else if (nm == L::kSolverData && n.path.empty() && mshB)
                    dumpDat(out, b, *mshB, version);
                else if (inStepData && nm == L::kStepSegmentObjects)
                    dumpSegmentObjects(out, b);
                else if (inStep && (nm == L::kKeyPointFlags || nm == L::kSegmentFlags ||
                                    nm == L::kRegionFlags))
                    dumpFlags(out, b);
                else if (inStep && nm == L::kLoadList)
                    dumpLoadList(out, b);
                else if (inStep && nm == L::kLoadExtract)
                    dumpLoadExtract(out, b);
                else if (n.path == L::kMaterialStorage) {
                    // A stream in the material storage holds two 32-bit integers and then a name
                    // of the given length. The name is cut at its first NUL before conversion;
                    // without a NUL the whole text is used.
                    ByteReader in(b, nm);
                    std::int32_t brush = in.i32(), len = in.i32();
                    if (len < 0 || std::size_t(len) > in.remaining())
                        in.fail("name length");
                    std::string raw = in.bytes(std::size_t(len));
                    out << "  brush " << brush << " name \""
                        << platform::cp932ToUtf8(raw.substr(0, raw.find('\0'))) << "\"\n";
                } else if (nm == L::kDivisionLocks) {
                    dumpFlags(out, b);
                } else if (nm.rfind("ExtendPmodelInfo.", 0) == 0) {
                    ByteReader in(b, nm);
                    out << "  " << in.i16() << ' ' << in.i16() << '\n';
                } else
                    hexLines(out, b);
            }
        }
        // Tested only after the walk, so a file without solver input still gets its full listing
        // before the error.
        if (!datB || !mshB)
            throw FormatError("no solver input (\"Quiva.DAT\", \"Quiva.MSH\")");
        // Every step must open as the pre-processor opens it.
        pre::ModelData store;
        // This open uses the default options and also supplies the step count for the loop below.
        OpenResult last = OpenModelFile(store, path);
        if (!last.ok)
            throw FormatError(last.message);
        const int steps = store.StepCount;
        // Opens steps 1 to steps - 1 by number, each into a fresh store so that no data carries
        // over. With three steps these are 1 and 2.
        for (int s = 1; s < steps; ++s) {
            pre::ModelData st;
            OpenResult r = OpenModelFile(st, path, ReadOptions{s, false});
            if (!r.ok)
                throw FormatError("step " + std::to_string(s) + ": " + r.message);
        }
        out << "steps " << steps << ": all open\n";
        return true;
    } catch (const std::exception &e) {
        err << path << ": " << e.what() << '\n';
        return false;
    }
}

} // namespace kx::modelfile
