/*
 * Brings the results of earlier steps into the current step, in two passes over the shared
 * StepState. The first pass matches nodes and elements with those of the step before through the
 * element groups, then copies displacements, stresses and strains across; each block it writes
 * starts where the step's result directory entry says the last one ended. The second pass follows
 * the groups back to a reference step, writes that step's stresses to the excavation file and
 * reads them back to add loads at the boundary nodes. Nodes, elements, groups and records count
 * from 1, so most tables leave slot 0 unused. A failure throws RunEnd with a code for the stage
 * that met it.
 */
#include "solver/run/step_carry.h"

#include "platform/formats/little_endian.h"
#include "platform/formats/solver_input_layout.h"
#include "solver/elements/beam.h"
#include "solver/elements/bolt.h"
#include "solver/elements/continuum.h"
#include "solver/excavation/excavation_load.h"
#include "solver/io/result_file.h"
#include "solver/io/result_layout.h"
#include "solver/io/solver_error.h"
#include "solver/protocol/solver_protocol.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

namespace kx::solver::carry {

namespace perr = protocol::err;
namespace R = io::result_layout;

namespace {

// Size of the buffers given to readRecord. The read is sized by the file's recordLength(), not by
// the buffer, so a file read that way must not have records longer than this.
constexpr int kMaxRecordBytes = 44;

// A count or number stored as a 4-byte float; non-finite or absurd values are refused.
int storedInteger(float v, int16_t code, const char *what)
{
    // The test has to come before the cast, because converting a NaN or a float beyond the int
    // range is undefined. Up to 1.0e7 a float also still holds whole numbers exactly.
    if (!std::isfinite(v) || std::fabs(v) > 1.0e7f)
        throw RunEnd(code, std::string(what) + " is not a number");
    // The cast drops the fraction towards zero, so 2.9 becomes 2 and -0.5 becomes 0. Negative
    // values pass, and callers that cannot use them must refuse them.
    return static_cast<int>(v);
}

using etype::isContinuum;
using io::stressPoints;

// Record before the first stress-point record of every element of a block starting after `base`.
std::vector<int32_t> blockPositions(const std::vector<int> &types, int32_t base, bool continuumOnly)
{
    // Point ip (from 0) of element e is at record first[e] + ip + 1. With base 10 and elements of
    // 4, 2 and 4 points the positions are 10, 14 and 16. If only continuum elements count and the
    // second is not one, they are 10, 14 and 14: the second has a position but no records of its
    // own.
    std::vector<int32_t> first(types.size(), 0);
    int32_t r = base;
    for (std::size_t e = 1; e < types.size(); ++e) {
        first[e] = r;
        if (!continuumOnly || isContinuum(types[e]))
            r += stressPoints(types[e]);
    }
    return first;
}

// Gives the model's types in the layout of readElementTypes, with slot 0 unused, so that
// elementPredecessors can compare the two tables directly.
std::vector<int> modelTypes(const SolverModel &model)
{
    std::vector<int> types(static_cast<std::size_t>(model.nelem) + 1, 0);
    for (int e = 1; e <= model.nelem; ++e)
        types[static_cast<std::size_t>(e)] = model.elements(e).type();
    return types;
}

io::ResultEntry readEntry(io::RecordFile &rst, int32_t step, int16_t code)
{
    io::ResultEntry entry{};
    if (!io::readResultEntry(rst, step, entry))
        throw RunEnd(code, "result directory of step " + std::to_string(step));
    return entry;
}

void readRecord(io::RecordFile &file, int32_t record, std::byte *buf, int16_t code,
                const char *what)
{
    // The whole buffer is cleared, not just the record's length, so that bytes past a shorter
    // record read as zero and not as leftovers of the record before.
    std::fill(buf, buf + kMaxRecordBytes, std::byte{0});
    if (!file.read(record, std::span(buf, static_cast<std::size_t>(file.recordLength()))))
        throw RunEnd(code, std::string(what) + " record " + std::to_string(record));
}

void writeRecord(io::RecordFile &file, int32_t record, const std::byte *buf, std::size_t bytes,
                 int16_t code, const char *what)
{
    if (!file.write(record, std::span(buf, bytes)))
        throw RunEnd(code, std::string(what) + " record " + std::to_string(record));
}

// Node map (INDOUT): the first group, element and node position that reaches a node gives it
// the number it had in the previous step. Groups that name a previous group beyond the previous
// step's groups are new for the whole step: their mesh record says so from now on.
std::vector<int> buildNodeMap(StepState &s, const MeshStep &now, std::vector<ElementGroup> &groups,
                              const MeshStep &before, const std::vector<ElementGroup> &previous)
{
    io::RecordFile &mesh = s.files->mesh;
    std::vector<int> map(static_cast<std::size_t>(s.model.npoin) + 1, 0);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        ElementGroup &group = groups[g];
        // If the previous step has 3 groups, a group that names group 5 is taken as new. Indexing
        // `previous` with such a number would run past its end.
        if (group.previous > before.groups) {
            std::byte rec[msh::kRecordSize] = {};
            const int32_t r = now.groupBase + static_cast<int32_t>(g) + 1;
            if (!mesh.read(r, rec))
                throw RunEnd(perr::IndoutMeshRead, "group record");
            // Only this word changes. The record was read in full first, so its other values go
            // back as they were.
            writeLeFloat(rec, msh::wordOffset(msh::kGroupPrevious), 0.0f);
            if (!mesh.write(r, rec))
                throw RunEnd(perr::IndoutMeshWrite, "group record");
            // The copy in memory must change too: carryIntoStep hands the same groups to
            // elementPredecessors afterwards.
            group.previous = 0;
            continue;
        }
        // Negative numbers stop here as well as 0. A joint group with a negative previous group
        // therefore adds nothing to the node map, although elementPredecessors still follows it
        // for stresses and strains.
        if (group.previous <= 0)
            continue;
        const ElementGroup &old = previous[static_cast<std::size_t>(group.previous - 1)];
        for (int e = group.first; e <= group.last; ++e) {
            // Elements match by their place in the group: if this group starts at 11 and the old
            // one at 5, element 13 continues element 7.
            const int was = old.first + (e - group.first);
            if (e < 1 || e > s.model.nelem || was < 1 || was > before.nelem)
                throw RunEnd(perr::IndoutMeshRead, "group element outside the mesh");
            std::byte rec[msh::kRecordSize] = {};
            if (!mesh.read(before.elementBase + was, rec))
                throw RunEnd(perr::IndoutMeshRead, "previous element record");
            const ElementRecord &el = s.model.elements(e);
            // The cap keeps the loop within the node numbers that a mesh element record holds,
            // even for a kind with more nodes.
            const int nodes = std::min(elementKind(el.type()).nodes, msh::kElementNodes);
            for (int i = 1; i <= nodes; ++i) {
                const int n = el.node(i);
                // The sign is dropped because a negative first node marks a placed element; its
                // size is still the node number.
                const int p = std::abs(readLeInt16(rec, msh::valueOffset(i - 1)));
                // The test for 0 makes the first match win when elements share a node. Nodes that
                // no continued group reaches stay 0, which means no predecessor.
                if (n >= 1 && n <= s.model.npoin && map[static_cast<std::size_t>(n)] == 0)
                    map[static_cast<std::size_t>(n)] = p;
            }
        }
    }
    return map;
}

void writeNodeMap(StepState &s, const std::vector<int> &map)
{
    io::RecordFile &rst = s.files->result;
    io::ResultEntry entry{};
    if (!io::readResultEntry(rst, s.step.nstep(), entry))
        throw RunEnd(perr::IndoutResultRead, "node map entry");
    // The entry holds the last record of each block, so the node map starts one record after the
    // element types.
    int32_t record = entry[R::DirEndTypes];
    std::byte buf[2 * R::NodeMapPerRecord] = {};
    int filled = 0;
    for (int n = 1; n <= s.model.npoin; ++n) {
        writeLeInt16(buf, 2 * static_cast<std::size_t>(filled),
                     int16_t(map[static_cast<std::size_t>(n)]));
        // A record goes out when it is full or when the last node has been stored. If a record
        // held 20 numbers, 45 nodes would take three records, the last with five numbers and zeros
        // after them.
        if (++filled == R::NodeMapPerRecord || n == s.model.npoin) {
            if (!rst.write(++record, buf))
                throw RunEnd(perr::IndoutResultWrite, "node map");
            filled = 0;
            std::fill(std::begin(buf), std::end(buf), std::byte{0});
        }
    }
    // All three ends get the same record, which makes the stress and displacement blocks empty for
    // now. layOutStresses starts from the node map's end and moves the other two on.
    entry[R::DirEndNodeMap] = record;
    entry[R::DirEndStresses] = record;
    entry[R::DirEndDisplacements] = record;
    if (!io::writeResultEntry(rst, s.step.nstep(), entry))
        throw RunEnd(perr::IndoutResultWrite, "node map entry");
}

// RDPREV: the previous step's totals, as stored in its displacement block, carried through the
// map. A continuous run and one restarted at this step both start from the stored values, so
// their results agree to the byte.
void readPreviousDisplacements(StepState &s, const std::vector<int> &map)
{
    // A second step that releases the first step's stresses starts from zero displacements.
    if (s.step.nstep() == 2 && s.step.releaseFlag() >= 1)
        return;
    io::RecordFile &rst = s.files->result;
    const io::ResultEntry entry = readEntry(rst, s.step.nstep() - 1, perr::MeshRead);
    const int prev = s.previousNpoin;
    Mat1<double> stored;
    // At least one column is allocated, even when the previous step had no nodes.
    stored.assign(2, prev > 0 ? prev : 1);
    std::byte rec[kMaxRecordBytes] = {};
    // Displacements lie between the end of the stress block and their own end, both taken from the
    // previous step's entry.
    int32_t record = entry[R::DirEndStresses];
    int index = 0; // values read so far
    while (index < 2 * prev) {
        // The block is shorter than two values for each previous node, so the run ends here before
        // it reads into whatever follows.
        if (++record > entry[R::DirEndDisplacements])
            throw RunEnd(perr::MeshRead, "previous displacements");
        readRecord(rst, record, rec, perr::MeshRead, "previous displacement");
        // Values alternate between the two components of a node: index 5 is component 2 of node 3.
        // The second condition stops inside the last record when it is only partly used.
        for (int k = 0; k < R::DisplacementsPerRecord && index < 2 * prev; ++k, ++index)
            stored(index % 2 + 1, index / 2 + 1) =
                readLeFloat(rec, 4 * static_cast<std::size_t>(k));
    }
    for (int n = 1; n <= s.model.npoin; ++n) {
        const int p = map[static_cast<std::size_t>(n)];
        // A node without a predecessor keeps the total it already has.
        if (p < 1 || p > prev)
            continue;
        s.total(1, n) = stored(1, p);
        s.total(2, n) = stored(2, p);
    }
}

// STRINT with INOUT: the step's stress block and the state file, one record per stress point in
// element order, copied from the predecessor's records (zero for elements without one).
void layOutStresses(StepState &s, const std::vector<int> &pred, const std::vector<int> &typesBefore)
{
    s.console->line("_/_/ Enter STRINT... _/_/");
    io::RecordFile &rst = s.files->result;
    const io::ResultEntry before = readEntry(rst, s.step.nstep() - 1, perr::CsiResult);
    // Stress records exist for elements of all types, so the positions count every element of the
    // previous step, starting after its node map.
    const std::vector<int32_t> old = blockPositions(typesBefore, before[R::DirEndNodeMap], false);
    io::ResultEntry entry = readEntry(rst, s.step.nstep(), perr::StrintResult);
    int32_t running = entry[R::DirEndNodeMap];
    int32_t state = 0;
    const std::size_t recl = static_cast<std::size_t>(rst.recordLength());
    const std::size_t stateLength = static_cast<std::size_t>(s.files->state.recordLength());
    std::byte in[kMaxRecordBytes], out[kMaxRecordBytes];
    for (int e = 1; e <= s.model.nelem; ++e) {
        const int type = s.model.elements(e).type();
        const int p = pred[static_cast<std::size_t>(e)];
        for (int ip = 0; ip < stressPoints(type); ++ip) {
            std::fill(std::begin(out), std::end(out), std::byte{0});
            if (p > 0) {
                readRecord(rst, old[static_cast<std::size_t>(p)] + ip + 1, in, perr::InoutResult,
                           "previous stress");
                // Only the state bytes of this type are carried; the rest of the record stays zero
                // from the fill above.
                std::copy(in, in + io::stateBytes(type), out);
            }
            writeRecord(rst, ++running, out, recl, perr::InoutResult, "stress");
            // The same bytes go to both files, but the state file counts from record 1 while the
            // result file goes on from the node map. If the map ends at record 200, a first
            // element of 4 points fills result records 201 to 204 and state records 1 to 4. The
            // length is cut to the shorter of the two records.
            writeRecord(s.files->state, ++state, out, std::min(stateLength, recl), perr::InoutState,
                        "state");
        }
    }
    // Both ends move to the last stress record, so the step's displacement block is still empty
    // but now starts after the stresses.
    entry[R::DirEndStresses] = running;
    entry[R::DirEndDisplacements] = running;
    if (!io::writeResultEntry(rst, s.step.nstep(), entry) || !rst.flush())
        throw RunEnd(perr::StrintResult, "stress block entry");
}

// STNINT: the strain work file from the previous step's strain block (continuum points only).
void layOutStrains(StepState &s, const std::vector<int> &pred, const std::vector<int> &typesBefore)
{
    s.console->line("_/_/ Enter STNINT... _/_/");
    io::RecordFile &rst = s.files->result;
    const io::ResultEntry before = readEntry(rst, s.step.nstep() - 1, perr::InoutResult);
    // The strain block follows the displacements and has records for continuum points only, hence
    // the other base and the `true`.
    const std::vector<int32_t> old =
        blockPositions(typesBefore, before[R::DirEndDisplacements], true);
    int32_t counter = 0;
    std::byte in[kMaxRecordBytes], out[16];
    for (int e = 1; e <= s.model.nelem; ++e) {
        const int type = s.model.elements(e).type();
        // Skipping other types here matches how the old positions were counted. A continuum
        // element's predecessor has the same type, as elementPredecessors checked, so it has
        // strain records and as many points.
        if (!isContinuum(type))
            continue;
        const int p = pred[static_cast<std::size_t>(e)];
        for (int ip = 0; ip < stressPoints(type); ++ip) {
            std::fill(std::begin(out), std::end(out), std::byte{0});
            if (p > 0) {
                readRecord(rst, old[static_cast<std::size_t>(p)] + ip + 1, in, perr::InoutResult,
                           "previous strain");
                std::copy(in, in + sizeof out, out);
            }
            writeRecord(s.files->strain, ++counter, out, sizeof out, perr::StnoutFile, "strain");
        }
    }
}

// Everything the predecessors of a step need from the mesh file.
struct StepMesh
{
    MeshStep step;
    std::vector<ElementGroup> groups;
    // Indexed by element number with slot 0 unused, unlike `groups`, where group 1 is at index 0.
    std::vector<int> types;
};

StepMesh readStepMesh(io::RecordFile &mesh, int32_t step, int16_t code)
{
    StepMesh m;
    m.step = readMeshStep(mesh, step, code);
    m.groups = readGroups(mesh, m.step, code);
    m.types = readElementTypes(mesh, m.step, code);
    return m;
}

// The element of step `reference` that every element of the current step continues (0: none),
// following the groups step by step; `referenceTypes` receives the reference step's types.
std::vector<int> referenceElements(StepState &s, int32_t reference,
                                   std::vector<int> &referenceTypes)
{
    const int32_t nstep = s.step.nstep();
    // The chain starts with every element standing for itself and is moved back one step in each
    // round below.
    std::vector<int> chain(static_cast<std::size_t>(s.model.nelem) + 1);
    for (int e = 1; e <= s.model.nelem; ++e)
        chain[static_cast<std::size_t>(e)] = e;
    StepMesh later = readStepMesh(s.files->mesh, nstep, perr::CiofsRead);
    // For step 5 and reference 3 there are two rounds, 5 to 4 and 4 to 3. If element 9 continues 6
    // and that one continues 2, its entry goes from 9 to 6 to 2.
    for (int32_t k = nstep; k > reference; --k) {
        StepMesh earlier = readStepMesh(s.files->mesh, k - 1, perr::CiofsRead);
        const std::vector<int> pred = elementPredecessors(later.groups, later.types, earlier.groups,
                                                          earlier.types, perr::CiofsRead);
        // Once an element has no predecessor its entry stays 0, even if the reference step has an
        // element of the same number.
        for (int &c : chain)
            c = c > 0 ? pred[static_cast<std::size_t>(c)] : 0;
        // The earlier step becomes the later one of the next round, so each step is read once.
        // After the loop `later` is the reference step, whose types the caller needs to find its
        // records.
        later = std::move(earlier);
    }
    chain[0] = 0;
    referenceTypes = std::move(later.types);
    return chain;
}

// CIOFS: the excavation file of the step, one 24-byte record per stress point of every element
// in element order, holding what its element in the reference step had at the end of that step.
// Returns the record before every element's first record.
std::vector<int32_t> buildExcavationFile(StepState &s, int32_t reference)
{
    s.console->line("_/_/ Creating IniOpenFile... _/_/");
    std::vector<int> refTypes;
    const std::vector<int> ref = referenceElements(s, reference, refTypes);
    io::RecordFile &rst = s.files->result;
    const io::ResultEntry refEntry = readEntry(rst, reference, perr::WiofRead);
    const std::vector<int32_t> old = blockPositions(refTypes, refEntry[R::DirEndNodeMap], false);
    std::vector<int32_t> first(static_cast<std::size_t>(s.model.nelem) + 1, 0);
    int32_t counter = 0;
    std::byte in[kMaxRecordBytes], out[R::ExcavationRecordLength];
    for (int e = 1; e <= s.model.nelem; ++e) {
        const int type = s.model.elements(e).type();
        const int p = ref[static_cast<std::size_t>(e)];
        // Stored before the element's points are counted, so it is the record before its first
        // one. Elements without a reference element get a position and zero records too.
        first[static_cast<std::size_t>(e)] = counter;
        for (int ip = 0; ip < stressPoints(type); ++ip) {
            std::fill(std::begin(out), std::end(out), std::byte{0});
            if (p > 0) {
                readRecord(rst, old[static_cast<std::size_t>(p)] + ip + 1, in, perr::WiofRead,
                           "reference stress");
                // Continuum records keep their stresses only; the others as they are carried.
                const std::size_t from = isContinuum(type) ? R::ContStress : 0;
                // The 16 bytes are the four 4-byte stresses that addContinuumLoads picks up from
                // the start of the record. For other types the state bytes must fit into one
                // excavation record, because `out` is no longer than that.
                const std::size_t bytes = isContinuum(type) ? 16 : io::stateBytes(type);
                std::copy(in + from, in + from + bytes, out);
            }
            writeRecord(s.files->excavation, ++counter, out, sizeof out, perr::WiofWrite,
                        "excavation");
        }
    }
    return first;
}

} // namespace

MeshStep readMeshStep(io::RecordFile &mesh, int32_t step, int16_t code)
{
    std::byte dir[msh::kRecordSize] = {}, values[msh::kRecordSize] = {};
    // The range test comes first, so no record number is worked out from a step outside the
    // directory.
    if (step < 1 || step > msh::kMaxSteps ||
        !mesh.read(msh::recordFromOne(msh::directoryRecord(step)), dir) ||
        !mesh.read(msh::recordFromOne(msh::stepValueRecord(step)), values))
        throw RunEnd(code, "mesh records of step " + std::to_string(step));
    MeshStep m;
    // Each base is the record before the first of its kind: element e is at elementBase + e and
    // group g at groupBase + g.
    m.elementBase = readLeInt32(dir, msh::wordOffset(msh::kDirElements));
    m.groupBase = readLeInt32(dir, msh::wordOffset(msh::kDirGroups));
    m.openBase = readLeInt32(dir, msh::wordOffset(msh::kDirOpenNodes));
    m.nelem = storedInteger(readLeFloat(values, msh::wordOffset(msh::kValElements)), code,
                            "element count");
    m.groups =
        storedInteger(readLeFloat(values, msh::wordOffset(msh::kValGroups)), code, "group count");
    // storedInteger lets negative numbers through. They must stop here, because a count of -1 cast
    // to std::size_t would ask for an enormous table.
    if (m.nelem < 0 || m.groups < 0)
        throw RunEnd(code, "negative count in the mesh records of step " + std::to_string(step));
    return m;
}

std::vector<ElementGroup> readGroups(io::RecordFile &mesh, const MeshStep &m, int16_t code)
{
    std::vector<ElementGroup> groups(static_cast<std::size_t>(m.groups));
    for (int g = 0; g < m.groups; ++g) {
        std::byte rec[msh::kRecordSize] = {};
        if (!mesh.read(m.groupBase + g + 1, rec))
            throw RunEnd(code, "group record " + std::to_string(g + 1));
        const auto word = [&](int w) { return readLeFloat(rec, msh::wordOffset(w)); };
        ElementGroup &group = groups[static_cast<std::size_t>(g)];
        // The sign is kept, since elementPredecessors reads a negative number differently for
        // joint groups. The element range is not compared with the mesh here; the functions that
        // walk the group do that.
        group.previous = storedInteger(word(msh::kGroupPrevious), code, "previous group");
        group.first = storedInteger(word(msh::kGroupFirst), code, "first element of a group");
        group.last = storedInteger(word(msh::kGroupLast), code, "last element of a group");
        group.kind = storedInteger(word(msh::kGroupKind), code, "group kind");
    }
    return groups;
}

std::vector<int> readElementTypes(io::RecordFile &mesh, const MeshStep &m, int16_t code)
{
    std::vector<int> types(static_cast<std::size_t>(m.nelem) + 1, 0);
    for (int e = 1; e <= m.nelem; ++e) {
        std::byte rec[msh::kRecordSize] = {};
        if (!mesh.read(m.elementBase + e, rec))
            throw RunEnd(code, "element record " + std::to_string(e));
        // A type may be stored with a minus sign, which is dropped here, so the tables hold
        // positive types only.
        const int type =
            std::abs(static_cast<int>(readLeInt16(rec, msh::valueOffset(msh::kElementType))));
        // Beam is the highest type number accepted, so a new type numbered above it would be
        // refused until this bound moves.
        if (type < 1 || type > etype::Beam)
            throw RunEnd(code, "element " + std::to_string(e) + " has no valid type");
        types[static_cast<std::size_t>(e)] = type;
    }
    return types;
}

// Gives each element the one at the same place in the group its own group continues, or 0 if there
// is none. The result has one slot per current element and slot 0 unused. It uses only its
// arguments, so it works for any pair of neighbouring steps, as referenceElements needs.
std::vector<int> elementPredecessors(const std::vector<ElementGroup> &now,
                                     const std::vector<int> &typesNow,
                                     const std::vector<ElementGroup> &before,
                                     const std::vector<int> &typesBefore, int16_t code)
{
    const int nelem = static_cast<int>(typesNow.size()) - 1;
    const int previous = static_cast<int>(typesBefore.size()) - 1;
    std::vector<int> pred(typesNow.size(), 0);
    for (const ElementGroup &group : now) {
        // For joint groups a negative number still names the group to continue; for other kinds it
        // counts as none.
        const int q = group.kind == JointGroup ? std::abs(group.previous) : group.previous;
        if (q <= 0 || q > static_cast<int>(before.size()))
            continue;
        const ElementGroup &old = before[static_cast<std::size_t>(q - 1)];
        for (int e = group.first; e <= group.last; ++e) {
            const int was = old.first + (e - group.first);
            // A group may be shorter than the one it continues but not longer. If 21 to 25
            // continues 8 to 10, elements 21 to 23 match 8 to 10, and element 24 would need 11 and
            // ends the run.
            if (e < 1 || e > nelem || was < old.first || was > old.last || was < 1 ||
                was > previous)
                throw RunEnd(code, "element " + std::to_string(e) + " of a group continues no " +
                                       "element of previous group " + std::to_string(q));
            // Callers copy point by point with the current type's point count and record layout,
            // so a different type would read records of other elements or misread their bytes.
            if (typesNow[static_cast<std::size_t>(e)] != typesBefore[static_cast<std::size_t>(was)])
                throw RunEnd(code, "element " + std::to_string(e) + " continues element " +
                                       std::to_string(was) + " of another type");
            int &p = pred[static_cast<std::size_t>(e)];
            // If groups overlap, the first one that reaches an element decides, as in the node
            // map.
            if (p == 0)
                p = was;
        }
    }
    return pred;
}

// Needs a step from 2 on: for step 1 the read of step 0 is refused by readMeshStep and ends the
// run.
void carryIntoStep(StepState &s)
{
    io::RecordFile &mesh = s.files->mesh;
    const int32_t nstep = s.step.nstep();
    const MeshStep now = readMeshStep(mesh, nstep, perr::IndoutMeshRead);
    const MeshStep before = readMeshStep(mesh, nstep - 1, perr::IndoutMeshRead);
    std::vector<ElementGroup> groups = readGroups(mesh, now, perr::IndoutMeshRead);
    const std::vector<ElementGroup> previous = readGroups(mesh, before, perr::IndoutMeshRead);
    // Must come before elementPredecessors below, because it may clear the previous group of
    // entries in `groups`.
    const std::vector<int> map = buildNodeMap(s, now, groups, before, previous);
    // Sets the end of the node map in the step's entry, which layOutStresses reads as its starting
    // point.
    writeNodeMap(s, map);
    readPreviousDisplacements(s, map);

    const std::vector<int> typesBefore = readElementTypes(mesh, before, perr::CsiMesh);
    const std::vector<int> pred =
        elementPredecessors(groups, modelTypes(s.model), previous, typesBefore, perr::StrintMesh);
    layOutStresses(s, pred, typesBefore);
    layOutStrains(s, pred, typesBefore);
    s.predecessors = pred;
}

namespace {

// The step's boundary-node list, each node also flagged in `flagged`.
std::vector<int> readBoundaryNodes(StepState &s, std::vector<char> &flagged)
{
    const SolverModel &model = s.model;
    const int nopen = s.input.nopen;
    if (nopen < 0)
        throw RunEnd(perr::InlodMesh, "negative boundary-node count");
    const MeshStep now = readMeshStep(s.files->mesh, s.step.nstep(), perr::InlodMesh);
    std::vector<int> boundary;
    std::byte rec[msh::kRecordSize] = {};
    const int perRecord = msh::kOpenNodesPerRecord;
    for (int k = 0; k < nopen; ++k) {
        // A new record is read at every multiple of perRecord. If a record held 20 numbers, k = 25
        // would be value 5 of the list's second record.
        if (k % perRecord == 0 && !s.files->mesh.read(now.openBase + 1 + k / perRecord, rec))
            throw RunEnd(perr::InlodMesh, "boundary-node list");
        const int n = readLeInt16(rec, msh::valueOffset(k % perRecord));
        // Checked before the node is used as an index into `flagged`, which has npoin + 1 slots. A
        // node listed twice stays twice in the list.
        if (n < 1 || n > model.npoin)
            throw RunEnd(perr::InlodMesh,
                         "boundary node " + std::to_string(n) + " outside the mesh");
        boundary.push_back(n);
        flagged[static_cast<std::size_t>(n)] = 1;
    }
    return boundary;
}

// Continuum elements marked for release (negative material) and placed in this step (negative
// first node).
void markReleasedAndPlaced(const SolverModel &model, std::vector<char> &marked,
                           std::vector<int> &placed)
{
    for (int e = 1; e <= model.nelem; ++e) {
        const ElementRecord &el = model.elements(e);
        if (!isContinuum(el.type()))
            continue;
        // Placement is tested first, so an element with both marks only adds its weight. One whose
        // first node is 0 is in neither list.
        if (el.words[0] < 0)
            placed.push_back(e);
        else if (el.words[0] > 0 && el.words[8] < 0)
            marked[static_cast<std::size_t>(e)] = 1;
    }
}

// The excavation records of the reference step, by element and point: the stresses of the
// continuum and the forces of the members there.
class ExcavationRecords
{
public:
    // For a step without a boundary `first` is empty, and at() must then not be called because it
    // indexes without a check. addMemberLoads keeps to this, since no node is flagged in that
    // case.
    ExcavationRecords(StepState &s, std::vector<int32_t> first) : m_s(s), m_first(std::move(first))
    {}

    // The record of point `ip` of element `e`; a failed read ends the run with `code`.
    std::array<double, 6> at(int e, int ip, int16_t code) const
    {
        const int32_t r = m_first[static_cast<std::size_t>(e)] + ip + 1;
        std::byte buf[R::ExcavationRecordLength] = {};
        if (!m_s.files->excavation.read(r, buf))
            throw RunEnd(code, "excavation record " + std::to_string(r));
        std::array<double, 6> v{};
        // Six 4-byte floats make up the 24-byte record. Continuum points fill the first four, and
        // the rest are zero.
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = readLeFloat(buf, 4 * i);
        return v;
    }

private:
    // Held by reference, so the object must not outlive the step's state.
    StepState &m_s;
    std::vector<int32_t> m_first;
};

// The first record of each element in the reference step's excavation file, written for this
// step. Only what touches the boundary releases anything: a step without a boundary (one that
// only places ground) needs neither the reference step nor its excavation file.
std::vector<int32_t> referenceRecords(StepState &s, const std::vector<int> &boundary)
{
    if (boundary.empty())
        return {};
    const int32_t reference = s.step.referenceStep();
    // In step 4, references 1 to 3 are accepted. The step itself has no finished results yet, and
    // a later one cannot be reached by following groups backwards.
    if (reference < 1 || reference >= s.step.nstep())
        throw RunEnd(perr::InlodExcavation,
                     "reference step " + std::to_string(reference) + " is not an earlier step");
    return buildExcavationFile(s, reference);
}

// Continuum elements: those marked (negative material) release at the boundary, those placed
// in this step (negative first node) add their weight.
void addContinuumLoads(StepState &s, const std::vector<int> &boundary,
                       const ExcavationRecords &records, double factor)
{
    const SolverModel &model = s.model;
    std::vector<char> marked(static_cast<std::size_t>(model.nelem) + 1, 0);
    std::vector<int> placed;
    markReleasedAndPlaced(model, marked, placed);
    Mat1<double> release, weight;
    // Called back by excavationRelease, so records are read when it asks for an element. `out` has
    // room for four points of four stresses, which is the most an element passed here may have.
    const ReferenceStresses stresses = [&](int e, std::array<std::array<double, 4>, 4> &out) {
        const int points = stressPoints(model.elements(e).type());
        for (int ip = 0; ip < points; ++ip) {
            const std::array<double, 6> v = records.at(e, ip, perr::InlodExcavation);
            std::copy(v.begin(), v.begin() + 4, out[static_cast<std::size_t>(ip)].begin());
        }
        return points;
    };
    SolverStatus st = excavationRelease(model, marked, boundary, stresses, release);
    // The weight is worked out only if the release succeeded, so the code and detail reported are
    // those of the first failure.
    if (st.ok())
        st = placementWeight(model, placed, weight);
    if (!st.ok())
        throw RunEnd(static_cast<int16_t>(st.code), st.detail);
    addReleaseLoads(model, release, weight, factor, s.load);
}

// The nodal forces a member (beam or bolt) held in the reference step, as loads to release.
std::array<double, 6> memberReleaseForces(const SolverModel &model, int e,
                                          const ExcavationRecords &records)
{
    const ElementRecord &el = model.elements(e);
    const int nodes = el.type() == etype::Beam ? 2 : 3;
    ElementCoords xy;
    gatherCoords(model, el, nodes, xy);
    // Six values serve both kinds: two beam nodes with three values each, or three bolt nodes with
    // two each.
    std::array<double, 6> forces{};
    if (el.type() == etype::Beam) {
        BMFORCE(el.reducedInertia(), records.at(e, 0, perr::InlodExcavation), forces, xy,
                model.beams(el.material()));
    } else {
        // A bolt has its stress as the first value of each of its two points; the other values are
        // not used.
        const std::array<double, 2> stress = {records.at(e, 0, perr::BtforceRead)[0],
                                              records.at(e, 1, perr::BtforceRead)[0]};
        boltStressForces(xy, model.bolts(el.material()), stress, forces);
        // The bolt forces change sign here to become release loads, while those from BMFORCE are
        // used as they come.
        for (double &f : forces)
            f = -f;
    }
    return forces;
}

// Members of the flagged groups that touch the boundary release their forces at its nodes.
void addMemberLoads(StepState &s, const std::vector<char> &flagged,
                    const ExcavationRecords &records, double factor)
{
    const SolverModel &model = s.model;
    for (int e = 1; e <= model.nelem; ++e) {
        const ElementRecord &el = model.elements(e);
        const int type = el.type();
        if ((type != etype::Bolt && type != etype::Beam) || el.memberFlag() != 1)
            continue;
        const int nodes = type == etype::Beam ? 2 : 3;
        bool touches = false;
        for (int k = 1; k <= nodes; ++k)
            touches = touches || flagged[static_cast<std::size_t>(el.node(k))];
        // Leaving before the forces are worked out also avoids reading excavation records, which
        // do not exist when the step has no boundary.
        if (!touches)
            continue;
        const std::array<double, 6> forces = memberReleaseForces(model, e, records);
        const int perNode = type == etype::Beam ? 3 : 2;
        for (int k = 1; k <= nodes; ++k) {
            // A member with one end on the boundary loads that end only; its other nodes get
            // nothing.
            const int n = el.node(k);
            if (!flagged[static_cast<std::size_t>(n)])
                continue;
            for (int f = 1; f <= perNode; ++f) {
                // A number of 0 or less means there is no load entry for this direction at the
                // node, so its force is dropped.
                const int p = model.dof(f, n);
                // Forces lie node by node. The first value of a beam's second node is 3 * 1 + 1 -
                // 1 = 3, and the second value of a bolt's third node is 2 * 2 + 2 - 1 = 5. Adding
                // keeps what other elements already put there.
                if (p > 0)
                    s.load(p) +=
                        forces[static_cast<std::size_t>(perNode * (k - 1) + f - 1)] * factor;
            }
        }
    }
}

} // namespace

void addExcavationLoads(StepState &s)
{
    s.console->line("PKT :::::_/_/ Enter INLOD. _/_/");
    double factor = 0.0;
    // The result is only noted here, because a bad ratio matters only when there is a boundary to
    // release.
    const bool ratioValid = releaseFactor(s.input.releaseRatio, factor);
    std::vector<char> flagged(static_cast<std::size_t>(s.model.npoin) + 1, 0);
    std::vector<int> boundary = readBoundaryNodes(s, flagged);
    // Tested before the first step's list is cleared below, so a negative ratio with a boundary
    // ends the run in step 1 too.
    if (!boundary.empty() && !ratioValid)
        throw RunEnd(perr::Unexpected,
                     "negative release ratio " + std::to_string(s.input.releaseRatio) + " %");
    // The first step has no earlier one whose stresses its boundary could release: the list is
    // read (a damaged one still ends the run) and nothing is released; placed ground still
    // weighs.
    if (s.step.nstep() == 1) {
        // Both have to be cleared. The list decides whether the excavation file is built and the
        // flags decide which members release, so flags left set would make addMemberLoads ask for
        // records that were not written.
        boundary.clear();
        std::fill(flagged.begin(), flagged.end(), 0);
    }
    // Building the records writes the excavation file, so this has to come before the two calls
    // that read from it.
    const ExcavationRecords records(s, referenceRecords(s, boundary));
    addContinuumLoads(s, boundary, records, factor);
    addMemberLoads(s, flagged, records, factor);
}

} // namespace kx::solver::carry
