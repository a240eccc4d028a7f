#include "post/core/model_reader.h"

#include "pre/core/model_file/model_file_layout.h"
#include "platform/formats/solver_input_layout.h"
#include "pre/core/model_file/segment_objects.h"
#include "pre/core/model_file/storage_access.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace kx::post {

using modelfile::ByteReader;

namespace {

// Numbers of the solver input: 16-bit integers and 4-byte reals in binary files and streams,
// whitespace-separated decimal text in text data sets.
class ValueSource
{
public:
    ValueSource(const Bytes &bytes, bool text, std::vector<SourceValue> *trace = nullptr)
        : m_reader(bytes, "solver input"), m_text(text), m_trace(trace)
    {}
    void seek(std::size_t at) { m_reader.seek(at); }
    int integer()
    {
        const int v = readInteger();
        if (m_trace)
            m_trace->push_back({false, double(v)});
        return v;
    }
    float real()
    {
        const float v = readReal();
        if (m_trace)
            m_trace->push_back({true, double(v)});
        return v;
    }
    void skipIntegers(long n)
    {
        for (long i = 0; i < n; ++i)
            integer();
    }
    void skipReals(long n)
    {
        if (!m_text && !m_trace) {
            m_reader.requireRecords(std::size_t(n), 4, "reals");
            m_reader.skip(std::size_t(n) * 4);
            return;
        }
        for (long i = 0; i < n; ++i)
            real();
    }
    [[noreturn]] void fail(const std::string &why) const { m_reader.fail(why); }

private:
    int readInteger()
    {
        if (!m_text)
            return m_reader.i16();
        const std::string t = token();
        long v = 0;
        const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
        if (r.ec != std::errc() || r.ptr != t.data() + t.size() || v < -32768 || v > 32767)
            m_reader.fail("integer expected, found \"" + t + "\"");
        return int(v);
    }
    float readReal()
    {
        if (!m_text)
            return m_reader.f32();
        const std::string t = token();
        float v = 0;
        const char *b = t.data() + (t.size() > 1 && t[0] == '+' ? 1 : 0);
        const auto r = std::from_chars(b, t.data() + t.size(), v);
        if (r.ec != std::errc() || r.ptr != t.data() + t.size())
            m_reader.fail("number expected, found \"" + t + "\"");
        return v;
    }
    std::string token()
    {
        while (!m_reader.atEnd()) {
            const std::size_t at = m_reader.pos();
            const char c = char(m_reader.u8());
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
                m_reader.seek(at);
                break;
            }
        }
        std::string t;
        while (!m_reader.atEnd() && t.size() < 64) {
            const std::size_t at = m_reader.pos();
            const char c = char(m_reader.u8());
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                m_reader.seek(at);
                break;
            }
            t.push_back(c);
        }
        if (t.empty())
            m_reader.fail("number expected at the end of the data");
        return t;
    }

    ByteReader m_reader;
    bool m_text;
    std::vector<SourceValue> *m_trace;
};

void checkCount(long count, long capacity, const char *what)
{
    if (count < 0 || count > capacity)
        throw FormatError(std::string(what) + " count " + std::to_string(count) +
                          " outside 0.." + std::to_string(capacity));
}

Bytes streamOf(Storage *stg, const std::string &storage, const std::string &stream, bool &found)
{
    found = false;
    if (!stg || !modelfile::hasStorage(*stg, storage))
        return {};
    auto sub = modelfile::openStorage(*stg, storage, storage);
    auto bytes = modelfile::readStream(*sub, stream, storage + " / " + stream);
    if (!bytes)
        return {};
    found = true;
    return *bytes;
}

void readSegmentValue(ValueSource &src, SegmentValue &r)
{
    r.number = std::int16_t(src.integer());
    float v[4];
    for (float &f : v)
        f = src.real();
    // The 2nd and 3rd value change places when stored.
    r.v = {v[0], v[2], v[1], v[3]};
}

void readLoads(ValueSource &src, PostModel &m, int extraReals)
{
    const int points = src.integer(), segs = src.integer(), dist = src.integer();
    checkCount(points, m.limits.points, "point load");
    checkCount(segs, m.limits.surfaces, "segment load");
    checkCount(dist, m.limits.distributed, "distributed load");
    m.pointLoads.assign(std::size_t(points), {});
    for (PointValue &p : m.pointLoads) {
        p.number = std::int16_t(src.integer());
        p.v1 = src.real();
        p.v2 = src.real();
    }
    m.segmentLoads.assign(std::size_t(segs), {});
    for (SegmentValue &s : m.segmentLoads) {
        readSegmentValue(src, s);
        for (int k = 0; k < extraReals; ++k)
            src.real();
        s.extra = {0.0f, 0.0f};
    }
    m.distributedLoads.assign(std::size_t(dist), {});
    for (DistributedLoad &d : m.distributedLoads) {
        d.segment = std::int16_t(src.integer());
        d.pointCount = std::int16_t(src.integer());
        checkCount(d.pointCount, kMaxDistributedPoints, "distributed load point");
        for (int k = 0; k < d.pointCount; ++k)
            for (int a = 0; a < 4; ++a)
                d.values[std::size_t(a)][std::size_t(k)] = src.real();
    }
}

// "Step_<s>/Load.EXT" of a compound file replaces the loads of the solver input.
void readLoadExtract(PostModel &m, Storage *root)
{
    bool found = false;
    const Bytes b = streamOf(root, "Step_" + std::to_string(m.shownStep), "Load.EXT", found);
    if (!found)
        return;
    ValueSource src(b, false);
    readLoads(src, m, 2);
}

// "Step_<s>/Segment.DAT": a count and one flag word per segment, ORed in.
void readSegmentFlags(PostModel &m, Storage *root)
{
    bool found = false;
    const Bytes b = streamOf(root, "Step_" + std::to_string(m.shownStep), "Segment.DAT", found);
    if (!found)
        return;
    ByteReader r(b, "Segment.DAT");
    const int n = r.i16();
    checkCount(n, kMaxSegments, "segment flag");
    for (int i = 0; i < n; ++i) {
        const std::uint16_t f = r.u16();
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
    const Bytes b = streamOf(root, modelfile::layout::stepDataStorage(m.shownStep),
                             modelfile::layout::kStepSegmentObjects, found);
    if (!found)
        return;
    const auto objects = modelfile::DecodeSegmentObjects(
        b, {int(m.keyPoints.size()), kMaxSegments, kMaxCircles, kMaxEllipses,
            (kMaxDivisionNodes - 1) / 2});
    if (!objects)
        return;
    std::vector<Segment> segments(objects->size());
    m.circles.clear();
    m.ellipses.clear();
    for (std::size_t i = 0; i < objects->size(); ++i) {
        const modelfile::SegmentObject &o = (*objects)[i];
        Segment &s = segments[i];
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
        } else if (o.kind != modelfile::layout::kObjLine) {
            // Read as a line: its reference point moves to the middle.
            const KeyPoint &a = m.keyPoints[std::size_t(o.startKeyPoint - 1)];
            const KeyPoint &e = m.keyPoints[std::size_t(o.endKeyPoint - 1)];
            s.refX = (a.x + e.x) / 2;
            s.refY = (a.y + e.y) / 2;
        }
    }
    m.segments = std::move(segments);
}

} // namespace

std::int32_t MeshWord(const Bytes &mshBytes, int record, int word)
{
    ByteReader r(mshBytes, "mesh data");
    r.seek(std::size_t(record) * msh::kRecordSize + std::size_t(word) * 4);
    return r.i32();
}

float MeshFloat(const Bytes &mshBytes, int record, int word)
{
    ByteReader r(mshBytes, "mesh data");
    r.seek(std::size_t(record) * msh::kRecordSize + std::size_t(word) * 4);
    return r.f32();
}

void ReadElementTable(PostModel &m, const Bytes &mshBytes, int count)
{
    checkCount(count, kMaxElements, "element");
    const int s = m.shownStep;
    const std::int32_t first = MeshWord(mshBytes, msh::directoryRecord(s), msh::kDirElements);
    const std::int32_t coords = MeshWord(mshBytes, msh::directoryRecord(s), msh::kDirNodes);
    if (first < 0 || coords < 0)
        throw FormatError("negative record number in the mesh directory");
    ByteReader r(mshBytes, "mesh data");
    // A model without a mesh has no records to look for.
    if (count > 0)
        r.seek(std::size_t(first) * msh::kRecordSize);
    r.requireRecords(std::size_t(count), msh::kRecordSize, "element");
    m.elements.assign(std::size_t(count), {});
    for (Element &e : m.elements) {
        std::int16_t v[msh::kElementValues];
        for (std::int16_t &x : v)
            x = r.i16();
        for (int k = 0; k < 8; ++k)
            e.nodes[std::size_t(k)] = v[k];
        e.nodes[0] = std::int16_t(std::abs(v[0]));
        e.nodes[1] = std::int16_t(std::abs(v[1]));
        e.material = std::int16_t(std::abs(v[8]));
        e.type = std::int16_t(std::abs(v[9]));
    }
    if (m.nodeCount > 0)
        r.seek(std::size_t(coords) * msh::kRecordSize);
    r.requireRecords(std::size_t(m.nodeCount), 8, "node");
    m.x.assign(std::size_t(m.nodeCount), 0.0f);
    m.y.assign(std::size_t(m.nodeCount), 0.0f);
    for (int n = 0; n < m.nodeCount; ++n) {
        m.x[std::size_t(n)] = r.f32();
        m.y[std::size_t(n)] = r.f32();
    }
}

void ReadModel(PostModel &m, const ModelInputs &in)
{
    const bool compound = in.kind == FileKind::Compound;
    const float offset = MeshFloat(in.msh, msh::stepValueRecord(m.shownStep), msh::kValOffset);
    if (!(offset >= 0.0f) || offset > float(in.dat.size()))
        throw FormatError("step position outside the solver input");
    ValueSource src(in.dat, in.kind == FileKind::PlainText, in.trace);
    src.seek(std::size_t(offset));

    int h[dat::kHeaderValues];
    for (int &v : h)
        v = src.integer();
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
    m.signClass = m.nonlinear != 0 ? -1 : m.analysisKind > 0 ? 1 : 0;
    checkCount(m.elementCount, kMaxElements, "element");
    checkCount(m.nodeCount, kMaxNodes, "node");
    checkCount(m.materialCount, kMaxMaterials, "material");
    checkCount(m.wireCount, m.elementCount, "wire element");
    checkCount(m.beamCount, m.elementCount - m.wireCount, "beam element");
    m.continuumCount = m.elementCount - m.wireCount - m.beamCount;

    if (!compound)
        ReadElementTable(m, in.msh, m.continuumCount);

    src.skipReals(long(m.materialCount) * dat::kMaterialValues);
    const int a = h[dat::kMaxBolt], b = h[dat::kMaxBeam], c = h[dat::kMaxJoin], d = h[dat::kMIncs];
    checkCount(a, dat::kMaxMemberSets, "wire set");
    checkCount(b, dat::kMaxMemberSets, "beam set");
    checkCount(c, dat::kMaxMemberSets, "contact set");
    src.skipReals(2L * a);
    src.skipReals(long(b) * (compound && m.formatVersion >= 6 ? dat::kBeamValues : dat::kBeamValuesOld));
    src.skipReals(5L * c);
    src.skipReals(5);
    if (d > 1)
        src.skipReals(d);

    if (m.continuumCount > 0) {
        // Restraint, point load and edge load lists, each ended by a first value of 0.
        while (src.integer() != 0) {
            src.integer();
            src.skipReals(2);
        }
        src.integer();
        src.skipReals(2);
        while (src.integer() != 0)
            src.skipReals(2);
        src.skipReals(2);
        while (src.integer() != 0) {
            src.skipIntegers(2);
            src.skipReals(6);
        }
        src.skipIntegers(2);
        src.skipReals(6);
    }

    m.view.originX = src.integer();
    m.view.originY = src.integer();
    float v[6];
    for (float &f : v)
        f = src.real();
    m.view.values = {v[0], v[2], v[1], v[3], v[4], v[5]};
    m.view.scale = src.real();

    const int kps = src.integer();
    checkCount(kps, kMaxKeyPoints, "key point");
    m.keyPoints.assign(std::size_t(kps), {});
    for (KeyPoint &k : m.keyPoints) {
        src.integer();
        k.restraint = std::int16_t(src.integer());
        src.integer();
        k.x = src.real();
        k.y = src.real();
    }

    const int segs = src.integer();
    checkCount(segs, kMaxSegments, "segment");
    m.segments.assign(std::size_t(segs), {});
    const bool withLoadKind = compound && m.formatVersion >= 5;
    for (Segment &s : m.segments) {
        s.useCount = std::int16_t(std::abs(src.integer()));
        s.restraint = std::int16_t(src.integer());
        s.memberKind = std::int16_t(src.integer());
        if (withLoadKind)
            s.loadKind = std::int16_t(src.integer());
        else if (compound)
            s.loadKind = s.restraint == dat::kCodeLinearLoadOld     ? 1
                         : s.restraint == dat::kCodeArbitraryLoadOld ? 2
                                                                     : 0;
        s.memberSet = std::int16_t(src.integer());
        s.direction = std::int16_t(src.integer());
        s.memberNumber = std::int16_t(src.integer());
        s.shape = std::int16_t(src.integer());
        s.divisions = std::int16_t(src.integer());
        s.startKeyPoint = std::int16_t(src.integer());
        s.endKeyPoint = std::int16_t(src.integer());
        s.refX = src.real();
        s.refY = src.real();
        if (m.continuumCount > 0) {
            checkCount(2L * s.divisions + 1, kMaxDivisionNodes, "segment node");
            if (compound) {
                s.nodes.resize(std::size_t(2 * s.divisions + 1));
                for (std::int16_t &n : s.nodes)
                    n = std::int16_t(src.integer());
            } else {
                src.skipIntegers(2L * s.divisions + 1);
            }
        }
        if (compound) {
            if (s.memberSet > 200)
                s.memberSet = 1;
            s.circle = -1;
            s.flags = s.restraint == dat::kCodeMarked    ? 0x10
                      : s.restraint == dat::kCodePinned ? 0x20
                                                        : 0;
        }
    }
    if (compound) {
        for (KeyPoint &k : m.keyPoints)
            k.flags = k.restraint == dat::kCodePinned ? 0x20 : 0;
        int wires = 0, beams = 0;
        for (const Segment &s : m.segments) {
            if (s.useCount != 0 || s.divisions < 0)
                continue;
            if (s.memberKind == dat::kMemberWire)
                wires += s.divisions;
            else if (s.memberKind == dat::kMemberBeam)
                beams += 2 * s.divisions;
        }
        checkCount(wires + beams, m.continuumCount, "free member element");
        m.wireCount += wires;
        m.beamCount += beams;
        m.continuumCount -= wires + beams;
        ReadElementTable(m, in.msh, m.elementCount);
    }

    const int circles = src.integer();
    checkCount(circles, kMaxCircles, "circle");
    m.circles.assign(std::size_t(circles), {});
    for (int i = 0; i < circles; ++i) {
        Circle &cr = m.circles[std::size_t(i)];
        cr.segment = std::int16_t(src.integer());
        cr.direction = std::int16_t(src.integer());
        cr.cx = src.real();
        cr.cy = src.real();
        // The owner is a 0-based segment index.
        if (compound && cr.segment >= 0 && cr.segment < segs)
            m.segments[std::size_t(cr.segment)].circle = i;
    }

    const int regions = src.integer();
    checkCount(regions, kMaxRegions, "region");
    m.regions.assign(std::size_t(regions), {});
    for (Region &r : m.regions) {
        src.integer();
        r.firstElement = std::int16_t(src.integer());
        r.lastElement = std::int16_t(src.integer());
        r.material = std::int16_t(src.integer());
        src.integer();
        r.labelX = src.real();
        r.labelY = src.real();
        for (auto &loop : r.loops) {
            const int n = src.integer();
            checkCount(n, kMaxLoopEntries, "loop entry");
            loop.resize(std::size_t(n));
            for (std::int16_t &e : loop)
                e = std::int16_t(src.integer());
        }
        const bool mapped = (r.loops[0].size() == 1 && r.loops[2].size() == 1) ||
                            (r.loops[1].size() == 1 && r.loops[3].size() == 1);
        r.firstElement = std::int16_t(mapped ? std::abs(r.firstElement) : -std::abs(r.firstElement));
    }

    auto usesOf = [&](const Region &r, auto &&visit) {
        for (const auto &loop : r.loops)
            for (std::int16_t e : loop) {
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
    // A segment between regions of different materials is an interface (use count -1).
    for (int i = 0; i < segs; ++i) {
        Segment &s = m.segments[std::size_t(i)];
        if (s.useCount == 1)
            continue;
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
        s.flags |= 1;
    }

    const int pr = src.integer(), sr = src.integer();
    src.integer();
    checkCount(pr, m.limits.points, "point restraint");
    checkCount(sr, m.limits.surfaces, "surface restraint");
    m.pointRestraints.assign(std::size_t(pr), {});
    for (PointValue &p : m.pointRestraints) {
        p.number = std::int16_t(src.integer());
        p.v1 = src.real();
        p.v2 = src.real();
    }
    m.surfaceRestraints.assign(std::size_t(sr), {});
    for (SegmentValue &s : m.surfaceRestraints)
        readSegmentValue(src, s);

    readLoads(src, m, 0);

    if (m.hasChains) {
        const int chains = src.integer();
        checkCount(chains, kMaxChains, "member chain");
        m.chains.assign(std::size_t(chains), {});
        std::vector<int> counts(static_cast<std::size_t>(chains));
        for (int &n : counts) {
            n = src.integer();
            checkCount(n, kMaxChainSegments, "chain segment");
        }
        for (MemberChain &ch : m.chains)
            ch.closed = std::int16_t(src.integer());
        for (int i = 0; i < chains; ++i) {
            m.chains[std::size_t(i)].segments.resize(std::size_t(counts[std::size_t(i)]));
            for (std::int16_t &s : m.chains[std::size_t(i)].segments)
                s = std::int16_t(src.integer());
        }
        m.chainsAsRead = m.chains;
    }

    if (compound) {
        readLoadExtract(m, in.root.get());
        readStepSegmentObjects(m, in.root.get());
        readSegmentFlags(m, in.root.get());
    }
}

int CountWireElements(const PostModel &m)
{
    int n = 0;
    for (const Segment &s : m.segments)
        if (s.useCount == 0 && s.memberKind == dat::kMemberWire && s.divisions > 0)
            n += s.divisions;
    return n;
}

} // namespace kx::post
