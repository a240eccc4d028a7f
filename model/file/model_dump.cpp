/*
 * Prints the contents of a model's compound file as text and then confirms that its steps can be
 * opened. dumpModelFile collects the solver data, the mesh and the layout version first, because
 * the solver data cannot be decoded without the other two. dumpElements then walks the storages
 * and passes each stream to dumpStream, which picks a decoder by name and folder and falls back to
 * a hex listing. The decoders write while they read, so output made before a bad count or length
 * remains. Such a failure travels up as an exception, which dumpModelFile turns into a message and
 * a false result.
 */
#include "model/file/model_dump.h"

#include "model/file/model_file.h"
#include "model/file/model_file_layout.h"
#include "model/file/segment_objects.h"
#include "model/file/step_block.h"
#include "model/file/storage_access.h"
#include "model/loads/load_list_layout.h"
#include "model/model_store.h"
#include "platform/compound_file/compound_file.h"
#include "platform/formats/byte_cursor.h"
#include "platform/formats/solver_input_layout.h"
#include "platform/text/cp932.h"

#include <cmath>
#include <cstdio>
#include <deque>
#include <iomanip>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

namespace kx::model::file {
namespace L = layout;

namespace {

// Nine significant digits are enough to tell any two floats apart, so 0.1f is printed as
// 0.100000001.
std::string num(float f)
{
    char b[32];
    std::snprintf(b, sizeof b, "%.9g", double(f));
    return b;
}
// A double needs 17 digits for the same purpose: 0.1 becomes 0.10000000000000001.
std::string num(double f)
{
    char b[40];
    std::snprintf(b, sizeof b, "%.17g", f);
    return b;
}

// Writes rows of 16 bytes, each headed by its offset in hex. With the default limit a stream of
// 300 bytes gives 16 full rows and a line saying that 44 more follow.
void hexLines(std::ostream &o, const Bytes &b, std::size_t limit = 256)
{
    for (std::size_t i = 0; i < b.size() && i < limit; i += 16) {
        // Four spaces, six digits, a colon and the terminator take 12 characters. Only an offset
        // of more than ten hex digits would be cut short.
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

// The mesh is addressed by record number and word. A directory record per step says at which
// records its elements, nodes, groups and open nodes begin, and a value record holds the counts.
// The directory is printed in full before any list is followed, so it can be read even if a
// pointer in it is bad.
void dumpMesh(std::ostream &o, const Bytes &m)
{
    ByteReader in(m, "Quiva.MSH");
    auto record = [&](int r) { in.seek(msh::recordByte(r)); };
    auto word = [&](int r, int w) {
        in.seek(msh::wordByte(r, w));
        return in.i32();
    };
    auto fword = [&](int s, int w) {
        in.seek(msh::wordByte(msh::stepValueRecord(s), w));
        return in.f32();
    };
    auto dir = [&](int s, int w) { return word(msh::directoryRecord(s), w); };
    // Whole records only: the division drops a partial last record, which shows up in the byte
    // count beside it.
    o << "  records: " << m.size() / msh::kRecordSize << " (" << m.size() << " bytes)\n";
    const int steps = word(msh::kHeaderRecord, 0);
    o << "  record 0: steps " << steps << "\n";
    // The directory loops below rely on fail not returning, as they take steps as their bound.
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
    // The entry after the last step is in use as well, since it marks where the next step's data
    // would begin. At kMaxSteps there is no such entry to read.
    if (steps < msh::kMaxSteps)
        o << "    next: elements@" << dir(steps + 1, msh::kDirElements) << " offset "
          << num(fword(steps + 1, msh::kValOffset)) << "\n";
    for (int s = 1; s <= steps; ++s) {
        // The counts are stored as floats and lose any fraction here. A negative count simply
        // leaves its loop without a pass.
        const int ne = int(fword(s, msh::kValElements)), nn = int(fword(s, msh::kValNodes)),
                  ng = int(fword(s, msh::kValGroups));
        o << "  step " << s << " elements:\n";
        for (int e = 0; e < ne; ++e) {
            // Each element starts a record of its own, so the reader is placed anew and unused
            // values at the end of a record are skipped.
            record(dir(s, msh::kDirElements) + e);
            o << "    " << e + 1 << ":";
            for (int k = 0; k < msh::kElementValuesUsed; ++k)
                o << ' ' << in.i16();
            o << '\n';
        }
        o << "  step " << s << " nodes:\n";
        // Nodes share records. The node with index kNodesPerRecord is the first of the second
        // record, at word 0.
        for (int n = 0; n < nn; ++n) {
            // x and y of each node: two words.
            in.seek(msh::wordByte(dir(s, msh::kDirNodes) + n / msh::kNodesPerRecord,
                                  2 * (n % msh::kNodesPerRecord)));
            // Declarators in one declaration are evaluated from left to right, so x is read before
            // y. Passing both reads as arguments of one call would lose that order.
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
        // No count is stored for the open nodes. They fill the records from open0 up to the first
        // element record of the next step, and every slot of those records is printed, used or
        // not. The last possible step has no next entry, so its list is left out.
        const int open0 = dir(s, msh::kDirOpenNodes);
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

// Every table of the pre-processor's store may be full in a file the dump looks into.
StepBlockLimits storeLimits()
{
    // The limits are the store's capacities and not the counts of one file, so the decoder accepts
    // any step that the store could hold.
    StepBlockLimits l;
    l.materials = kx::kMaxMaterials;
    l.pairs = model::kMaxPairs;
    l.keyPoints = kx::kMaxKeyPoints;
    l.segments = kx::kMaxSegments;
    // Two nodes for each division and one more to close the chain: 3 divisions give 7.
    l.chainNodes = 2 * model::kMaxDivisions + 1;
    l.circles = kx::kMaxCircles;
    l.regions = kx::kMaxRegions;
    l.loopEntries = kx::kLoopCapacity;
    // The largest value of a signed 16-bit integer.
    l.pointConditions = l.surfaceConditions = l.arbitraryLoads = 32767;
    l.arbitraryPoints = kx::kArbitraryLoadPoints;
    l.groups = l.groupMembers = model::kMaxGroups;
    return l;
}

// Ends the line, so a caller writes its label first and puts nothing after the values.
template <class Values> void dumpFloats(std::ostream &o, const Values &v)
{
    for (float f : v)
        o << ' ' << num(f);
    o << '\n';
}

// Prints the tables of a step that do not describe geometry. Empty tables leave no trace, because
// each line comes from an entry.
void dumpStepSettings(std::ostream &o, const StepBlock &b)
{
    // A generic lambda, because the tables have rows of different lengths. Sets are numbered from
    // 1, as in the messages of the model check.
    auto sets = [&](const char *name, const auto &table) {
        for (std::size_t i = 0; i < table.size(); ++i) {
            o << "    " << name << ' ' << i + 1 << ':';
            dumpFloats(o, table[i]);
        }
    };
    sets("material", b.materials);
    sets("wire set", b.wireSets);
    sets("beam set", b.beamSets);
    sets("contact set", b.contactSets);
    // Not done by dumpFloats, which would end the line before ropen.
    o << "    extra:";
    for (float f : b.extras)
        o << ' ' << num(f);
    o << " ropen " << num(b.ropen) << '\n';
    if (!b.increments.empty()) {
        o << "    increments:";
        dumpFloats(o, b.increments);
    }
    for (const PairEntry &p : b.pairs)
        o << "    pair " << p.first << ' ' << p.second << ' ' << num(p.v1) << ' ' << num(p.v2)
          << '\n';
    for (const MeshRestraint &r : b.meshRestraints)
        o << "    restraint " << r.node << " code " << r.code << ' ' << num(r.x) << ' ' << num(r.y)
          << '\n';
    for (const MeshPointLoad &l : b.meshPointLoads)
        o << "    point load " << l.node << ' ' << num(l.fx) << ' ' << num(l.fy) << '\n';
    for (const MeshEdgeLoad &l : b.meshEdgeLoads) {
        o << "    edge load " << l.nodes[0] << ' ' << l.nodes[1] << ' ' << l.nodes[2] << ':';
        dumpFloats(o, l.values);
    }
}

// The layout number matters only for the segments; the other records are printed alike for every
// layout.
void dumpModelGeometry(std::ostream &o, const ModelPart &p, int layout)
{
    const dat::ViewRecord &v = p.view;
    o << "    view: " << v.originX << ' ' << v.originY;
    // The grid values come out in the order 1, 3, 2, 4, so the columns must not be read as
    // numbered from left to right.
    for (float f : {v.grid1, v.grid3, v.grid2, v.grid4, v.spacingX, v.spacingY, v.scale})
        o << ' ' << num(f);
    o << '\n';
    for (std::size_t i = 0; i < p.keyPoints.size(); ++i) {
        const dat::KeyPointRecord &k = p.keyPoints[i];
        o << "    key point " << i + 1 << ": node " << k.node << " code " << k.code << " load "
          << k.loaded << " (" << num(k.x) << ", " << num(k.y) << ")\n";
    }
    for (std::size_t i = 0; i < p.segments.size(); ++i) {
        const dat::SegmentRecord &r = p.segments[i].record;
        o << "    segment " << i + 1 << ": " << r.regionUse << ' ' << r.code << ' ' << r.member;
        // Older layouts do not have this value, so their lines have one column fewer and the
        // columns after it move to the left.
        if (layout >= dat::kFirstLayoutWithLoadKind)
            o << ' ' << r.loadKind;
        o << ' ' << r.memberSet << ' ' << r.direction << ' ' << r.memberNumber << ' ' << r.type
          << ' ' << r.divisions << ' ' << r.startKeyPoint << ' ' << r.endKeyPoint << " ref "
          << num(r.refX) << ' ' << num(r.refY);
        if (!p.segments[i].chain.empty()) {
            o << " chain";
            for (std::uint16_t n : p.segments[i].chain)
                o << ' ' << n;
        }
        o << '\n';
    }
    for (std::size_t i = 0; i < p.circles.size(); ++i) {
        const dat::CircleRecord &c = p.circles[i];
        o << "    circle " << i + 1 << ": owner " << c.owner << " wrap " << c.wrap << " centre "
          << num(c.cx) << ' ' << num(c.cy) << '\n';
    }
    for (std::size_t i = 0; i < p.regions.size(); ++i) {
        const dat::RegionRecord &r = p.regions[i].record;
        o << "    region " << i + 1 << ": " << r.turningSense << ' ' << r.firstElement << ' '
          << r.lastElement << ' ' << r.material << ' ' << r.number << " label " << num(r.labelX)
          << ' ' << num(r.labelY) << " loops";
        for (const auto &loop : p.regions[i].loops) {
            o << " [";
            // The separator goes before every entry but the first: a loop of 3, 4 and 5 is printed
            // as [3 4 5].
            for (std::size_t k = 0; k < loop.size(); ++k)
                o << (k ? " " : "") << loop[k];
            o << ']';
        }
        o << '\n';
    }
}

void dumpModelConditions(std::ostream &o, const ModelPart &p)
{
    // Of the third number only the count is shown; no records are listed for it below.
    o << "    conditions: " << p.pointRestraints.size() << ' ' << p.surfaceRestraints.size() << ' '
      << p.sixthConditions << '\n';
    auto segmentValues = [&](const char *name, const auto &table) {
        for (const dat::SegmentValueRecord &r : table) {
            o << "      " << name << ' ' << r.segment;
            // The array puts both start values before both end values, whatever the order of the
            // fields in the record.
            dumpFloats(o, std::array<float, 4>{r.v1Start, r.v2Start, r.v1End, r.v2End});
        }
    };
    for (const dat::PointValueRecord &r : p.pointRestraints)
        o << "      point restraint " << r.keyPoint << ' ' << num(r.v1) << ' ' << num(r.v2) << '\n';
    segmentValues("surface restraint", p.surfaceRestraints);
    o << "    loads: " << p.pointLoads.size() << ' ' << p.segmentLoads.size() << ' '
      << p.arbitraryLoads.size() << '\n';
    for (const dat::PointValueRecord &r : p.pointLoads)
        o << "      point load " << r.keyPoint << ' ' << num(r.v1) << ' ' << num(r.v2) << '\n';
    segmentValues("segment load", p.segmentLoads);
    for (const ArbitraryLoadEntry &a : p.arbitraryLoads) {
        o << "      arbitrary load " << a.head.segment << ':';
        for (const dat::ArbitraryPoint &q : a.points)
            o << ' ' << num(q.x) << ' ' << num(q.y) << ' ' << num(q.v1) << ' ' << num(q.v2);
        o << '\n';
    }
}

void dumpGroups(std::ostream &o, const StepBlock &b)
{
    // The header word decides whether groups are printed, not the size of the list, so a step with
    // a zero there prints no group line at all.
    if (b.header[dat::kNJoin] != 0) {
        o << "    groups " << b.groups.size() << ": counts";
        for (const GroupEntry &g : b.groups)
            o << ' ' << g.members.size();
        o << " values";
        for (const GroupEntry &g : b.groups)
            o << ' ' << g.value;
        o << '\n';
        for (std::size_t i = 0; i < b.groups.size(); ++i) {
            o << "      group " << i + 1 << ':';
            for (std::int16_t mbr : b.groups[i].members)
                o << ' ' << mbr;
            o << '\n';
        }
    }
}

// The solver data has no directory of its own: the number of steps and the byte offset of each
// step block come from the mesh stream.
void dumpDat(std::ostream &o, const Bytes &d, const Bytes &m, int layout)
{
    ByteReader mr(m, "Quiva.MSH");
    mr.seek(msh::recordByte(msh::kHeaderRecord));
    const int steps = mr.i32();
    // A count above kMaxSteps is cut off here without a message; dumpMesh is the one that refuses
    // it.
    for (int s = 1; s <= steps && s <= msh::kMaxSteps; ++s) {
        mr.seek(msh::wordByte(msh::stepValueRecord(s), msh::kValOffset));
        const float off = mr.f32();
        // Each step gets a new reader placed at its own offset, so no step depends on where the
        // one before it ended.
        DatValues in(d, false);
        // The negated comparison refuses NaN along with negative offsets. It has to come before
        // the conversion to size_t, which is undefined for a float that does not fit. An offset
        // equal to the stream size passes and leaves the decoder at the end of the data.
        if (!(off >= 0) || double(off) > double(d.size()))
            in.fail("step " + std::to_string(s) + ": offset outside the stream");
        in.seek(std::size_t(off));
        // The block is decoded whole before anything of it is printed, so a step that cannot be
        // decoded leaves no partial listing.
        const StepBlock b = decodeStepBlock(in, layout, storeLimits());
        o << "  step " << s << " at " << std::size_t(off) << ":\n    header:";
        for (std::int16_t v : b.header)
            o << ' ' << v;
        o << '\n';
        dumpStepSettings(o, b);
        dumpModelGeometry(o, b.part, layout);
        dumpModelConditions(o, b.part);
        dumpGroups(o, b);
        // Can be compared with the offset of the next step to see whether the blocks adjoin.
        o << "    end at " << in.pos() << '\n';
    }
}

void dumpSegmentObjects(std::ostream &o, const Bytes &b)
{
    const auto objects =
        decodeSegmentObjects(b, {kx::kMaxKeyPoints, kx::kMaxSegments, kx::kMaxCircles,
                                 kx::kMaxEllipses, model::kMaxDivisions});
    // Not treated as an error: the dump notes it and goes on with the next stream.
    if (!objects) {
        o << "  no segment objects\n";
        return;
    }
    for (std::size_t i = 0; i < objects->size(); ++i) {
        const SegmentObject &s = (*objects)[i];
        // The hex setting stays on the stream until it is changed, so it is set back before the
        // chain numbers are written.
        o << "    " << i + 1 << ": kind " << s.kind << " keys " << s.startKeyPoint << ' '
          << s.endKeyPoint << " use " << s.regionUse << " div " << s.divisions << " set "
          << s.memberSet << " flags 0x" << std::hex << s.flags << std::dec << " chain";
        for (std::uint16_t n : s.chain)
            o << ' ' << n;
        o << " type " << s.type << " member " << s.memberNumber << " lock " << s.divisionLock
          << " ref " << num(s.refX) << ' ' << num(s.refY);
        // Owner, wrap and centre are common to circles and ellipses; the ratio and the axis follow
        // for ellipses only. Other kinds end after the reference point.
        if (s.isCircle() || s.isEllipse())
            o << (s.isCircle() ? " circle " : " ellipse ") << s.owner << ' ' << s.wrap << ' '
              << num(s.cx) << ' ' << num(s.cy);
        if (s.isEllipse())
            o << ' ' << num(s.ratio) << ' ' << num(s.axisX) << ' ' << num(s.axisY);
        o << '\n';
    }
}

void dumpFlags(std::ostream &o, const Bytes &b)
{
    ByteReader in(b, "flags");
    int n = in.i16();
    o << "  count " << n << ':';
    // Each record takes two bytes, so a count of 5 needs 10 bytes to remain.
    if (n < 0 || std::size_t(n) * 2 > in.remaining())
        in.fail("count beyond the stream");
    for (int i = 0; i < n; ++i)
        o << " 0x" << std::hex << in.u16() << std::dec;
    o << '\n';
    // Surplus bytes are reported and not refused, so such a stream does not end the dump.
    if (in.remaining())
        o << "  (" << in.remaining() << " bytes after the count's records)\n";
}

// Reads tagged blocks until tag 0. The lengths are nested, list around load around chain, and
// after each level the reader jumps to the end that the length gives. Bytes that the code does not
// know at the end of a level are thereby passed over.
void dumpLoadList(std::ostream &o, const Bytes &b)
{
    ByteReader in(b, "2DQ.EXT");
    for (;;) {
        std::uint16_t tag = in.u16();
        o << "  tag " << tag << '\n';
        if (tag == 0)
            break;
        // Every tag except 0 and 1 is followed by a length, which is enough to step over the block
        // without knowing its contents.
        if (tag != 1) {
            std::uint32_t len = in.u32();
            if (len > in.remaining())
                in.fail("block length");
            in.skip(len);
            continue;
        }
        // The list length counts from the byte after its own field, so the start is noted before
        // that field is read.
        std::size_t base = in.pos() + 4;
        std::uint32_t len = in.u32();
        // Read to move past it; the value is not printed.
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
            // The load length counts from the byte after its field, and the chain length from the
            // start of its own field, which is the same byte. With the load length at byte 36,
            // both count from 40: a chain length of 60 leads to the mode at 100, and a load length
            // of 100 leads to the next load at 140.
            std::size_t lb = in.pos() + 4;
            std::uint32_t ll = in.u32();
            std::size_t cb = in.pos();
            std::uint32_t cl = in.u32();
            o << "    load " << i + 1 << ": length " << ll << " chain length " << cl << " reserved "
              << in.i32() << ' ' << in.i32() << ' ' << in.i32();
            o << " ends " << in.i32() << ' ' << in.i32() << " mask " << in.i32() << " held "
              << in.i32() << " reserved4 " << in.i32();
            std::uint32_t objs = in.u32();
            // An object is two 32-bit numbers. Dividing the remaining size avoids the product objs
            // * 8, which wraps to 0 in 32 bits when objs is 0x20000000.
            if (objs > in.remaining() / 8)
                in.fail("chain count");
            o << " objects";
            for (std::uint32_t k = 0; k < objs; ++k)
                o << " (" << in.i32() << ',' << in.i32() << ')';
            // Compared by subtraction so that the sum of position and length cannot overflow; the
            // load and list lengths are tested in the same way.
            if (cl > in.size() - cb)
                in.fail("chain length");
            in.seek(cb + cl);
            o << " mode " << in.i32() << " interpolation " << in.i32() << " inclination "
              << num(in.f64());
            std::uint32_t k = in.u32();
            // Each value row is four doubles of 8 bytes.
            if (k > in.remaining() / 32)
                in.fail("value count");
            o << " values";
            for (std::uint32_t j = 0; j < k; ++j) {
                // The four reads must stay in this order, which a single declaration guarantees.
                double p = in.f64(), v1 = in.f64(), v2 = in.f64(), v3 = in.f64();
                o << " [" << num(p) << ": " << num(v1) << ' ' << num(v2) << ' ' << num(v3) << ']';
            }
            o << '\n';
            if (ll > in.size() - lb)
                in.fail("load length");
            in.seek(lb + ll);
        }
        // Tested after the loads are printed, so a wrong list length still leaves them in the
        // output.
        if (len > in.size() - base)
            in.fail("list length");
        in.seek(base + len);
    }
}

void dumpLoadExtract(std::ostream &o, const Bytes &b)
{
    ByteReader in(b, "Load.EXT");
    // All three counts stand at the front, ahead of the records they belong to. A negative count
    // gives no records.
    int c1 = in.i16(), c2 = in.i16(), c3 = in.i16();
    o << "  counts " << c1 << ' ' << c2 << ' ' << c3 << '\n';
    for (int i = 0; i < c1; ++i)
        o << "  point " << in.u16() << ' ' << num(in.f32()) << ' ' << num(in.f32()) << '\n';
    for (int i = 0; i < c2; ++i) {
        o << "  segment " << in.u16();
        // A segment record is its number followed by six floats.
        for (int k = 0; k < 6; ++k)
            o << ' ' << num(in.f32());
        o << '\n';
    }
    for (int i = 0; i < c3; ++i) {
        std::uint16_t sg = in.u16(), n = in.u16();
        // A record holds at most 10 points. Each has four floats, so 3 points make 12 values in
        // the loop below.
        if (n > 10)
            in.fail("point count");
        o << "  arbitrary " << sg << ':';
        for (int k = 0; k < 4 * n; ++k)
            o << ' ' << num(in.f32());
        o << '\n';
    }
    // How each distributed load is drawn (0 straight, 1 by the spline), when written.
    if (c3 > 0 && in.remaining() >= std::size_t(2 * c3)) {
        // Reached only if two bytes per arbitrary load remain: 3 loads need 6. A shorter stream
        // ends here without an error.
        o << "  drawn";
        for (int i = 0; i < c3; ++i)
            o << ' ' << in.i16();
        o << '\n';
    }
}

// A storage waiting to be listed. The path is relative to the root, whose own path is empty, and
// the shared pointer keeps the storage alive while it is in the queue.
struct Node
{
    std::string path;
    std::shared_ptr<Storage> stg;
};

void dumpMaterialEntry(std::ostream &o, const Bytes &b, const std::string &name)
{
    ByteReader in(b, name);
    std::int32_t brush = in.i32(), len = in.i32();
    // The negative test comes before the cast, which would turn -1 into a huge size.
    if (len < 0 || std::size_t(len) > in.remaining())
        in.fail("name length");
    std::string raw = in.bytes(std::size_t(len));
    // The name is cut at its first zero byte before the conversion. Without one, find returns npos
    // and substr keeps the whole string.
    o << "  brush " << brush << " name \"" << platform::cp932ToUtf8(raw.substr(0, raw.find('\0')))
      << "\"\n";
}

// The solver input every decoding of "Quiva.DAT" needs: the mesh beside it and the layout.
struct SolverInput
{
    // Only tested for presence at the end of the dump; the listing itself reads the stream again
    // through the storage.
    std::optional<Bytes> data;
    std::optional<Bytes> mesh;
    // Keeps this value when the file has no version stream.
    int version = L::kVersionWithoutStream;
};

// One stream `name` of the storage at `folder` ("" the root), decoded as its kind is known.
void dumpStream(std::ostream &out, const std::string &folder, const std::string &name,
                const Bytes &b, const SolverInput &input)
{
    const std::string &nm = name;
    // Both are prefix tests. A folder such as StepData_1 does not match Step_, so at most one of
    // the two is true.
    const bool inStep = folder.rfind("Step_", 0) == 0;
    const bool inStepData = folder.rfind("StepData_", 0) == 0;
    // The first match wins. The tests without a folder come into play in any storage, while the
    // mesh and solver data are recognised in the root only. Solver data without a mesh beside it
    // matches nothing and ends up as hex.
    if (nm == L::kHeaderSignature)
        out << "  \"" << std::string(b.begin(), std::find(b.begin(), b.end(), 0)) << "\"\n";
    else if (nm == L::kFileVersion || nm == L::kConfirmFlag)
        out << "  " << ByteReader(b, nm).i16() << '\n';
    else if (nm == L::kHeaderValue)
        out << "  " << ByteReader(b, nm).i32() << '\n';
    else if (nm == L::kMesh && folder.empty())
        dumpMesh(out, b);
    else if (nm == L::kSolverData && folder.empty() && input.mesh)
        dumpDat(out, b, *input.mesh, input.version);
    else if (inStepData && nm == L::kStepSegmentObjects)
        dumpSegmentObjects(out, b);
    else if (inStep && (nm == L::kKeyPointFlags || nm == L::kSegmentFlags || nm == L::kRegionFlags))
        dumpFlags(out, b);
    else if (inStep && nm == L::kLoadList)
        dumpLoadList(out, b);
    else if (inStep && nm == L::kLoadExtract)
        dumpLoadExtract(out, b);
    else if (folder == L::kMaterialStorage)
        dumpMaterialEntry(out, b, nm);
    else if (nm == L::kDivisionLocks)
        dumpFlags(out, b);
    else if (nm.rfind("ExtendPmodelInfo.", 0) == 0) {
        // Two values are read, so one named reader has to keep the position between them.
        ByteReader in(b, nm);
        out << "  " << in.i16() << ' ' << in.i16() << '\n';
    } else
        hexLines(out, b);
}

// Every element, breadth first, storages two levels deep.
void dumpElements(std::ostream &out, const std::shared_ptr<Storage> &root, const std::string &path,
                  const SolverInput &input)
{
    std::deque<Node> work{{"", root}};
    while (!work.empty()) {
        // Copied, because pop_front destroys the element at the front.
        Node n = work.front();
        work.pop_front();
        std::vector<StatStg> elements;
        if (Failed(n.stg->EnumElements(elements)))
            throw FormatError(n.path + ": cannot list the storage");
        for (const StatStg &e : elements) {
            const std::string full = n.path.empty() ? e.name : n.path + "/" + e.name;
            if (e.type == STGTY_STORAGE) {
                out << "[storage] " << full << '\n';
                // A storage is queued if its parent is the root or directly below it. A and A/B
                // are therefore listed, while A/B/C is printed by name and not entered.
                if (n.path.empty() || n.path.find('/') == std::string::npos)
                    work.push_back({full, openStorage(*n.stg, e.name, path)});
                continue;
            }
            out << "[stream] " << full << " (" << e.size << " bytes)\n";
            // A stream for which no bytes come back is decoded as an empty one, so a decoder that
            // expects a count will fail on it.
            dumpStream(out, n.path, e.name, readStream(*n.stg, e.name, path).value_or(Bytes{}),
                       input);
        }
    }
}

// Every step must open as the pre-processor opens it.
void openEveryStep(std::ostream &out, const std::string &path)
{
    // The open without options stands for the last step and supplies the step count, so the loop
    // runs from 1 to steps - 1. With 3 steps, steps 1 and 2 are opened again one by one.
    model::ModelData store;
    OpenResult last = openModelFile(store, path);
    if (!last.ok)
        throw FormatError(last.fullText());
    const int steps = store.StepCount;
    for (int s = 1; s < steps; ++s) {
        // A new store for each step, so nothing left from the step before can affect the result.
        model::ModelData st;
        OpenResult r = openModelFile(st, path, ReadOptions{s, false});
        if (!r.ok)
            throw FormatError("step " + std::to_string(s) + ": " + r.fullText());
    }
    out << "steps " << steps << ": all open\n";
}

} // namespace

bool dumpModelFile(const std::string &path, std::ostream &out, std::ostream &err)
{
    std::shared_ptr<Storage> root;
    // Opened for reading, with other openers denied write access while root exists. It is still
    // open when openEveryStep opens the same path.
    HRESULT hr = StgOpenStorage(path, STGM_READ | STGM_SHARE_DENY_WRITE, root);
    // A missing root is refused even when the result code reports success, since it is
    // dereferenced below.
    if (Failed(hr) || !root) {
        char b[16];
        std::snprintf(b, sizeof b, "0x%08X", unsigned(hr));
        err << path << ": not a readable compound file (" << b << ")\n";
        return false;
    }
    try {
        SolverInput input;
        input.data = readStream(*root, L::kSolverData, path);
        input.mesh = readStream(*root, L::kMesh, path);
        // The two bytes are taken as a signed number, so 0xFFFF becomes -1.
        if (const auto v = leadingLe16(readStream(*root, L::kFileVersion, path)))
            input.version = static_cast<std::int16_t>(*v);
        dumpElements(out, root, path, input);
        // Tested after the listing, so a file without solver input still has its other contents
        // printed before the dump fails.
        if (!input.data || !input.mesh)
            throw FormatError("no solver input (\"Quiva.DAT\", \"Quiva.MSH\")");
        // Comes last for the same reason: a step that does not open costs the result but not the
        // listing.
        openEveryStep(out, path);
        return true;
    } catch (const std::exception &e) {
        err << path << ": " << e.what() << '\n';
        return false;
    }
}

} // namespace kx::model::file
