#include "model/solver_input/prefout.h"

#include "library/files/mem_file.h"
#include "library/strings/string_table.h"
#include "library/text/string_helpers.h"
#include "model/loads/load_ops.h"
#include "model/resources/model_string_ids.h"
#include "model/solver_input/mesh_records.h"
#include "model/solver_input/record_geometry.h"
#include "platform/formats/solver_input_layout.h"
#include "platform/formats/store_capacities.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <optional>

namespace kx::model {
using namespace Internal;

namespace {

bool hasAnalysisDomain(const ModelData &st)
{
    return st.regionCount != 0 || st.wireSetCount != 0 || st.beamSetCount != 0;
}

// Members of the contact groups name segments: the group records are made from them.
std::string checkGroupMembers(const ModelData &st)
{
    for (int g = 0; g < std::min<int>(st.groupCount, kMaxGroups); ++g)
        for (int k = 0; k < std::clamp<int>(st.GroupCountTable[g], 0, kMaxGroups); ++k) {
            const int sgn = st.GroupMemberTable[std::size_t(g) * kMaxGroups + k];
            if (!segmentIndexOk(st, sgn))
                return withArgs(kx::text(modelstr::MissingGroupMember),
                                {std::to_string(g + 1), std::to_string(sgn)});
        }
    return {};
}

// The table holds line elements only for the members no region uses, at its end; the elements
// of the other members are written from their segments, so one of theirs before that tail would
// be analysed twice. The first such element (0-based), if any.
std::optional<int> lineElementBeforeTheTail(const ModelData &st, int freeLine)
{
    for (int e = 0; e < st.elementCount - freeLine; ++e)
        if (etype::isLine(std::abs(st.elementAt(e, 9))))
            return e;
    return std::nullopt;
}

void writeHeader(Cfile &out, const ModelData &st, const StepShape &shape)
{
    const LineElementCounts &c = shape.counts;
    std::int16_t h[dat::kHeaderValues] = {};
    h[dat::kNType] = st.ProblemType;
    h[dat::kNElem] = std::int16_t(shape.mesh ? c.total : 0);
    h[dat::kNPoin] = std::int16_t(shape.nodeCount);
    h[dat::kStepKind] = st.stepKindBits;
    h[dat::kNMater] = st.materialCount;
    h[dat::kMaxBolt] = shape.wireSets;
    h[dat::kMaxBeam] = shape.beamSets;
    h[dat::kMaxJoin] = shape.contactSets;
    h[dat::kNonlinear] = st.NonlinearModel;
    h[dat::kMaterialModel] = st.MaterialModel;
    h[dat::kMaxIter] = st.MaxIterations;
    h[dat::kNorm] = st.NormPercent;
    h[dat::kLeve] = st.meshGenerated;
    h[dat::kIbf] = st.pairCount;
    h[dat::kNOpen] = std::int16_t(shape.openNodes);
    h[dat::kMIncs] = st.IncrementCount;
    h[dat::kNInfe] = 0;
    h[dat::kNJoin] = std::int16_t(shape.mesh ? c.contact : 0);
    h[dat::kNBolt] = std::int16_t(shape.mesh ? c.wire : 0);
    h[dat::kNBeam] = std::int16_t(shape.mesh ? c.beam : 0);
    out.SetWidth(5);
    for (std::int16_t v : h)
        out << v;
    out << kx::endl;
}

// Materials ten values a line; member sets, the extra values and the release ratio one set a
// line; increment ratios ten a line.
void writeMaterialsAndSets(Cfile &out, const ModelData &st, const StepShape &shape, int version)
{
    out.Scientific().SetFormat(14, 4);
    for (int m = 0; m < st.materialCount; ++m)
        for (int v = 0; v < dat::kMaterialValues; ++v) {
            out << float(st.MaterialTable[std::size_t(m) * kMaterialValues + v]);
            if (v % 10 == 9)
                out << kx::endl;
        }
    out.SetFormat(12, 4);
    auto set = [&](const auto &values, int count) {
        for (int v = 0; v < count; ++v)
            out << float(values[v]);
        out << kx::endl;
    };
    for (int i = 0; i < shape.wireSets; ++i)
        set(st.WireSetTable[i], dat::kWireValues);
    const int beamValues = version >= 6 ? dat::kBeamValues : dat::kBeamValuesOld;
    for (int i = 0; i < shape.beamSets; ++i)
        set(st.BeamSetTable[i], beamValues);
    for (int i = 0; i < shape.contactSets; ++i)
        set(st.ContactSetTable[i], dat::kContactValues);
    for (int v = 0; v < dat::kExtraValues; ++v)
        out << float(st.MaterialExtraTable[v]);
    // The solver takes the release ratio of the step from here: it is the step's T_open.
    out << float(st.T_open) << kx::endl;
    if (st.IncrementCount > 1) {
        out.Fixed().SetFormat(7, 4);
        for (int i = 0; i < st.IncrementCount; ++i) {
            out << float(st.LoadIncrementRatios[i]);
            if (i % 10 == 9 || i + 1 == st.IncrementCount)
                out << kx::endl;
        }
    }
}

void writeGroupTables(Cfile &out, const ModelData &st)
{
    const int g = std::clamp<int>(st.groupCount, 0, kMaxGroups);
    out.SetWidth(5);
    out << std::int16_t(g) << kx::endl;
    for (int i = 0; i < g; ++i)
        out << std::int16_t(st.GroupCountTable[i]);
    out << kx::endl;
    for (int i = 0; i < g; ++i)
        out << std::int16_t(st.GroupValueTable[i]);
    out << kx::endl;
    for (int i = 0; i < g; ++i) {
        for (int k = 0; k < std::clamp<int>(st.GroupCountTable[i], 0, kMaxGroups); ++k)
            out << std::int16_t(st.GroupMemberTable[std::size_t(i) * kMaxGroups + k]);
        out << kx::endl;
    }
}

Bytes contents(CMemfile &f)
{
    const std::uint8_t *p = f.GetBuffer();
    return p ? Bytes(p, p + f.GetLength()) : Bytes{};
}

} // namespace

SolverInputResult checkSolverInput(const ModelData &st, const loads::SolverLoads &split,
                                   const Bytes &m)
{
    auto refuse = [](std::optional<modelstr::Id> id, std::string text) {
        return SolverInputResult::refused(std::move(text), id);
    };
    const int s = st.CurrentStep;
    if (s < 1 || s > msh::kMaxSteps)
        return refuse(std::nullopt,
                      withArgs(kx::text(modelstr::StepNotWritable), {std::to_string(s)}));
    if (s > 1) {
        if (!meshHasRecord(m, msh::stepValueRecord(s)) ||
            meshWord(m, msh::directoryRecord(s), msh::kDirElements) < msh::kFirstDataRecord)
            return refuse(std::nullopt,
                          withArgs(kx::text(modelstr::NoPreviousStep), {std::to_string(s)}));
    }
    if (st.elementCount != 0 && hasAnalysisDomain(st)) {
        LineElementCounts c = countStepElements(st);
        if (c.total > dat::kMaxElements)
            return refuse(modelstr::TooManyElements, kx::text(modelstr::TooManyElements));
        if (c.freeLine > st.elementCount)
            return refuse(std::nullopt, kx::text(modelstr::LineElementMismatch));
        if (const std::optional<int> e = lineElementBeforeTheTail(st, c.freeLine))
            return refuse(std::nullopt, withArgs(kx::text(modelstr::LineElementAmongSolids),
                                                 {std::to_string(s), std::to_string(*e + 1)}));
        if (anyMarked(st) && CollectOpenNodes(st).overflow)
            return refuse(modelstr::ExcavationTooLarge, kx::text(modelstr::ExcavationTooLarge));
        if (!split.refusal.empty())
            return refuse(modelstr::CannotWriteLoads,
                          kx::text(modelstr::CannotWriteLoads) + split.refusal);
        for (int i = 0; i < st.segmentCount; ++i)
            if (st.SegmentTable[i].divisionCount < 0 ||
                st.SegmentTable[i].divisionCount > kMaxDivisions)
                return refuse(std::nullopt, withArgs(kx::text(modelstr::DivisionsOutOfRange),
                                                     {std::to_string(i + 1)}));
        for (const std::string &bad : {checkConditionReferences(st, split), checkGroupMembers(st)})
            if (!bad.empty())
                return refuse(std::nullopt, kx::text(modelstr::CannotWriteInput) + bad);
    }
    if (st.IncrementCount > 1 && int(st.LoadIncrementRatios.size()) < st.IncrementCount)
        return refuse(std::nullopt, kx::text(modelstr::TooFewIncrementRatios));
    return SolverInputResult::success();
}

StepShape shapeOfStep(const ModelData &st)
{
    StepShape shape;
    // Without regions and member sets there is no mesh; the conditions stay in the model.
    const bool domain = hasAnalysisDomain(st);
    shape.counts = countStepElements(st);
    shape.mesh = domain && st.elementCount != 0;
    shape.nodeCount = domain ? st.nodeCount : 0;
    shape.wireSets = std::min<std::int16_t>(st.wireSetCount, kMaxMemberSets);
    shape.beamSets = std::min<std::int16_t>(st.beamSetCount, kMaxMemberSets);
    shape.contactSets = std::min<std::int16_t>(st.contactSetCount, kMaxMemberSets);
    return shape;
}

bool WriteStepInput(Cfile &out, const ModelData &st, const loads::SolverLoads &split,
                    const StepShape &shape, const SolverView &view, int version,
                    std::string &message)
{
    writeHeader(out, st, shape);
    writeMaterialsAndSets(out, st, shape, version);
    if (shape.mesh) {
        out.Fixed();
        WriteRestraintRecords(out, st, nullptr);
        message = checkConditionReferences(st, split);
        if (!message.empty())
            return false;
        WriteLoadRecords(out, st, split, nullptr);
    }
    WriteModelPart(out, st, view, version, shape.mesh);
    if (shape.mesh && shape.counts.contact != 0)
        writeGroupTables(out, st);
    return true;
}

namespace {

// Where the step starts in the two streams, from the mesh image's records of the step.
struct StepStart
{
    int cursor = 0;                             // the step's first mesh record
    std::int32_t valueRecord[msh::kWords] = {}; // the step's value record as it stands
    std::size_t datOffset = 0;                  // the step's offset in the data stream
};

// Step 1 starts the mesh stream anew: its directory and its data offset 0.
void startMeshImage(MeshImage &m, int s)
{
    m.writeOneWord(msh::kHeaderRecord, 0, s);
    if (s == 1) {
        m.writeOneWord(msh::directoryRecord(1), msh::kDirElements, msh::kFirstDataRecord);
        m.writeOneWord(msh::stepValueRecord(1), msh::kValOffset, std::bit_cast<std::int32_t>(0.0f));
    }
}

// The step's start; a refusal when its recorded data offset is no offset or lies past the data.
SolverInputResult readStepStart(const MeshImage &m, int s, std::size_t datSize, StepStart &out)
{
    out.cursor = m.word(msh::directoryRecord(s), msh::kDirElements);
    for (int w = 0; w < msh::kWords; ++w)
        out.valueRecord[w] = m.word(msh::stepValueRecord(s), w);
    const float startF = std::bit_cast<float>(out.valueRecord[msh::kValOffset]);
    if (!(startF >= 0.0f) || startF > float(msh::kMaxExactOffset))
        return SolverInputResult::refused(
            withArgs(kx::text(modelstr::BadStepOffset), {std::to_string(s)}));
    out.datOffset = static_cast<std::size_t>(startF);
    if (out.datOffset > datSize)
        return SolverInputResult::refused(
            withArgs(kx::text(modelstr::StepOffsetOutside), {std::to_string(s)}));
    return SolverInputResult::success();
}

// The step's elements, nodes, groups and open nodes from `cursor` on, which moves past them;
// without a mesh an empty mesh section. Returns the number of group records.
int writeStepMesh(MeshImage &m, int s, const ModelData &st, StepShape &shape, int &cursor)
{
    if (!shape.mesh) {
        for (int w : {msh::kDirNodes, msh::kDirGroups, msh::kDirOpenNodes})
            m.setWord(msh::directoryRecord(s), w, cursor);
        return 0;
    }
    const LineElementCounts &c = shape.counts;
    const OpenNodes open = anyMarked(st) ? CollectOpenNodes(st) : OpenNodes{};
    shape.openNodes = int(open.list.size());
    MeshRecordCursor rw(m, cursor);
    WriteElementAndNodeRecords(rw, m, s, st, markedElements(st, st.elementCount - c.freeLine, open),
                               shape.nodeCount);
    const int groupRecords =
        WriteGroupRecords(rw, m, s, st, st.elementCount - c.contact - c.freeLine);
    WriteOpenNodeRecords(rw, m, s, open.list);
    cursor = rw.record();
    return groupRecords;
}

// The step's data section on its own, laid over the image at the commit, so that a memory file
// never grows step by step behind the megabytes of the earlier steps; `position` is where the
// step ends in the data stream.
SolverInputResult writeStepData(const ModelData &st, const loads::SolverLoads &split,
                                const StepShape &shape, const SolverView &view, int version,
                                std::size_t datStart, Bytes &step, std::size_t &position)
{
    CMemfile dat;
    std::string why;
    if (!WriteStepInput(dat, st, split, shape, view, version, why))
        return SolverInputResult::refused(kx::text(modelstr::CannotWriteInput) + why);
    position = datStart + dat.Tell();
    if (position > msh::kMaxExactOffset)
        return SolverInputResult::refused(
            withArgs(kx::text(modelstr::InputTooLarge), {std::to_string(position)}));
    step = contents(dat);
    return SolverInputResult::success();
}

// The step's value record and directory status, and step s + 1 prepared to start where this one
// ends (never on records of step 1 after the last step).
void writeStepRecords(MeshImage &m, int s, const StepStart &start, const StepShape &shape,
                      int groupRecords, std::size_t position, int cursor, std::int32_t step0,
                      float release)
{
    if (s < msh::kMaxSteps) {
        m.setWord(msh::directoryRecord(s + 1), msh::kDirElements, cursor);
        for (int w = 0; w < msh::kWords; ++w)
            m.setWord(msh::stepValueRecord(s + 1), w, start.valueRecord[w]);
        m.setFloatWord(msh::stepValueRecord(s + 1), msh::kValOffset, float(position));
    }
    m.setFloatWord(msh::stepValueRecord(s), msh::kValElements,
                   float(shape.mesh ? shape.counts.total : 0));
    m.setFloatWord(msh::stepValueRecord(s), msh::kValNodes, float(shape.nodeCount));
    m.setFloatWord(msh::stepValueRecord(s), msh::kValGroups, float(groupRecords));
    m.setFloatWord(msh::stepValueRecord(s), msh::kValStep0, float(step0));
    m.setFloatWord(msh::stepValueRecord(s), msh::kValRelease, release);
    m.setWord(msh::directoryRecord(s), msh::kDirStatus, 0);
}

// The stream images of the written step.
void commitStep(const Bytes &step, std::size_t datStart, std::size_t position, Bytes &datImage,
                Bytes mesh, Bytes &mshImage)
{
    if (datImage.size() < position)
        datImage.resize(position);
    std::copy(step.begin(), step.end(), datImage.begin() + std::ptrdiff_t(datStart));
    mshImage = std::move(mesh);
}

} // namespace

void keepWrittenStep(ModelData &st, const WrittenStep &step)
{
    st.wireSetCount = step.wireSets;
    st.beamSetCount = step.beamSets;
    st.contactSetCount = step.contactSets;
    if (step.dropMesh)
        st.dropMesh();
    st.STEP_0 = step.step0;
    st.meshRecordCursor = step.meshRecordCursor;
}

SolverInputResult WriteSolverInput(const ModelData &st, const loads::SolverLoads &split,
                                   Bytes &datImage, Bytes &mshImage, const SolverView &view,
                                   int version)
{
    const int s = st.CurrentStep;
    SolverInputResult result = checkSolverInput(st, split, mshImage);
    if (!result.ok)
        return result;
    StepShape shape = shapeOfStep(st);
    MeshImage m(s == 1 ? Bytes{} : mshImage);
    startMeshImage(m, s);
    StepStart start;
    if (!(result = readStepStart(m, s, datImage.size(), start)).ok)
        return result;
    int cursor = start.cursor;
    const int groupRecords = writeStepMesh(m, s, st, shape, cursor);
    Bytes step;
    std::size_t position = 0;
    if (!(result = writeStepData(st, split, shape, view, version, start.datOffset, step, position))
             .ok)
        return result;
    const std::int32_t step0 = s == 1 ? 1 : st.STEP_0;
    writeStepRecords(m, s, start, shape, groupRecords, position, cursor, step0, st.T_open);
    commitStep(step, start.datOffset, position, datImage, m.take(), mshImage);
    result = SolverInputResult::success();
    result.step = {shape.wireSets,         shape.beamSets, shape.contactSets,
                   !hasAnalysisDomain(st), step0,          cursor};
    return result;
}

} // namespace kx::model
