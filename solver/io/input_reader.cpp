/*
 * Turns one step of the solver input into a step record, a model and control values, reading the
 * mesh file by record and the data file as a stream. readDataFileInfo picks the step; gsi must
 * then fill the step record, because indata takes its counts and offsets from it. Inside indata,
 * the material, member-set and restraint readers share the position of m_data: each starts where
 * the one before stopped, so their order is fixed. m_flagged outlives a call, so groups marked in
 * one step are found again in later steps read through the same reader.
 */
#include "solver/io/input_reader.h"

#include "platform/formats/little_endian.h"
#include "platform/formats/solver_input_layout.h"
#include "solver/io/solver_error.h"
#include "solver/protocol/solver_protocol.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kx::solver::io {

namespace err = protocol::err;

namespace {

// The mesh file is read with records counted from 1.
constexpr int32_t fileRecord(int formatRecord)
{
    return msh::recordFromOne(formatRecord);
}
// Counts table entries, not nodes: a node with nonzero values in both directions takes two.
constexpr int kMaxPrescribed = 1500; // prescribed displacement values of a step

// The mesh file keeps some counts as R4; they are truncated, and anything that is not a finite
// value within the I4 range is unusable input.
bool truncateR4(float v, int32_t &out)
{
    // 2147483520 is the largest R4 below 2^31. The test must come before the cast, because
    // converting a NaN or an out-of-range float to an integer is undefined. 12.9 passes and
    // becomes 12; on failure out is left untouched.
    if (!std::isfinite(v) || v >= 2147483520.0f || v <= -2147483520.0f)
        return false;
    out = static_cast<int32_t>(v);
    return true;
}

} // namespace

// Walks the directory in step order and stops at the first status 0, so statuses 1, 1, 0, 0 give
// step 3. When no step has status 0, nstep keeps its initial 0, which is how the fully solved case
// is recognised after the loop.
DataFileInfo readDataFileInfo(const std::string &meshPath, Console &console)
{
    RecordFile mesh;
    if (!mesh.open(meshPath, int(msh::kRecordSize), false))
        throw RunEnd(err::DataFileOpen, "cannot open " + meshPath);
    std::byte rec[msh::kRecordSize];
    if (!mesh.read(fileRecord(msh::kHeaderRecord), rec))
        throw RunEnd(err::DataFileRead, "mesh file header");
    DataFileInfo info;
    info.mstep = readLeInt32(rec, msh::wordOffset(0));
    // The step directory has 20 entries; a larger count would read the R4 step records.
    if (info.mstep < 1 || info.mstep > msh::kMaxSteps)
        throw RunEnd(err::DataFileRead, "step count " + std::to_string(info.mstep));
    for (int32_t n = 1; n <= info.mstep; ++n) {
        if (!mesh.read(fileRecord(msh::directoryRecord(n)), rec))
            throw RunEnd(err::DataFileRead, "step directory " + std::to_string(n));
        if (readLeInt32(rec, msh::wordOffset(msh::kDirStatus)) == 0) {
            info.nstep = n;
            break;
        }
    }
    mesh.close();
    if (info.nstep == 0)
        throw RunEnd(err::AlreadyAnalysed);
    console.line("MSTEP,NSTEP=", info.mstep, info.nstep);
    return info;
}

InputReader::InputReader(RecordFile &mesh, ByteStream &data, ControllerQueries &queries,
                         Console &console)
    : m_mesh(mesh), m_data(data), m_queries(queries), m_console(console)
{}

void InputReader::dataFailure(const char *what)
{
    // A data file that ends early or holds impossible counts: the step header's code.
    throw RunEnd(err::GsiRead, std::string("data file: ") + what);
}

void InputReader::meshFailure(const char *what, int32_t record)
{
    throw RunEnd(err::MeshRead,
                 std::string("mesh file: ") + what + " at record " + std::to_string(record));
}

void InputReader::readData(int64_t offset)
{
    if (!m_data.seek(offset))
        dataFailure("bad offset");
}

// A short read throws, so callers use the result without a check. Calling it and dropping the
// result is the way fields are skipped here.
int16_t InputReader::i2()
{
    int16_t v = 0;
    if (!m_data.readI2(v))
        dataFailure("unexpected end");
    return v;
}

float InputReader::r4()
{
    float v = 0;
    if (!m_data.readR4(v))
        dataFailure("unexpected end");
    return v;
}

// Combines two mesh records into one array: word 0 is the step, words 1 to 5 come from the R4
// record and words 6 to 10 from the I4 directory record. gsi copies the array unchanged to the
// front of the step record, so a changed position here changes what the step record's accessors
// return.
std::array<int32_t, 11> InputReader::gsifm(int32_t n)
{
    std::array<int32_t, 11> out{};
    out[0] = n;
    std::byte dir[msh::kRecordSize];
    std::byte sec[msh::kRecordSize];
    // The range test stands first, so no record is read for a step outside the directory. Step 0
    // is let through.
    if (n < 0 || n > msh::kMaxSteps || !m_mesh.read(fileRecord(msh::directoryRecord(n)), dir) ||
        !m_mesh.read(fileRecord(msh::stepValueRecord(n)), sec))
        throw RunEnd(err::GsifmRead, "step records of step " + std::to_string(n));
    for (int i = 0; i < 5; ++i) {
        if (!truncateR4(readLeFloat(sec, msh::wordOffset(i)), out[1 + i]))
            throw RunEnd(err::GsifmRead, "step values of step " + std::to_string(n));
        out[6 + i] = readLeInt32(dir, msh::wordOffset(i));
    }
    // Offsets, counts and record bases must be usable before anything is read through them.
    const bool sane = out[1] >= 0 && out[2] >= 0 && out[2] <= dat::kMaxNodeNumber && out[3] >= 0 &&
                      out[3] <= dat::kMaxNodeNumber && out[4] >= 0 && out[6] >= 0 && out[7] >= 0 &&
                      out[8] >= 0 && out[9] >= 0;
    if (!sane)
        throw RunEnd(err::GsifmRead, "step values of step " + std::to_string(n));
    return out;
}

// Fills words 0 to 20 and nothing beyond; words 21 to 23 are positions that indata and
// readRestraints set later. A failed seek or read clears ok, which stops the remaining reads, so
// one throw covers them all.
void InputReader::gsi(int32_t nstep, StepRecord &step)
{
    const auto head = gsifm(nstep);
    // Has to happen before the seek, which takes the data offset from the step record.
    std::copy(head.begin(), head.end(), step.w.begin());
    int16_t v[8];
    int16_t tail[5];
    bool ok = m_data.seek(step.dataOffset());
    for (int i = 0; ok && i < 8; ++i)
        ok = m_data.readI2(v[i]);
    ok = ok && m_data.seek(int64_t(step.dataOffset()) + int64_t(dat::headerByte(dat::kMIncs)));
    for (int i = 0; ok && i < 5; ++i)
        ok = m_data.readI2(tail[i]);
    if (!ok)
        throw RunEnd(err::GsiRead, "step header of step " + std::to_string(nstep));
    // Counts that index tables must not be negative; the analysis type selects the formulation.
    if (v[0] < 1 || v[0] > 3 || v[4] < 0 || v[5] < 0 || v[6] < 0 || v[7] < 0 || tail[2] < 0 ||
        tail[3] < 0 || tail[4] < 0)
        throw RunEnd(err::GsiRead, "step header values of step " + std::to_string(nstep));
    // The record's order is not the file's order: by the header layout, the beam count at byte 12
    // goes to word 11 and the bolt count at byte 10 to word 12. tail[1] is read only to get past
    // it; readControlValues delivers that value to the caller.
    step.w[11] = v[6];
    step.w[12] = v[5];
    step.w[13] = v[7];
    step.w[14] = v[4];
    step.w[15] = v[0];
    step.w[16] = v[3];
    step.w[17] = tail[0];
    step.w[18] = tail[2];
    step.w[19] = tail[3];
    step.w[20] = tail[4];
}

void InputReader::rdelem(const StepRecord &step, Vec1<ElementRecord> &elements)
{
    elements.assign(step.nelem());
    std::byte rec[msh::kRecordSize];
    for (int32_t e = 1; e <= step.nelem(); ++e) {
        // Elements are numbered from 1 and take one record each: with base 42, element 3 is in
        // record 44. Only the leading values of the record are copied.
        const int32_t r = fileRecord(step.elementBase() + e - 1);
        if (!m_mesh.read(r, rec))
            meshFailure("element record", r);
        for (int k = 0; k < msh::kElementValuesUsed; ++k)
            elements(e).words[static_cast<std::size_t>(k)] = readLeInt16(rec, msh::valueOffset(k));
    }
}

void InputReader::rdmsh(const StepRecord &step, SolverModel &model)
{
    rdelem(step, model.elements);
    model.nelem = step.nelem();
    model.npoin = step.npoin();
    model.coord.assign(2, step.npoin());
    std::byte rec[msh::kRecordSize];
    for (int32_t i = 0; i < step.npoin(); ++i) {
        // Five nodes share a record, 8 bytes each, and the record is read only when its first node
        // comes up. Node 7 has i = 6, so it lies in the second record at byte 8, and rec still
        // holds that record from node 6.
        const int32_t r = fileRecord(step.nodeBase() + i / msh::kNodesPerRecord);
        const std::size_t at = 8 * static_cast<std::size_t>(i % msh::kNodesPerRecord);
        if (at == 0 && !m_mesh.read(r, rec))
            meshFailure("node record", r);
        const float x = readLeFloat(rec, at);
        const float y = readLeFloat(rec, at + 4);
        if (!std::isfinite(x) || !std::isfinite(y))
            meshFailure("node coordinate", r);
        model.coord(1, i + 1) = x;
        model.coord(2, i + 1) = y;
    }
}

// The values are consecutive I2 words, so the assignments must stay in file order.
void InputReader::readControlValues(const StepRecord &step, StepInput &in)
{
    readData(int64_t(step.dataOffset()) + int64_t(dat::headerByte(dat::kNonlinear)));
    in.modulusOption = i2();
    in.yieldCriterion = i2();
    in.iterationLimit = i2();
    in.tolerance = i2();
    in.leve = i2();
    in.ibf = i2();
    in.nopen = i2();
    in.mincs = i2();
    in.ninfe = i2();
    i2(); // NJOIN, NBOLT, NBEAM: the step record's copies are the ones used
    i2();
    i2();
    in.njoin = step.njoin();
    in.nbolt = step.nbolt();
    in.nbeam = step.nbeam();
    m_console.line("LEVE,IBF,NOPEN,MINCS,NINFE,NJOIN,NBOLT,NBEAM=", in.leve, in.ibf, in.nopen,
                   in.mincs, in.ninfe, in.njoin, in.nbolt, in.nbeam);
    in.nstre = step.ntype() == ntype::Axisymmetric ? 4 : 3;
}

// Reads the whole material table first and then checks and completes it. in.extended must already
// hold the controller's answers, and in.yieldCriterion must be the raw input value, so indata
// calls this after readControlValues and the two queries.
void InputReader::readMaterials(const StepRecord &step, SolverModel &model, StepInput &in)
{
    // Materials.
    readData(int64_t(step.dataOffset()) + int64_t(dat::kHeaderBytes));
    model.materials.assign(step.nmater());
    for (int m = 1; m <= step.nmater(); ++m) {
        for (int k = 1; k <= dat::kMaterialValues; ++k)
            model.materials(m).v(k) = r4();
        // The values are read from the file in any case, to keep the stream position right, and
        // are cleared afterwards when the controller does not report them as extended.
        if (!in.extended[1])
            model.materials(m).v(17) = model.materials(m).v(18) = 0.0;
        if (!in.extended[0])
            model.materials(m).v(15) = model.materials(m).v(16) = 0.0;
    }
    const int criterion = in.yieldCriterion;
    for (int m = 1; m <= step.nmater(); ++m) {
        MaterialRecord &mat = model.materials(m);
        // Option 3 takes value 1 from value 12, so the file's own value 1 is not checked. Value 11
        // is positive once its default is in, which leaves value 12 as the one the last test can
        // reject.
        if (in.modulusOption == 3) {
            mat.v(1) = mat.v(12);
            // The defaults are single-precision constants, widened.
            if (mat.v(11) <= 0.0)
                mat.v(11) = static_cast<double>(0.9f);
            if (mat.v(13) <= 0.0)
                mat.v(13) = static_cast<double>(0.6f);
            if (mat.v(14) <= 0.0)
                throw RunEnd(err::NoAtmosphericPressure);
            if (mat.v(11) <= 0.0 || mat.v(12) <= 0.0)
                throw RunEnd(err::BadMaterial);
        } else {
            if (mat.v(1) <= 0.0 || mat.v(2) <= 0.0)
                throw RunEnd(err::BadMaterial);
            if (in.modulusOption != 0 && (mat.v(11) <= 0.0 || mat.v(12) <= 0.0))
                throw RunEnd(err::BadMaterial);
        }
        // The criterion may still be negative here, since indata maps codes below 1 to 0 only
        // later. Through the absolute value, -3 asks for a friction value just as 3 does.
        if ((std::abs(criterion) > 2 || in.modulusOption == 1 || in.modulusOption == 2) &&
            mat.v(6) < 0.0001)
            throw RunEnd(err::ZeroFriction);
        // These two defaults serve the other modulus options: under option 3, values 13 and 14 are
        // already positive at this point.
        if (mat.v(13) <= 0.0)
            mat.v(13) = 4.0;
        if (mat.v(14) <= 0.0)
            mat.v(14) = 2.0;
    }
    // Mode 2 needs criterion 3 and nonzero values 7 and 8 in every material; a single material
    // with either at zero brings the whole step back to mode 1.
    in.residualMode = 1;
    if (criterion == 3) {
        in.residualMode = 2;
        for (int m = 1; m <= step.nmater(); ++m)
            if (model.materials(m).v(7) * model.materials(m).v(8) == 0.0)
                in.residualMode = 1;
    }
}

// Does not seek: the sets follow the last material directly. The counts are the table sizes from
// the step header, not the numbers of elements.
void InputReader::readMemberSets(const StepRecord &step, SolverModel &model)
{
    // Member sets.
    model.bolts.assign(step.maxBolt());
    for (int b = 1; b <= step.maxBolt(); ++b)
        for (int k = 0; k < dat::kWireValues; ++k) {
            const double v = r4();
            if (v <= 0.0)
                throw RunEnd(err::BadBolt);
            model.bolts(b).values[static_cast<std::size_t>(k)] = v;
        }
    // The version decides how many bytes a beam set takes. A wrong answer would shift every later
    // read, from the joint sets to the restraints.
    const bool fiveBeamValues = m_queries.fileVersion() > 5;
    model.beams.assign(step.maxBeam());
    for (int b = 1; b <= step.maxBeam(); ++b) {
        auto &v = model.beams(b).values;
        const int count = fiveBeamValues ? dat::kBeamValues : dat::kBeamValuesOld;
        for (int k = 0; k < count; ++k)
            v[static_cast<std::size_t>(k)] = r4();
        // Older files lack the last two values, so 0.3 is used for the fourth and the third value
        // is repeated as the fifth: a set 200, 2, 3 becomes 200, 2, 3, 0.3, 3.
        if (!fiveBeamValues) {
            v[3] = 0.3;
            v[4] = v[2];
        }
        if (v[0] <= 0.0 || v[1] <= 0.0 || v[2] <= 0.0)
            throw RunEnd(err::BadBeam);
    }
    model.joints.assign(step.maxJoin());
    for (int j = 1; j <= step.maxJoin(); ++j) {
        auto &v = model.joints(j).values;
        for (int k = 0; k < dat::kContactValues; ++k)
            v[static_cast<std::size_t>(k)] = r4();
        if (v[3] < 0.0)
            throw RunEnd(err::BadJoint);
    }
}

// Turns the restraint list into codes per node and direction: 0 free, 1 held at zero, -k moved by
// entry k of the prescribed table. Node 5 with kind 3 and values 0.5 and -0.5 gets -1 and -2 if
// the table was empty. It also releases beam rotations, so the elements must already be loaded and
// validated.
void InputReader::readRestraints(StepRecord &step, SolverModel &model, StepInput &in)
{
    // Restraint items.
    step.w[21] = static_cast<int32_t>(m_data.tell());
    std::vector<double> prescribed;
    std::vector<bool> pinned(static_cast<std::size_t>(step.npoin()) + 1, false);
    for (;;) {
        const int node = i2();
        const int kind = i2();
        // Braces guarantee evaluation from left to right, so the x value is read before the y
        // value. The whole item is consumed before the test for node 0, which leaves the stream
        // behind the terminator.
        const float value[2] = {r4(), r4()};
        if (node == 0)
            break;
        if (node < 1 || node > step.npoin())
            dataFailure("restraint node outside the mesh");
        ++in.restraintCount;
        // A pin holds both directions, as kind 3 does, and leaves a beam's rotation free.
        const bool pin = kind == dat::kCodePinned;
        if (pin)
            pinned[static_cast<std::size_t>(node)] = true;
        // A repeated node overwrites its code, but an entry it had already put in the table stays,
        // so entry numbers given out earlier remain valid.
        for (int dir = 0; dir < 2; ++dir) {
            if (!pin && !(kind & (dir == 0 ? dat::kCodeX : dat::kCodeY)))
                continue;
            if (value[dir] == 0.0f) {
                model.dof(dir + 1, node) = 1;
            } else {
                if (static_cast<int>(prescribed.size()) >= kMaxPrescribed)
                    throw RunEnd(err::TooManyPrescribed);
                prescribed.push_back(value[dir]);
                model.dof(dir + 1, node) = -static_cast<int>(prescribed.size());
            }
        }
    }
    in.nprsv = static_cast<int>(prescribed.size());
    model.prescribed.assign(in.nprsv);
    for (int k = 1; k <= in.nprsv; ++k)
        model.prescribed(k) = prescribed[static_cast<std::size_t>(k - 1)];
    if (in.restraintCount == 0 && in.ninfe == 0)
        throw RunEnd(err::NoRestraint);
    for (int e = 1; e <= model.nelem; ++e) {
        if (model.elements(e).type() != etype::Beam)
            continue;
        // Adds to the header's count instead of replacing it: a header count of 1 and one beam
        // element give 2.
        ++in.nbeam;
        for (int k = 1; k <= 2; ++k) {
            const int n = model.elements(e).node(k);
            // Rotation starts as held. It is released where both translations are free or the node
            // is pinned; a node held or prescribed in just one direction keeps it held.
            if ((model.dof(1, n) == 0 && model.dof(2, n) == 0) ||
                pinned[static_cast<std::size_t>(n)])
                model.dof(3, n) = 0;
        }
    }
}

void InputReader::readFlaggedGroups(const StepRecord &step, StepInput &in)
{
    // Member groups of the step that follows the excavation's reference step.
    if (step.referenceStep() == step.nstep() - 1 || !m_flagged.empty()) {
        int64_t at = skpsec(step.loadOffset()) + int64_t(dat::kViewBlock);
        readData(at);
        const int k = i2();
        // Skips the key-point count and its items: with 14 bytes an item, 3 key points move the
        // offset by 2 + 42 = 44.
        at += 2 + (k > 0 ? int64_t(dat::kKeyPointRecord) * k : 0);
        in.memberGroupOffset = at;
        if (step.referenceStep() == step.nstep() - 1) {
            readData(at);
            const int groups = i2();
            for (int g = 0; g < groups; ++g) {
                const MemberItem item = readMemberItem();
                if (item.marked && (item.kind == dat::kMemberBeam || item.kind == dat::kMemberWire))
                    m_flagged.push_back(item.number);
            }
        }
    }
}

// Runs the readers in file order. Validation comes before the restraints, whose beam loop uses
// element node numbers as indices without checking them again.
StepInput InputReader::indata(StepRecord &step, SolverModel &model)
{
    StepInput in;
    if (step.nelem() < 1)
        throw RunEnd(err::NoElements);
    m_console.line("NTYPE,NELEM,NPOIN", step.ntype(), step.nelem(), step.npoin());
    m_console.line("NMATER,MAX_BOLT,MAX_BEAM,MAX_JOIN", step.nmater(), step.maxBolt(),
                   step.maxBeam(), step.maxJoin());
    readControlValues(step, in);
    if (in.leve < 1)
        throw RunEnd(err::NotOptimised);

    model.nstep = step.nstep();
    model.ntype = step.ntype();
    model.nstre = in.nstre;
    model.njoin = in.njoin;
    model.modulusOption = in.modulusOption;
    // Codes 0, 0, 1 (rotation held) for every node, before the coordinates are read.
    model.resizeNodes(step.npoin());
    rdmsh(step, model);
    in.extended[1] = m_queries.extendedValue(step.nstep(), false);
    in.extended[0] = m_queries.extendedValue(step.nstep(), true);
    readMaterials(step, model, in);
    readMemberSets(step, model);
    // Initial stresses, release ratio, increment factors.
    for (int k = 0; k < 4; ++k)
        in.initialStress[static_cast<std::size_t>(k)] = r4();
    in.releaseRatio = r4();
    // Sized to at least 20, with zeros where nothing is read. The file holds factors only for more
    // than one increment; reading them for a single one would eat into the restraint list.
    in.factors.assign(static_cast<std::size_t>(std::max(in.mincs, 20)), 0.0);
    if (in.mincs > 1)
        for (int k = 0; k < in.mincs; ++k)
            in.factors[static_cast<std::size_t>(k)] = r4();

    // Every element must name existing nodes and property sets before any routine uses them.
    std::string why;
    if (!model.validate(&why))
        throw RunEnd(err::MeshRead, "mesh file: " + why);

    readRestraints(step, model, in);
    if (in.yieldCriterion < 1)
        in.yieldCriterion = 0;
    model.yieldCriterion = in.yieldCriterion;
    // The old word 22 is saved to word 23 before it is overwritten with the position behind the
    // restraint list, so the two lines cannot be swapped.
    step.w[23] = step.w[22];
    step.w[22] = static_cast<int32_t>(m_data.tell());

    readFlaggedGroups(step, in);
    mklink(model, in);
    // Copied after mklink, which drops the groups it did not find in this step.
    in.flaggedGroups = m_flagged;
    return in;
}

// An item has 30 fixed bytes and then 2n + 1 I2 node numbers for n divisions, so n = 1 takes 36
// bytes. All of it must be consumed, or the next item would start in the middle of this one.
InputReader::MemberItem InputReader::readMemberItem()
{
    // Region-use count, condition code, member kind, load kind; member set, reversed flag, member
    // number, type, division count; start and end key point; reference point; node chain.
    int16_t a[4], b[5];
    for (auto &v : a)
        v = i2();
    for (auto &v : b)
        v = i2();
    i2();
    i2();
    r4();
    r4();
    if (b[4] < 0)
        dataFailure("member-group node count");
    // The node chain is skipped as a whole, whatever its length.
    for (int i = 0; i < 2 * b[4] + 1; ++i)
        i2();
    MemberItem item;
    item.kind = a[2];
    item.number = b[2];
    item.marked = a[1] == dat::kCodeMarked;
    item.divisions = b[4];
    return item;
}

// A point load item takes 10 bytes and an edge load item 30. Each is read in full before its node
// is tested, so the returned offset lies behind the second terminator. From offset 4, one load and
// one terminator in each list give 4 + 20 + 60 = 84.
int64_t InputReader::skpsec(int64_t offset)
{
    // The writer ends both lists with all-zero items; an item whose node is 0 ends them whatever
    // its values, as in the load reader, so that both agree on where the model part starts.
    readData(offset);
    for (;;) {
        const int16_t node = i2();
        r4();
        r4();
        if (node == 0)
            break;
    }
    for (;;) {
        const int16_t n1 = i2();
        i2();
        i2();
        for (int k = 0; k < 6; ++k)
            r4();
        if (n1 == 0)
            break;
    }
    return m_data.tell();
}

void InputReader::mklink(SolverModel &model, StepInput &in)
{
    // Every beam and bolt starts with 2, so elements that no group reaches, and steps without a
    // located section, keep that flag.
    for (int e = 1; e <= model.nelem; ++e) {
        const int t = model.elements(e).type();
        if (t == etype::Beam || t == etype::Bolt)
            model.elements(e).word(8) = 2;
    }
    if (in.memberGroupOffset < 0)
        return;
    readData(in.memberGroupOffset);
    const int groups = i2();
    // Lets each flagged entry match one item at most, and later tells which entries were found in
    // this step.
    std::vector<bool> used(m_flagged.size(), false);
    int beamPos = 1;
    int boltPos = 1;
    // Hands out the elements of one type in mesh order and returns 0 when none is left. Beams and
    // bolts have separate cursors, so groups of the two kinds may alternate in the file.
    auto nextOfType = [&](int &pos, int type) {
        while (pos <= model.nelem && model.elements(pos).type() != type)
            ++pos;
        return pos <= model.nelem ? pos++ : 0;
    };
    for (int g = 0; g < groups; ++g) {
        const MemberItem item = readMemberItem();
        const int kind = item.kind;
        if (kind != dat::kMemberBeam && kind != dat::kMemberWire)
            continue;
        int16_t flag = 2;
        for (std::size_t i = 0; i < m_flagged.size(); ++i)
            if (m_flagged[i] == item.number && !used[i]) {
                used[i] = true;
                flag = 1;
                break;
            }
        // Items that are not flagged must take their elements too, or later groups would be given
        // the wrong ones. A beam group of 3 divisions takes 6 elements, a wire group of 3 takes 3.
        const int count = kind == dat::kMemberBeam ? 2 * item.divisions : item.divisions;
        for (int i = 0; i < count; ++i) {
            const int e = kind == dat::kMemberBeam ? nextOfType(beamPos, etype::Beam)
                                                   : nextOfType(boltPos, etype::Bolt);
            if (e == 0)
                break;
            model.elements(e).word(8) = flag;
        }
    }
    // A flagged number with no matching item in this step is forgotten and will not be looked for
    // in later steps.
    std::vector<int> kept;
    for (std::size_t i = 0; i < m_flagged.size(); ++i)
        if (used[i])
            kept.push_back(m_flagged[i]);
    m_flagged.swap(kept);
}

} // namespace kx::solver::io
