/*
 * Fills a PostModel with one step of a solved model. ReadModel finds the step's position in the
 * mesh data, decodes the block at that position of the solver input and hands the decoded part to
 * small functions that each copy one kind of data. They share the model and depend on order: the
 * header's counts come first because later table sizes rest on them, and segments must exist
 * before circles, regions and free members refer to them. For compound files the per-step streams
 * are applied last, over what the solver input gave. A count or value out of bounds ends the read
 * with a FormatError.
 */
#include "post/core/model_reader.h"

#include "model/file/model_file_layout.h"
#include "model/file/segment_objects.h"
#include "model/file/storage_access.h"
#include "platform/formats/element_rows.h"
#include "platform/formats/solver_input_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kx::post {

using kx::ByteReader;

namespace {

// Both bounds are inclusive, so a count equal to the capacity passes. Callers cast the count to
// std::size_t afterwards; a negative one has to stop here, or it would turn into a huge
// allocation.
void checkCount(long count, long capacity, const char *what)
{
    if (count < 0 || count > capacity)
        throw FormatError(std::string(what) + " count " + std::to_string(count) + " outside 0.." +
                          std::to_string(capacity));
}

// `found` tells a stream that is absent from one that is present but empty, since both give empty
// bytes. A null storage counts as absent, and the callers then keep what the solver input gave.
Bytes streamOf(Storage *stg, const std::string &storage, const std::string &stream, bool &found)
{
    found = false;
    if (!stg || !model::file::hasStorage(*stg, storage))
        return {};
    auto sub = model::file::openStorage(*stg, storage, storage);
    auto bytes = model::file::readStream(*sub, stream, storage + " / " + stream);
    if (!bytes)
        return {};
    found = true;
    return *bytes;
}

// The 2nd and 3rd value change places when stored.
SegmentValue segmentValue(const dat::SegmentValueRecord &r)
{
    // The model keeps both ends of the first value side by side, then both ends of the second:
    // stored 1, 2, 3, 4 is held as 1, 3, 2, 4. The `extra` pair is not set here; only
    // readLoadTables fills it.
    SegmentValue v;
    v.number = r.segment;
    v.v = {r.v1Start, r.v1End, r.v2Start, r.v2End};
    return v;
}

PointValue pointValue(const dat::PointValueRecord &r)
{
    return {r.keyPoint, r.v1, r.v2};
}

// Turns a list of points into four rows by quantity: values[0] and values[1] hold x and y,
// values[2] and values[3] the two load values, with column k for point k. The loop stops at the
// row length, but pointCount takes the head's number as it is, so that number must be limited
// before the call.
DistributedLoad distributedLoad(const dat::ArbitraryLoadHead &head,
                                const std::vector<dat::ArbitraryPoint> &points)
{
    DistributedLoad d;
    d.segment = head.segment;
    d.pointCount = head.points;
    for (std::size_t k = 0; k < points.size() && k < std::size_t(kArbitraryLoadPoints); ++k) {
        d.values[0][k] = points[k].x;
        d.values[1][k] = points[k].y;
        d.values[2][k] = points[k].v1;
        d.values[3][k] = points[k].v2;
    }
    return d;
}

// "Load.EXT" holds the three load tables in the model part's order, a segment load with its two
// display directions, and, when written, how each distributed load is drawn (0 straight).
void readLoadTables(model::file::DatValues &src, PostModel &m)
{
    // The three counts are read in this order because each declarator is finished before the next
    // begins. All are checked before a table is sized.
    const int points = src.i16(), segs = src.i16(), dist = src.i16();
    checkCount(points, m.limits.points, "point load");
    checkCount(segs, m.limits.surfaces, "segment load");
    checkCount(dist, m.limits.distributed, "distributed load");
    m.pointLoads.assign(std::size_t(points), {});
    for (PointValue &p : m.pointLoads) {
        dat::PointValueRecord r;
        visit(src, r);
        p = pointValue(r);
    }
    m.segmentLoads.assign(std::size_t(segs), {});
    for (SegmentValue &s : m.segmentLoads) {
        dat::SegmentValueRecord r;
        visit(src, r);
        s = segmentValue(r);
        // These two numbers follow every segment load in this stream, though not in the solver
        // input. Leaving them unread would shift the records behind them.
        s.extra[0] = src.f32();
        s.extra[1] = src.f32();
    }
    m.distributedLoads.assign(std::size_t(dist), {});
    for (DistributedLoad &d : m.distributedLoads) {
        dat::ArbitraryLoadHead head;
        visit(src, head);
        checkCount(head.points, kArbitraryLoadPoints, "distributed load point");
        std::vector<dat::ArbitraryPoint> points(static_cast<std::size_t>(head.points));
        for (dat::ArbitraryPoint &p : points)
            visit(src, p);
        d = distributedLoad(head, points);
    }
    // The drawing words are optional and taken only when the rest of the stream has two bytes for
    // each load: three loads need six bytes. With fewer left, none is read and `straight` stays as
    // distributedLoad left it.
    if (src.size() - src.pos() >= 2 * m.distributedLoads.size())
        for (DistributedLoad &d : m.distributedLoads)
            d.straight = src.i16() == 0;
}

// "Step_<s>/Load.EXT" of a compound file replaces the loads of the solver input.
void readLoadExtract(PostModel &m, Storage *root)
{
    bool found = false;
    const Bytes b = streamOf(root, model::file::layout::stepStorage(m.shownStep),
                             model::file::layout::kLoadExtract, found);
    if (!found)
        return;
    // The second argument is false because the extract holds binary numbers, not text.
    model::file::DatValues src(b, false);
    readLoadTables(src, m);
}

// "Step_<s>/Segment.DAT": a count and one flag word per segment, ORed in.
void readSegmentFlags(PostModel &m, Storage *root)
{
    bool found = false;
    const Bytes b = streamOf(root, model::file::layout::stepStorage(m.shownStep),
                             model::file::layout::kSegmentFlags, found);
    if (!found)
        return;
    ByteReader r(b, model::file::layout::kSegmentFlags);
    const int n = r.i16();
    checkCount(n, kMaxSegments, "segment flag");
    for (int i = 0; i < n; ++i) {
        const std::uint16_t f = r.u16();
        // The stream may hold more words than the model has segments. The surplus is still read
        // but dropped, and segments without a word keep their flags.
        if (i < int(m.segments.size()))
            m.segments[std::size_t(i)].flags |= f;
    }
}

// "StepData_<s>/Segment.DAT": the step's segments with their circles and ellipses replace those
// of the solver input. The solver input's conditions of a segment (restraint, member kind, load
// kind, direction) are not part of the objects and stay with the segment of the same index.
void readStepSegmentObjects(PostModel &m, Storage *root)
{
    bool found = false;
    const Bytes b = streamOf(root, model::file::layout::stepDataStorage(m.shownStep),
                             model::file::layout::kStepSegmentObjects, found);
    if (!found)
        return;
    // The last limit is the most divisions whose 2 * divisions + 1 nodes fit in kMaxDivisionNodes;
    // a capacity of 41 would allow 20. When nothing can be decoded, the function returns before it
    // clears a list, so the solver input's segments and circles stay whole.
    const auto objects =
        model::file::decodeSegmentObjects(b, {int(m.keyPoints.size()), kMaxSegments, kMaxCircles,
                                              kMaxEllipses, (kMaxDivisionNodes - 1) / 2});
    if (!objects)
        return;
    // Built beside m.segments, because the old entries are still copied from by index below.
    // Moving the list in at the end also fits its length to the objects, whether there are more or
    // fewer than before.
    std::vector<Segment> segments(objects->size());
    m.circles.clear();
    m.ellipses.clear();
    for (std::size_t i = 0; i < objects->size(); ++i) {
        const model::file::SegmentObject &o = (*objects)[i];
        Segment &s = segments[i];
        // The old segment is copied first and its geometry overwritten afterwards, which also
        // preserves the use count worked out from the regions. An object past the end of the old
        // list starts from a default Segment.
        if (i < m.segments.size())
            s = m.segments[i];
        s.startKeyPoint = o.startKeyPoint;
        s.endKeyPoint = o.endKeyPoint;
        s.divisions = o.divisions;
        s.memberSet = std::int16_t(o.memberSet);
        s.memberNumber = std::int16_t(o.memberNumber);
        s.refX = o.refX;
        s.refY = o.refY;
        s.flags |= o.flags;
        s.nodes.assign(o.chain.begin(), o.chain.end());
        // The circle and ellipse lists are being rebuilt, so an index copied from the old segment
        // could name another segment's entry. Shape 1 is a line, 2 a circle and 3 an ellipse, and
        // at most one of the two indexes is set again below.
        s.circle = s.ellipse = -1;
        s.shape = 1;
        if (o.isCircle()) {
            s.shape = 2;
            s.circle = int(m.circles.size());
            m.circles.push_back({std::int16_t(i), o.wrap, o.cx, o.cy});
        } else if (o.isEllipse()) {
            s.shape = 3;
            s.ellipse = int(m.ellipses.size());
            m.ellipses.push_back({std::int16_t(i), o.wrap, o.cx, o.cy, o.ratio, o.axisX, o.axisY});
        } else if (o.kind != model::file::layout::kObjLine) {
            // Read as a line: its reference point moves to the middle.
            const KeyPoint &a = m.keyPoints[std::size_t(o.startKeyPoint - 1)];
            // Key point numbers start at 1 and the vector at 0, hence the subtraction. For key
            // points at (0, 0) and (4, 2) the reference point becomes (2, 1).
            const KeyPoint &e = m.keyPoints[std::size_t(o.endKeyPoint - 1)];
            s.refX = (a.x + e.x) / 2;
            s.refY = (a.y + e.y) / 2;
        }
    }
    m.segments = std::move(segments);
}

// Gives the decoder the model's capacities, so that the block is limited before anything is copied
// out of it. The condition limits come from m.limits, which must be set before the read;
// readLoadTables applies the same ones to the load extract.
model::file::StepBlockLimits blockLimits(const PostModel &m)
{
    model::file::StepBlockLimits lim;
    lim.materials = kMaxMaterials;
    // The largest signed 16-bit number, so a count of that width is not limited by it.
    lim.pairs = 32767; // read past, not kept
    lim.keyPoints = kMaxKeyPoints;
    lim.segments = kMaxSegments;
    lim.chainNodes = kMaxDivisionNodes;
    lim.circles = kMaxCircles;
    lim.regions = kMaxRegions;
    lim.loopEntries = kLoopCapacity;
    lim.pointConditions = m.limits.points;
    lim.surfaceConditions = m.limits.surfaces;
    lim.arbitraryLoads = m.limits.distributed;
    lim.arbitraryPoints = kArbitraryLoadPoints;
    lim.groups = kMaxChains;
    lim.groupMembers = kMaxChainSegments;
    return lim;
}

// The step header's analysis words and counts, each checked against what a model can hold.
void readAnalysisWords(PostModel &m, const std::array<std::int16_t, dat::kHeaderValues> &h,
                       bool compound)
{
    m.analysisType = h[dat::kNType];
    m.elementCount = h[dat::kNElem];
    m.nodeCount = h[dat::kNPoin];
    m.constructionFlags = h[dat::kStepKind];
    m.materialCount = h[dat::kNMater];
    m.nonlinear = h[dat::kNonlinear];
    m.analysisKind = h[dat::kMaterialModel];
    if (compound)
        m.releaseSwitch = h[dat::kNOpen];
    m.hasChains = h[dat::kNJoin] != 0;
    m.wireCount = h[dat::kNBolt];
    m.beamCount = h[dat::kNBeam];
    // A modulus option other than 0 decides alone and gives -1. Without one, a positive criterion
    // gives 1, and a negative or absent one 0: option 0 with kind 3 gives 1, with kind -3 it gives
    // 0.
    m.signClass = m.nonlinear != 0 ? -1 : m.analysisKind > 0 ? 1 : 0;
    // The analysis words as the pre-processor writes them and the solver reads them: plane
    // strain, plane stress or axisymmetric; a criterion 1-4, negative when elastic, 0 none; a
    // modulus option 0-3. Anything else is no analysis the results could come from.
    if (m.analysisType < 1 || m.analysisType > 3)
        throw FormatError("analysis type " + std::to_string(m.analysisType) + " outside 1..3");
    if (m.analysisKind < -4 || m.analysisKind > 4)
        throw FormatError("analysis kind " + std::to_string(m.analysisKind) + " outside -4..4");
    if (m.nonlinear < 0 || m.nonlinear > 3)
        throw FormatError("modulus option " + std::to_string(m.nonlinear) + " outside 0..3");
    checkCount(m.elementCount, kMaxElements, "element");
    checkCount(m.nodeCount, kMaxNodes, "node");
    checkCount(m.materialCount, kMaxMaterials, "material");
    checkCount(m.wireCount, m.elementCount, "wire element");
    // Beams may take only what the wires leave, which keeps continuumCount from going negative.
    // With 100 elements and 30 wires, 70 beams pass and leave 0, while 71 are refused.
    checkCount(m.beamCount, m.elementCount - m.wireCount, "beam element");
    m.continuumCount = m.elementCount - m.wireCount - m.beamCount;
}

void readView(PostModel &m, const model::file::ModelPart &part)
{
    m.view.originX = part.view.originX;
    m.view.originY = part.view.originY;
    m.view.values = {part.view.grid1, part.view.grid2,    part.view.grid3,
                     part.view.grid4, part.view.spacingX, part.view.spacingY};
    m.view.scale = part.view.scale;
}

void readKeyPoints(PostModel &m, const model::file::ModelPart &part)
{
    m.keyPoints.assign(part.keyPoints.size(), {});
    for (std::size_t i = 0; i < part.keyPoints.size(); ++i) {
        const dat::KeyPointRecord &r = part.keyPoints[i];
        KeyPoint &k = m.keyPoints[i];
        k.restraint = std::int16_t(r.code);
        k.x = r.x;
        k.y = r.y;
    }
}

// A compound file's segments also carry their division nodes and the marks of their codes;
// older layouts give the load kind by the code.
void readSegments(PostModel &m, const model::file::ModelPart &part, int layout, bool compound)
{
    m.segments.assign(part.segments.size(), {});
    const bool withLoadKind = layout >= dat::kFirstLayoutWithLoadKind;
    for (std::size_t i = 0; i < part.segments.size(); ++i) {
        const dat::SegmentRecord &r = part.segments[i].record;
        Segment &s = m.segments[i];
        // Only the size of the stored use count is kept. The sign has its own meaning in the
        // model, where -1 marks an interface, and countSegmentUses sets it from the regions.
        s.useCount = std::int16_t(std::abs(r.regionUse));
        s.restraint = r.code;
        s.memberKind = r.member;
        // From the first layout with a load kind on, the record's own field counts. In an older
        // compound file the restraint code stands in: the linear code gives 1, the arbitrary code
        // 2, another code 0. An older plain data set leaves the field at its default.
        if (withLoadKind)
            s.loadKind = r.loadKind;
        else if (compound)
            s.loadKind = s.restraint == dat::kCodeLinearLoadOld      ? 1
                         : s.restraint == dat::kCodeArbitraryLoadOld ? 2
                                                                     : 0;
        s.memberSet = r.memberSet;
        s.direction = r.direction;
        s.memberNumber = r.memberNumber;
        s.shape = r.type;
        s.divisions = r.divisions;
        s.startKeyPoint = r.startKeyPoint;
        s.endKeyPoint = r.endKeyPoint;
        s.refX = r.refX;
        s.refY = r.refY;
        if (compound) {
            s.nodes.assign(part.segments[i].chain.begin(), part.segments[i].chain.end());
            if (s.memberSet > 200)
                s.memberSet = 1;
            // No circle until readCircles finds one whose owner is this segment.
            s.circle = -1;
            // Assigned, not ORed, so this has to run before the passes that add further flag bits.
            s.flags = s.restraint == dat::kCodeMarked   ? 0x10
                      : s.restraint == dat::kCodePinned ? 0x20
                                                        : 0;
        }
    }
}

// Members on segments outside every region are elements the header counts as continuum.
void countFreeMembers(PostModel &m)
{
    // The pinned mark of a key point uses the same bit as that of a segment in readSegments.
    for (KeyPoint &k : m.keyPoints)
        k.flags = k.restraint == dat::kCodePinned ? 0x20 : 0;
    int wires = 0, beams = 0;
    for (const Segment &s : m.segments) {
        // A use count of 0 means that no region borders the segment. These are still the counts
        // stored in the file, so this must run before countSegmentUses recounts them. Negative
        // divisions are skipped because they would lower the sums.
        if (s.useCount != 0 || s.divisions < 0)
            continue;
        if (s.memberKind == dat::kMemberWire)
            wires += s.divisions;
        else if (s.memberKind == dat::kMemberBeam)
            beams += 2 * s.divisions;
    }
    // A wire has one element per division and a beam two: a free wire of 3 divisions and a free
    // beam of 2 move 3 + 4 = 7 elements out of the continuum count. The check keeps that count
    // from falling below zero; the total of all elements does not change.
    checkCount(wires + beams, m.continuumCount, "free member element");
    m.wireCount += wires;
    m.beamCount += beams;
    m.continuumCount -= wires + beams;
}

void readCircles(PostModel &m, const model::file::ModelPart &part, bool compound)
{
    const int segs = int(m.segments.size());
    m.circles.assign(part.circles.size(), {});
    for (std::size_t i = 0; i < part.circles.size(); ++i) {
        const dat::CircleRecord &r = part.circles[i];
        // A circle whose owner is out of range stays in the list, so the indexes of the others
        // still match the file, but no segment refers to it.
        m.circles[i] = {r.owner, r.wrap, r.cx, r.cy};
        // The owner is a 0-based segment index.
        if (compound && r.owner >= 0 && r.owner < segs)
            m.segments[std::size_t(r.owner)].circle = int(i);
    }
}

void readRegions(PostModel &m, const model::file::ModelPart &part)
{
    m.regions.assign(part.regions.size(), {});
    for (std::size_t i = 0; i < part.regions.size(); ++i) {
        const model::file::RegionEntry &e = part.regions[i];
        Region &r = m.regions[i];
        r.material = e.record.material;
        r.labelX = e.record.labelX;
        r.labelY = e.record.labelY;
        for (std::size_t l = 0; l < r.loops.size(); ++l)
            r.loops[l] = e.loops[l];
        // A region counts as mapped when two opposite loops, 0 and 2 or 1 and 3, each consist of a
        // single segment.
        const bool mapped = (r.loops[0].size() == 1 && r.loops[2].size() == 1) ||
                            (r.loops[1].size() == 1 && r.loops[3].size() == 1);
        // The sign of firstElement carries the result and whatever sign was stored is dropped: 17
        // or -17 becomes 17 for a mapped region and -17 for another. Code that needs the element
        // number must take the absolute value.
        r.firstElement = std::int16_t(mapped ? std::abs(e.record.firstElement)
                                             : -std::abs(e.record.firstElement));
        r.lastElement = e.record.lastElement;
    }
}

// Each segment's use count by the regions (recounted for compound files); a segment between
// regions of different materials is an interface (use count -1).
void countSegmentUses(PostModel &m, bool compound)
{
    const int segs = int(m.segments.size());
    auto usesOf = [&](const Region &r, auto &&visit) {
        for (const auto &loop : r.loops)
            for (std::int16_t e : loop) {
                // Loop entries are segment numbers from 1 with a sign that does not matter here:
                // -5 means index 4. An entry of 0 gives -1 and is skipped, as is a number past the
                // last segment.
                const int idx = std::abs(e) - 1;
                if (idx >= 0 && idx < segs)
                    visit(idx);
            }
    };
    if (compound) {
        for (Segment &s : m.segments)
            s.useCount = 0;
        for (const Region &r : m.regions)
            usesOf(r, [&](int idx) { ++m.segments[std::size_t(idx)].useCount; });
    }
    for (int i = 0; i < segs; ++i) {
        Segment &s = m.segments[std::size_t(i)];
        // A segment used once has a region on one side only and cannot lie between two materials.
        if (s.useCount == 1)
            continue;
        // Counts how often the material changes along the regions that use this segment, starting
        // from 0, so the first numbered material is itself a change. Materials 2 and 2 give one
        // change and the count stays; 2 and 3 give two and the segment becomes an interface. The
        // sign of a material number is ignored.
        int previous = 0, changes = 0;
        for (const Region &r : m.regions)
            usesOf(r, [&](int idx) {
                if (idx != i)
                    return;
                const int mat = std::abs(r.material);
                if (mat != previous)
                    ++changes;
                previous = mat;
            });
        if (changes >= 2)
            s.useCount = -1;
    }
    for (Segment &s : m.segments) {
        if (s.useCount < 0)
            s.useCount = -1;
        // Later steps only OR into the flags, so this bit stays on a segment that the step's
        // objects take over.
        s.flags |= 1;
    }
}

// Restraints and loads of the solver input.
void readConditions(PostModel &m, const model::file::ModelPart &part)
{
    // Each list is emptied before it is filled, so nothing from an earlier step remains. In a
    // compound file readLoadExtract may replace the three load lists afterwards; both restraint
    // lists stay as read here.
    m.pointRestraints.clear();
    for (const dat::PointValueRecord &r : part.pointRestraints)
        m.pointRestraints.push_back(pointValue(r));
    m.surfaceRestraints.clear();
    for (const dat::SegmentValueRecord &r : part.surfaceRestraints)
        m.surfaceRestraints.push_back(segmentValue(r));
    m.pointLoads.clear();
    for (const dat::PointValueRecord &r : part.pointLoads)
        m.pointLoads.push_back(pointValue(r));
    m.segmentLoads.clear();
    for (const dat::SegmentValueRecord &r : part.segmentLoads)
        m.segmentLoads.push_back(segmentValue(r));
    m.distributedLoads.clear();
    for (const model::file::ArbitraryLoadEntry &e : part.arbitraryLoads)
        m.distributedLoads.push_back(distributedLoad(e.head, e.points));
}

} // namespace

std::int32_t meshWord(const Bytes &mshBytes, int record, int word)
{
    ByteReader r(mshBytes, "mesh data");
    r.seek(msh::wordByte(record, word));
    return r.i32();
}

// Addresses a word as meshWord does but takes its bytes as a float. ReadModel gets the step's
// position in the solver input this way.
float meshFloat(const Bytes &mshBytes, int record, int word)
{
    ByteReader r(mshBytes, "mesh data");
    r.seek(msh::wordByte(record, word));
    return r.f32();
}

// Needs shownStep and nodeCount in the model beforehand, since the step picks the directory record
// and the node count limits the node numbers in each row. The directory gives the first record of
// the elements and that of the coordinates, and the two tables are read independently.
void readElementTable(PostModel &m, const Bytes &mshBytes, int count)
{
    checkCount(count, kMaxElements, "element");
    const int s = m.shownStep;
    const std::int32_t first = meshWord(mshBytes, msh::directoryRecord(s), msh::kDirElements);
    const std::int32_t coords = meshWord(mshBytes, msh::directoryRecord(s), msh::kDirNodes);
    if (first < 0 || coords < 0)
        throw FormatError("negative record number in the mesh directory");
    ByteReader r(mshBytes, "mesh data");
    // A model without a mesh has no records to look for.
    if (count > 0)
        r.seek(msh::recordByte(first));
    // The bytes for all rows must be there before the vector is sized, so a short table fails
    // without the allocation.
    r.requireRecords(std::size_t(count), msh::kRecordSize, "element");
    m.elements.assign(std::size_t(count), {});
    for (Element &e : m.elements) {
        std::int16_t v[msh::kElementValues];
        for (std::int16_t &x : v)
            x = r.i16();
        for (int k = 0; k < 8; ++k)
            e.nodes[std::size_t(k)] = v[k];
        // Only the first two nodes, the material and the type lose their sign. A negative number
        // among the other six nodes reaches elementRowFault as stored and is set to 0 after that
        // check: -7 in the first place becomes node 7, in the fifth it becomes 0.
        e.nodes[0] = std::int16_t(std::abs(v[0]));
        e.nodes[1] = std::int16_t(std::abs(v[1]));
        e.material = std::int16_t(std::abs(v[8]));
        e.type = std::int16_t(std::abs(v[9]));
        // Every later pass indexes the node tables with these, and weighs the Gauss points by
        // the type's shape: refuse what lies outside them or another type written over a row.
        if (const std::string fault = elementRowFault(e.type, e.nodes, m.nodeCount); !fault.empty())
            r.fail(fault);
        // A pinned beam end is a mark, not a node.
        for (std::int16_t &n : e.nodes)
            n = std::max<std::int16_t>(n, 0);
    }
    if (m.nodeCount > 0)
        r.seek(msh::recordByte(coords));
    r.requireRecords(std::size_t(m.nodeCount), 8, "node");
    m.x.assign(std::size_t(m.nodeCount), 0.0f);
    m.y.assign(std::size_t(m.nodeCount), 0.0f);
    bool onePoint = true;
    for (int n = 0; n < m.nodeCount; ++n) {
        const float x = r.f32(), y = r.f32();
        // Written as a negated comparison so that NaN is refused too: NaN compares false with
        // everything, which `x > limit` would let through.
        if (!(std::fabs(x) <= kMaxNodeCoordinate) || !(std::fabs(y) <= kMaxNodeCoordinate))
            r.fail("node " + std::to_string(n + 1) + " lies beyond any model");
        m.x[std::size_t(n)] = x;
        m.y[std::size_t(n)] = y;
        // Compares with the first node, whose coordinates were stored just above, so the first
        // pass compares that node with itself. One differing node is enough to clear the flag for
        // good.
        onePoint = onePoint && x == m.x[0] && y == m.y[0];
    }
    // The nodes of a mesh are apart: all of them at one point (all zero) is no mesh.
    if (count > 0 && m.nodeCount > 1 && onePoint)
        r.fail("every node at one point");
}

void ReadModel(PostModel &m, const ModelInputs &in)
{
    const bool compound = in.kind == FileKind::Compound;
    const float offset = meshFloat(in.msh, msh::stepValueRecord(m.shownStep), msh::kValOffset);
    // The negated test also catches NaN. Both bounds are needed before the cast below, because
    // converting a negative or too large float to std::size_t is undefined.
    if (!(offset >= 0.0f) || offset > float(in.dat.size()))
        throw FormatError("step position outside the solver input");
    model::file::DatValues src(in.dat, in.kind == FileKind::PlainText, in.trace);
    src.seek(std::size_t(offset));

    // Plain data sets carry the oldest layout.
    const int layout = compound ? m.formatVersion : 4;
    const model::file::StepBlock block = model::file::decodeStepBlock(src, layout, blockLimits(m));
    const model::file::ModelPart &part = block.part;
    // Has to come before the other readers: it sets nodeCount and the element counts for
    // readElementTable and hasChains for the end of this function.
    readAnalysisWords(m, block.header, compound);
    // The table of a plain data set is read for the continuum elements alone, that of a compound
    // file for all elements, wires and beams included.
    if (!compound)
        readElementTable(m, in.msh, m.continuumCount);
    readView(m, part);
    readKeyPoints(m, part);
    readSegments(m, part, layout, compound);
    if (compound) {
        countFreeMembers(m);
        readElementTable(m, in.msh, m.elementCount);
    }
    readCircles(m, part, compound);
    readRegions(m, part);
    // Recounts the uses in a compound file and so must follow both readRegions, which supplies the
    // loops, and countFreeMembers, which needs the stored counts.
    countSegmentUses(m, compound);
    readConditions(m, part);
    if (m.hasChains) {
        m.chains.assign(block.groups.size(), {});
        for (std::size_t i = 0; i < block.groups.size(); ++i) {
            m.chains[i].closed = block.groups[i].value;
            m.chains[i].segments = block.groups[i].members;
        }
        // The contact result records are matched with this copy, not with `chains`, so it has to
        // keep the order and the members found in the file.
        m.chainsAsRead = m.chains;
    }
    if (compound) {
        readLoadExtract(m, in.root.get());
        // Comes before the flags because it can change the number of segments: readSegmentFlags
        // drops words past the end of the list, and a segment added here would miss its own.
        readStepSegmentObjects(m, in.root.get());
        readSegmentFlags(m, in.root.get());
    }
}

} // namespace kx::post
