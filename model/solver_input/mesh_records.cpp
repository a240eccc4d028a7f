/*
 * Turns one step's mesh and member segments into fixed-size records in a growing byte image, and
 * notes in the step's directory record where the node, group and open-node sections start.
 * CollectOpenNodes lists the nodes of the marked boundary, and markedElements uses that list to
 * set sign marks on a copy of the element table. WriteElementAndNodeRecords writes that copy and
 * adds wire and beam elements; WriteGroupRecords then describes elements as number ranges. The
 * ranges fit only while both functions walk the member segments in the same order and count the
 * same elements per division.
 */
#include "model/solver_input/mesh_records.h"

#include "library/host/host.h"
#include "library/strings/string_table.h"
#include "model/resources/model_string_ids.h"

#include "model/solver_input/record_geometry.h"
#include "model/solver_input/step_counts.h"
#include "platform/formats/solver_input_layout.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <set>

namespace kx::model {
using namespace Internal;

bool meshHasRecord(const Bytes &image, int record)
{
    // A record counts as present only when its last byte lies inside the image, so a cut-off tail
    // record is absent.
    return record >= 0 && msh::recordByte(record + 1) <= image.size();
}

std::int32_t meshWord(const Bytes &image, int record, int w)
{
    const std::size_t a = msh::wordByte(record, w);
    // Only the word's own four bytes have to be there, so a word in a cut-off tail record can
    // still be read although meshHasRecord denies the record.
    if (record < 0 || a + 4 > image.size())
        return 0;
    return static_cast<std::int32_t>(readLe32(image, a));
}

std::size_t MeshImage::at(int record, int w) const
{
    return msh::wordByte(record, w);
}

bool MeshImage::hasRecord(int record) const
{
    return meshHasRecord(m_bytes, record);
}

std::int32_t MeshImage::word(int record, int w) const
{
    return meshWord(m_bytes, record, w);
}

float MeshImage::floatWord(int record, int w) const
{
    // Reinterprets the 32 bits and converts nothing: the word 0x3F800000 reads as 1.0, and a word
    // outside the image, being 0, reads as 0.0.
    return std::bit_cast<float>(word(record, w));
}

void MeshImage::ensure(int record)
{
    // Grows to the end of the whole record, and zeroes the new bytes, including those of any
    // records skipped over. An image that is already longer keeps its size.
    const std::size_t end = msh::recordByte(record + 1);
    if (m_bytes.size() < end)
        m_bytes.resize(end, 0);
}

void MeshImage::setWord(int record, int w, std::int32_t v)
{
    ensure(record);
    writeLe32(m_bytes, at(record, w), static_cast<std::uint32_t>(v));
}

void MeshImage::setFloatWord(int record, int w, float v)
{
    setWord(record, w, std::bit_cast<std::int32_t>(v));
}

void MeshImage::writeOneWord(int record, int w, std::int32_t v)
{
    // Clearing has to come before the one write; in the other order the loop would wipe v again.
    for (int k = 0; k < msh::kWords; ++k)
        setWord(record, k, 0);
    setWord(record, w, v);
}

void MeshImage::i16Record(int record, const std::array<std::int16_t, 20> &values)
{
    ensure(record);
    // Two 16-bit values share each word: values[3] lands at byte 6 of the record, the upper half
    // of word 1.
    for (int i = 0; i < msh::kShorts; ++i)
        writeLe16(m_bytes, at(record, 0) + 2 * std::size_t(i),
                  static_cast<std::uint16_t>(values[i]));
}

void MeshImage::f32Record(int record, const std::array<float, 10> &values)
{
    for (int w = 0; w < msh::kWords; ++w)
        setFloatWord(record, w, values[w]);
}

// Walks the marked segments in table order and lists a shared key point's node once. Take two
// segments that close a loop, with node chains 10, 11, 12 and 12, 13, 10: the first gives 10, 11,
// 12; the second finds its start listed, adds 13 and 10, then drops the 10 because its end key
// point is listed too. The result is 10, 11, 12, 13.
OpenNodes CollectOpenNodes(const ModelData &st)
{
    OpenNodes r;
    // Indexed by key point number, which counts from 1, so entry 0 stays unused.
    std::vector<char> listed(std::size_t(st.keyPointCount) + 1, 0);
    auto push = [&](std::uint16_t n) {
        // At the limit the node is refused and the flag is set; the list keeps what it already
        // holds, and the loops below stop on the flag.
        if (r.list.size() >= std::size_t(dat::kMaxOpenNodes)) {
            r.overflow = true;
            return false;
        }
        r.list.push_back(n);
        return true;
    };
    auto validKp = [&](int k) { return k >= 1 && k <= st.keyPointCount; };
    for (int i = 0; i < st.segmentCount && !r.overflow; ++i) {
        const segment &s = st.SegmentTable[i];
        if (!(s.flags & segflag::Marked))
            continue;
        if (validKp(s.startKeyPoint) && !listed[s.startKeyPoint]) {
            if (!push(s.nodeChain[0]))
                break;
            listed[s.startKeyPoint] = 1;
        }
        // Each division adds its middle node and its end node, so the last division has already
        // pushed the node of the segment's end key point.
        for (int j = 0; j < s.divisionCount && 2 * j + 2 < kNodeChainLength; ++j)
            if (!push(s.nodeChain[2 * j + 1]) || !push(s.nodeChain[2 * j + 2]))
                break;
        // The break above leaves only the loop over divisions; this one ends the walk over
        // segments.
        if (r.overflow)
            break;
        if (validKp(s.endKeyPoint)) {
            // The end node was pushed before it was known to be a repeat, so it is taken off again
            // here.
            if (listed[s.endKeyPoint] && !r.list.empty())
                r.list.pop_back();
            listed[s.endKeyPoint] = 1;
        }
    }
    // Marked key points that no marked segment starts or ends at come last, each with its own
    // node.
    for (int k = 0; k < st.keyPointCount && !r.overflow; ++k) {
        const CKeyPoint &kp = st.KeyPointTable[k];
        if ((kp.flags & kpflag::Marked) && !listed[k + 1]) {
            if (!push(kp.nodeNumber))
                break;
            listed[k + 1] = 1;
        }
    }
    return r;
}

// A marked key point is enough by itself, even when no segment is marked.
bool anyMarked(const ModelData &st)
{
    for (int i = 0; i < st.segmentCount; ++i)
        if (st.SegmentTable[i].flags & segflag::Marked)
            return true;
    for (int k = 0; k < st.keyPointCount; ++k)
        if (st.KeyPointTable[k].flags & kpflag::Marked)
            return true;
    return false;
}

std::vector<ElementValues> markedElements(const ModelData &st, int tableElements,
                                          const OpenNodes &open)
{
    // A negative element count gives an empty result instead of a huge allocation.
    std::vector<ElementValues> el(std::size_t(std::max(tableElements, 0)));
    for (int e = 0; e < tableElements; ++e)
        for (int k = 0; k < 10; ++k)
            el[e][k] = st.elementAt(e, k);
    // Gathers the restrained nodes from all three sources first, so that one pass over the
    // elements can test them. Signs are dropped from pair entries and from segment and key point
    // numbers; the latter two count from 1 and must name existing entries.
    std::set<int> restrained;
    for (int i = 0; i < std::min<int>(st.pairCount, kMaxPairs); ++i)
        restrained.insert(std::abs(st.PairTable[i]));
    for (int i = 0; i < st.surfaceRestraintCount; ++i) {
        const segment &seg = st.SegmentTable[std::abs(st.SurfaceRestraintTable[i].segment) - 1];
        for (int k = 0; k < chainCount(seg) && k < kNodeChainLength; ++k)
            restrained.insert(seg.nodeChain[k]);
    }
    for (int i = 0; i < st.pointRestraintCount; ++i)
        restrained.insert(
            st.KeyPointTable[std::abs(st.PointRestraintTable[i].keyPoint) - 1].nodeNumber);
    for (auto &e : el)
        for (int k = 0; k < nodesOfType(e[msh::kElementType]); ++k)
            if (restrained.count(std::abs(e[k]))) {
                // Negating the absolute value keeps the mark negative whatever sign the table
                // held. One restrained node is enough, hence the break.
                e[msh::kElementType] = std::int16_t(-std::abs(e[msh::kElementType]));
                break;
            }
    for (int r = 0; r < st.regionCount; ++r) {
        const fukur &f = st.RegionTable[r];
        if (f.regionNumber >= 0)
            continue;
        // Element numbers count from 1 and are cut to the table: a region of elements 3 to 5 marks
        // el[2] to el[4].
        for (int e = std::max(1, int(f.firstElement)); e <= f.lastElement && e <= tableElements;
             ++e)
            el[e - 1][0] = std::int16_t(-std::abs(el[e - 1][0]));
    }
    if (!open.list.empty()) {
        const std::set<int> openSet(open.list.begin(), open.list.end());
        // This pass depends on the two before it. The type may be negative by now, so its absolute
        // value is tested, and an element whose node 1 was made negative by its region gets no
        // material mark.
        for (auto &e : el) {
            const int t = std::abs(e[msh::kElementType]);
            if (t < etype::Quad8 || t > etype::Bolt || e[0] < 0)
                continue;
            for (int k = 0; k < nodesOfType(t); ++k)
                if (openSet.count(std::abs(e[k]))) {
                    e[msh::kElementMaterial] = std::int16_t(-std::abs(e[msh::kElementMaterial]));
                    break;
                }
        }
    }
    return el;
}

void WriteElementAndNodeRecords(MeshRecordCursor &out, MeshImage &image, int step,
                                const ModelData &st, const std::vector<ElementValues> &elements,
                                int nodeCount)
{
    for (const auto &e : elements) {
        std::array<std::int16_t, 20> rec{};
        std::copy(e.begin(), e.end(), rec.begin());
        out.i16Record(rec);
    }
    // Material numbers of member elements start at 1, so a segment without a positive set uses 1.
    const auto memberSet = [](const segment &sg) {
        return std::int16_t(sg.memberSet > 0 ? sg.memberSet : 1);
    };
    for (int i = 0; i < st.segmentCount; ++i) {
        const segment &sg = st.SegmentTable[i];
        if (!isWireSegment(sg))
            continue;
        // A wire gives one three-node element per division, and neighbours share a node: two
        // divisions use chain entries 0, 1, 2 and 2, 3, 4.
        for (int j = 0; j < sg.divisionCount; ++j) {
            std::array<std::int16_t, 20> rec{};
            rec[0] = std::int16_t(sg.nodeChain[2 * j]);
            rec[1] = std::int16_t(sg.nodeChain[2 * j + 1]);
            rec[2] = std::int16_t(sg.nodeChain[2 * j + 2]);
            rec[msh::kElementMaterial] = memberSet(sg);
            rec[msh::kElementType] = etype::Bolt;
            out.i16Record(rec);
        }
    }
    for (int i = 0; i < st.segmentCount; ++i) {
        const segment &sg = st.SegmentTable[i];
        if (!isBeamSegment(sg))
            continue;
        const bool pin = sg.flags & segflag::Pin;
        auto pinned = [&](int kp) {
            return kp >= 1 && kp <= st.keyPointCount &&
                   (st.KeyPointTable[kp - 1].flags & kpflag::Pin);
        };
        // A beam gives two elements per division, each between neighbouring chain entries: two
        // divisions make the four elements 0-1, 1-2, 2-3 and 3-4.
        for (int j = 0; j < 2 * sg.divisionCount; ++j) {
            std::array<std::int16_t, 20> rec{};
            rec[0] = std::int16_t(sg.nodeChain[j]);
            rec[1] = std::int16_t(sg.nodeChain[j + 1]);
            // Only the first and last element of a pinned segment can carry the hinge mark -1, and
            // only where the key point at that end is pinned as well.
            if (pin && ((j == 0 && pinned(sg.startKeyPoint)) ||
                        (j == 2 * sg.divisionCount - 1 && pinned(sg.endKeyPoint))))
                rec[2] = -1;
            rec[msh::kElementMaterial] = memberSet(sg);
            rec[msh::kElementType] = etype::Beam;
            out.i16Record(rec);
        }
    }
    // The cursor now stands just past the last element record, which is where the node records
    // begin.
    image.setWord(msh::directoryRecord(step), msh::kDirNodes, out.record());
    // The table holds all x values in one block and the y values kMaxNodes further on; a record
    // interleaves them as x, y pairs. Unused places in the last record stay 0.
    for (int n = 0; n < nodeCount; n += msh::kNodesPerRecord) {
        std::array<float, 10> rec{};
        for (int k = 0; k < msh::kNodesPerRecord && n + k < nodeCount; ++k) {
            rec[2 * k] = st.NodeCoordTable[n + k];
            rec[2 * k + 1] = st.NodeCoordTable[kMaxNodes + n + k];
        }
        out.f32Record(rec);
    }
}

// On entry `first` is the number of elements that precede the first contact element. Each contact,
// wire and beam group takes the numbers after it and moves it on: with first at 100 and 4
// divisions, a contact covers 101 to 104 and the next group starts at 105.
int WriteGroupRecords(MeshRecordCursor &out, MeshImage &image, int step, const ModelData &st,
                      int first)
{
    image.setWord(msh::directoryRecord(step), msh::kDirGroups, out.record());
    int records = 0;
    for (int r = 0; r < st.regionCount; ++r) {
        const fukur &f = st.RegionTable[r];
        out.f32Record({float(f.regionNumber), float(f.firstElement), float(f.lastElement),
                       msh::kGroupRegion});
        ++records;
    }
    // Contact records of the previous step, for the continuation mark.
    std::vector<std::array<float, 10>> previous;
    if (step > 1 && st.groupCount > 0) {
        const int base = image.word(msh::directoryRecord(step - 1), msh::kDirGroups);
        const int count = int(image.floatWord(msh::stepValueRecord(step - 1), msh::kValGroups));
        // A directory word below the first data record means there is no usable section, so
        // nothing is collected and no contact is marked as continued.
        for (int k = 0; k < count && base >= msh::kFirstDataRecord; ++k) {
            if (!image.hasRecord(base + k))
                break;
            std::array<float, 10> rec;
            for (int w = 0; w < msh::kWords; ++w)
                rec[w] = image.floatWord(base + k, w);
            // Every group record is kept, not just the contacts, because the mark below counts
            // positions from the start of the previous step's group section.
            previous.push_back(rec);
        }
    }
    for (int g = 0; g < std::min<int>(st.groupCount, kMaxGroups); ++g)
        for (int k = 0; k < std::clamp<int>(st.GroupCountTable[g], 0, kMaxGroups); ++k) {
            // Each group owns a row of kMaxGroups entries. The sign of an entry is not needed for
            // the record, and its absolute value is a segment number from 1.
            const int sgn = st.GroupMemberTable[std::size_t(g) * kMaxGroups + k];
            const segment &sg = st.SegmentTable[std::abs(sgn) - 1];
            const XY a = keyXY(st, sg.startKeyPoint), b = keyXY(st, sg.endKeyPoint);
            const XY mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
            const double len = std::hypot(b.x - a.x, b.y - a.y);
            // A contact segment without length is a fault of whatever made the model; its
            // record is written all the same.
            if (len == 0) {
                host().beep(mb::IconExclamation);
                host().messageBox(kx::text(modelstr::InternalError),
                                  kx::text(modelstr::ErrorCaption),
                                  mb::IconExclamation | mb::TaskModal);
            }
            float w0 = 0.0f;
            for (std::size_t p = 0; p < previous.size(); ++p) {
                if (previous[p][msh::kGroupKind] != msh::kGroupContact)
                    continue;
                // The new midpoint is rounded to float before the comparison, as the stored one
                // was, so an unmoved contact gives a distance of exactly 0.
                const double d = std::hypot(previous[p][msh::kGroupMidX] - float(mid.x),
                                            previous[p][msh::kGroupMidY] - float(mid.y));
                // Without length only the same midpoint continues a contact.
                if (d == 0 || (len > 0 && d * 10000.0 / len < 1.0)) {
                    // The mark is the negative position, from 1, of the matching record: a match
                    // with the fourth group record gives -4. The first match wins, and 0 means a
                    // new contact.
                    w0 = -float(p + 1);
                    break;
                }
            }
            out.f32Record({w0, float(first + 1), float(first + sg.divisionCount),
                           msh::kGroupContact, float(mid.x), float(mid.y)});
            first += sg.divisionCount;
            ++records;
        }
    for (int i = 0; i < st.segmentCount; ++i) {
        const segment &sg = st.SegmentTable[i];
        if (!isWireSegment(sg))
            continue;
        // Wires come before beams because their elements were written in that order.
        out.f32Record({float(sg.memberNumber), float(first + 1), float(first + sg.divisionCount),
                       msh::kGroupWire});
        first += sg.divisionCount;
        ++records;
    }
    for (int i = 0; i < st.segmentCount; ++i) {
        const segment &sg = st.SegmentTable[i];
        if (!isBeamSegment(sg))
            continue;
        out.f32Record({float(sg.memberNumber), float(first + 1),
                       float(first + 2 * sg.divisionCount), msh::kGroupBeam});
        // Beams advance by two elements per division, as they were written.
        first += 2 * sg.divisionCount;
        ++records;
    }
    return records;
}

void WriteOpenNodeRecords(MeshRecordCursor &out, MeshImage &image, int step,
                          const std::vector<std::uint16_t> &list)
{
    // The word is set for an empty list too, although no record follows then.
    image.setWord(msh::directoryRecord(step), msh::kDirOpenNodes, out.record());
    for (std::size_t n = 0; n < list.size(); n += msh::kOpenNodesPerRecord) {
        std::array<std::int16_t, 20> rec{};
        for (std::size_t k = 0; k < std::size_t(msh::kOpenNodesPerRecord) && n + k < list.size();
             ++k)
            rec[k] = std::int16_t(list[n + k]);
        out.i16Record(rec);
    }
}

} // namespace kx::model
