/*
 * Maintains the result file of a run, where a directory entry per step holds the record numbers
 * that divide the step's data into sections. TYPOUT starts a step with the element types. OUTPUT
 * in mode 1 completes the stress records and appends the displacements; in mode 2 it appends the
 * strains, sets the step's status in the mesh file and leaves the base for the next step. Mode 2
 * reads the strains that STNOUT has accumulated in the work file, so STNOUT has to run before it.
 * RSTINT copies the leading part of the stress records into the state file. Failures are thrown as
 * RunEnd.
 */
#include "solver/io/result_file.h"

#include "platform/formats/little_endian.h"
#include "platform/formats/solver_input_layout.h"
#include "solver/elements/beam.h"
#include "solver/elements/continuum.h"
#include "solver/elements/element_library.h"
#include "solver/io/result_layout.h"
#include "solver/io/solver_error.h"
#include "solver/protocol/solver_protocol.h"

#include <cmath>
#include <vector>

namespace kx::solver::io {

namespace R = result_layout;
namespace err = protocol::err;

namespace {

// Result records are at most 44 bytes; buffers are that long whatever the file's length.
constexpr std::size_t MaxRecord = 44;
// A step base beyond this is damage, not a result file of this system.
constexpr int32_t MaxRecordNumber = 100000000;

using etype::isContinuum;

// Point coordinates and shape table at stress point ip of a continuum element.
void pointShape(const SolverModel &model, int e, int ip, ElementCoords &xy, ShapeTable &shape,
                double &x, double &y)
{
    // The point index ip counts from 0, unlike the node and element numbers, which count from 1.
    const ElementRecord &rec = model.elements(e);
    const ElementKind &kind = elementKind(rec.type());
    gatherCoords(model, rec, kind.nodes, xy);
    GaussRule rule;
    GAUSPT(kind.shapeCode, rule);
    double det = 0.0;
    SHAPEF(kind.shapeCode, kind.nodes, rule.xi[static_cast<std::size_t>(ip)],
           rule.eta[static_cast<std::size_t>(ip)], xy, det, shape);
    x = 0.0;
    y = 0.0;
    for (int k = 1; k <= kind.nodes; ++k) {
        x += shape(3, k) * xy.x(k);
        y += shape(3, k) * xy.y(k);
    }
}

// Mohr's circle: c is the centre and r the radius, so major is never below minor. For a = 4, b =
// -2 and halfShear = 4, c is 1 and r is 5, which gives 6 and -4.
void principal(double a, double b, double halfShear, double &major, double &minor)
{
    const double c = 0.5 * (a + b);
    const double r = std::sqrt(0.25 * (a - b) * (a - b) + halfShear * halfShear);
    major = c + r;
    minor = c - r;
}

} // namespace

// Number of leading bytes of a result record that RSTINT copies into the state file for one stress
// point.
std::size_t stateBytes(int type)
{
    switch (type) {
    case etype::Bolt:
        return 4;
    case etype::Joint:
        return 12;
    default:
        return 24; // continuum: state, hardening, four stresses; beam: six end displacements
    }
}

int stressPoints(int type)
{
    return elementKind(type).points;
}

// Fills only the first count words of the entry and leaves the others as the caller had them. The
// file's record length must not exceed MaxRecord, because the span over the buffer has that
// length.
bool readResultEntry(RecordFile &rst, int32_t step, ResultEntry &entry, int count)
{
    std::byte rec[MaxRecord] = {};
    if (!rst.read(R::directoryRecord(step), std::span(rec, rst.recordLength())))
        return false;
    for (int i = 0; i < count; ++i)
        entry[static_cast<std::size_t>(i)] = readLeInt32(rec, 4 * static_cast<std::size_t>(i));
    return true;
}

bool writeResultEntry(RecordFile &rst, int32_t step, const ResultEntry &entry, int count)
{
    std::byte rec[4 * R::DirectoryWords];
    for (int i = 0; i < count; ++i)
        writeLeInt32(rec, 4 * static_cast<std::size_t>(i), entry[static_cast<std::size_t>(i)]);
    // Only count words are written. In a record that already exists the words after them keep
    // their contents.
    return rst.write(R::directoryRecord(step), std::span(rec, 4 * static_cast<std::size_t>(count)));
}

void TYPOUT(RecordFile &rst, const StepRecord &step, const SolverModel &model)
{
    const auto fail = [] { throw RunEnd(err::TypoutResult, "TYPOUT"); };
    const int32_t nstep = step.nstep();
    // Step 1 has no predecessor, so its base is set here; a later step finds the base that mode 2
    // of OUTPUT stored for it.
    if (nstep == 1 && !writeResultEntry(rst, 1, {R::Step1Base, 0, 0, 0, 0}, 1))
        fail();
    ResultEntry entry{};
    if (!readResultEntry(rst, nstep, entry, 1))
        fail();
    const int32_t base = entry[0];
    if (base < R::Step1Base || base > MaxRecordNumber)
        fail();
    // The base is the last record before the step's own data. The counter is raised before each
    // write, so the first type record is base + 1.
    int32_t record = base;
    std::byte buf[2 * R::TypesPerRecord] = {};
    int filled = 0;
    for (int e = 1; e <= model.nelem; ++e) {
        writeLeInt16(buf, 2 * static_cast<std::size_t>(filled), int16_t(model.elements(e).type()));
        if (++filled == R::TypesPerRecord) {
            if (!rst.write(++record, buf))
                fail();
            filled = 0;
            // Clearing the buffer leaves zeros after the last type when the final record is only
            // partly filled.
            std::fill(std::begin(buf), std::end(buf), std::byte{0});
        }
    }
    if (filled > 0 && !rst.write(++record, buf))
        fail();
    // The last four words start out equal. With base 100 and two records of types the entry
    // becomes 100, 102, 102, 102, 102, and mode 1 of OUTPUT later moves the last two.
    if (!writeResultEntry(rst, nstep, {base, record, record, record, record}))
        fail();
}

namespace {

// The record buffer of the result file while OUTPUT rewrites a step's records.
struct ResultRecords
{
    RecordFile &rst;
    // Record length of the open file; it must fit into rec.
    std::size_t recl = 0;
    std::byte rec[MaxRecord] = {};

    void read(int32_t r)
    {
        std::fill(std::begin(rec), std::end(rec), std::byte{0});
        if (!rst.read(r, std::span(rec, recl)))
            throw RunEnd(err::OutputResultRead, "OUTPUT record " + std::to_string(r));
    }
    // Writes only the first bytes of the buffer; whatever the record holds beyond them stays in
    // the file.
    void write(int32_t r, std::size_t bytes)
    {
        if (!rst.write(r, std::span<const std::byte>(rec, bytes)))
            throw RunEnd(err::OutputResultWrite, "OUTPUT record " + std::to_string(r));
    }
};

// Mode 1: the beam forces and the continuum points' positions and principal stresses beside
// the stresses the records hold, then the nodes' total displacements.
void outputStresses(ResultRecords &out, int32_t nstep, const SolverModel &model,
                    const Mat1<double> &total, int rstVersion, IterationProgress *progress)
{
    ResultEntry entry{};
    if (!readResultEntry(out.rst, nstep, entry, 3))
        throw RunEnd(err::OutputResultRead, "OUTPUT entry");
    // Word 2 is the record just before the first stress record, and r is raised before each
    // access.
    int32_t r = entry[2];
    for (int e = 1; e <= model.nelem; ++e) {
        // A stop leaves the directory entry untouched, since the entry is written only after this
        // loop. The code 0 sets it apart from the error codes thrown here.
        if (progress && !progress->tick())
            throw RunEnd(0, "stopped by the controller");
        const ElementRecord &el = model.elements(e);
        const int type = el.type();
        if (type == etype::Beam) {
            out.read(++r);
            std::array<double, 6> u{};
            // A beam's record starts with its six end displacements as floats, 24 bytes in all,
            // from which the forces are computed.
            for (std::size_t i = 0; i < 6; ++i)
                u[i] = readLeFloat(out.rec, 4 * i);
            const int n1 = el.node(1), n2 = el.node(2);
            const double x1 = model.coord(1, n1), y1 = model.coord(2, n1);
            const double x2 = model.coord(1, n2), y2 = model.coord(2, n2);
            const BeamForces f =
                BMSTFL(el.reducedInertia(), u, x1, y1, x2, y2, model.beams(el.material()));
            writeLeFloat(out.rec, R::BeamAxial, float(f.axial));
            writeLeFloat(out.rec, R::BeamMoment, float(f.moment));
            // The position given for a beam is the midpoint between its two nodes.
            writeLeFloat(out.rec, R::BeamX, float(0.5 * (x1 + x2)));
            writeLeFloat(out.rec, R::BeamY, float(0.5 * (y1 + y2)));
            std::size_t words = R::BeamWords40;
            // The shear force is stored only if the file version is above 0 and the records are
            // long enough for it; otherwise the shorter form is written.
            if (rstVersion > 0 && out.recl >= 4 * R::BeamWords44) {
                writeLeFloat(out.rec, R::BeamShear, float(f.shear));
                words = R::BeamWords44;
            }
            out.write(r, 4 * words);
        } else if (isContinuum(type)) {
            for (int ip = 0; ip < stressPoints(type); ++ip) {
                // Reading the record first keeps the fields that are not set below, such as the
                // stresses themselves, when it is written back.
                out.read(++r);
                ElementCoords xy;
                ShapeTable shape;
                double x = 0.0, y = 0.0;
                pointShape(model, e, ip, xy, shape, x, y);
                const double sxx = readLeFloat(out.rec, R::ContStress);
                const double syy = readLeFloat(out.rec, R::ContStress + 4);
                const double sxy = readLeFloat(out.rec, R::ContStress + 8);
                double s1 = 0.0, s3 = 0.0;
                // The shear stress goes in whole, whereas the strains in mode 2 pass half of their
                // shear term.
                principal(sxx, syy, sxy, s1, s3);
                writeLeFloat(out.rec, R::ContX, float(x));
                writeLeFloat(out.rec, R::ContY, float(y));
                writeLeFloat(out.rec, R::ContMajor, float(s1));
                writeLeFloat(out.rec, R::ContMinor, float(s3));
                out.write(r, 4 * R::ContinuumWords);
            }
        } else {
            // Nothing is added to the records of the remaining types, but the counter has to pass
            // over them, or the elements that follow would use the wrong records.
            r += stressPoints(type);
        }
    }
    // Word 3 marks the last stress record; the displacements start right after it.
    entry[3] = r;
    if (!writeResultEntry(out.rst, nstep, entry, 4))
        throw RunEnd(err::OutputResultWrite, "OUTPUT entry");
    int filled = 0;
    std::fill(std::begin(out.rec), std::end(out.rec), std::byte{0});
    for (int n = 1; n <= model.npoin; ++n) {
        for (int c = 1; c <= 2; ++c) {
            // The two components of each node follow one another and run on from node to node, so
            // the record size alone decides where a record ends.
            writeLeFloat(out.rec, 4 * static_cast<std::size_t>(filled), float(total(c, n)));
            if (++filled == R::DisplacementsPerRecord) {
                out.write(++r, 4 * R::DisplacementsPerRecord);
                filled = 0;
                std::fill(std::begin(out.rec), std::end(out.rec), std::byte{0});
            }
        }
    }
    // A partly filled last record is written at full length with zeros at its end. If the values
    // fit exactly, no further record is added.
    if (filled > 0)
        out.write(++r, 4 * R::DisplacementsPerRecord);
    // Word 4 marks the last displacement record, which is where mode 2 continues.
    entry[4] = r;
    if (!writeResultEntry(out.rst, nstep, entry))
        throw RunEnd(err::OutputResultWrite, "OUTPUT entry");
}

// Mode 2: the strains of the continuum points from the strain work file; returns the last
// record written.
int32_t outputStrains(ResultRecords &out, int32_t nstep, const SolverModel &model,
                      const Mat1<double> &total, RecordFile &strainFile, ResultEntry &entry)
{
    if (!readResultEntry(out.rst, nstep, entry))
        throw RunEnd(err::OutputResultRead, "OUTPUT entry");
    int32_t r = entry[4];
    // Counts continuum points only, in the same element and point order as STNOUT uses to write
    // the work file. The two loops must stay alike.
    int32_t strainRecord = 0;
    for (int e = 1; e <= model.nelem; ++e) {
        const ElementRecord &el = model.elements(e);
        if (!isContinuum(el.type()))
            continue;
        const MaterialRecord &mat = model.materials(el.material());
        const double epsT = thermalStrain(mat, model.ntype);
        const ElementKind &kind = elementKind(el.type());
        for (int ip = 0; ip < kind.points; ++ip) {
            std::byte srec[R::StrainWorkRecordLength];
            if (!strainFile.read(++strainRecord, srec))
                throw RunEnd(err::OutputStrainRead, "OUTPUT strain record");
            double eps[4];
            for (std::size_t i = 0; i < 4; ++i)
                eps[i] = readLeFloat(srec, 4 * i);
            ElementCoords xy;
            ShapeTable shape;
            double x = 0.0, y = 0.0;
            pointShape(model, e, ip, xy, shape, x, y);
            // The thermal part is taken off the two normal strains; the shear strain has none.
            eps[0] -= epsT;
            eps[1] -= epsT;
            // The fourth strain read from the work file is replaced in every branch. On the axis,
            // x = 0, the quotient ur / x does not exist and the thermal strain is used. Elsewhere
            // ur = 0.002 at x = 4 with epsT = 0.0001 gives 0.0005 - 0.0001 = 0.0004.
            if (model.ntype == ntype::PlaneStrain) {
                eps[3] = 0.0;
            } else if (model.ntype == ntype::PlaneStress) {
                eps[3] = epsT;
            } else if (x == 0.0) {
                eps[3] = epsT;
            } else {
                double ur = 0.0;
                for (int k = 1; k <= kind.nodes; ++k)
                    ur += shape(3, k) * total(1, el.node(k));
                eps[3] = ur / x - epsT;
            }
            double e1 = 0.0, e3 = 0.0;
            // STNOUT builds the third component as the sum of both cross derivatives, so half of
            // it is the shear that belongs in Mohr's circle.
            principal(eps[0], eps[1], 0.5 * eps[2], e1, e3);
            std::fill(std::begin(out.rec), std::end(out.rec), std::byte{0});
            for (std::size_t i = 0; i < 4; ++i)
                writeLeFloat(out.rec, R::StrainComponents + 4 * i, float(eps[i]));
            writeLeFloat(out.rec, R::StrainX, float(x));
            writeLeFloat(out.rec, R::StrainY, float(y));
            writeLeFloat(out.rec, R::StrainMajor, float(e1));
            writeLeFloat(out.rec, R::StrainMinor, float(e3));
            out.write(++r, 4 * R::StrainWords);
        }
    }
    return r;
}

// The step's status in the mesh directory, and the next step's base in the result file.
void markStepDone(ResultRecords &out, int32_t nstep, int nchek, int rstVersion, int32_t r,
                  const ResultEntry &entry, RecordFile &mesh, Console &console)
{
    std::byte mrec[msh::kRecordSize];
    const int32_t directory = msh::recordFromOne(msh::directoryRecord(nstep));
    if (!mesh.read(directory, mrec))
        throw RunEnd(err::OutputMeshRead, "OUTPUT mesh directory");
    // A non-zero nchek decides the status whatever the version; the version only selects between
    // the two converged values.
    const int32_t status = nchek != 0       ? R::StatusNotConverged
                           : rstVersion > 0 ? R::StatusConverged44
                                            : R::StatusConverged40;
    const auto word = [&](int w) { return readLeInt32(mrec, msh::wordOffset(w)); };
    console.line("NCHEK, NSTEP, I1, I2, I3, I4, J1", nchek, nstep, word(msh::kDirElements),
                 word(msh::kDirNodes), word(msh::kDirGroups), word(msh::kDirOpenNodes), status);
    // Only the status word changes; the rest of the directory record goes back as it was read.
    writeLeInt32(mrec, msh::wordOffset(msh::kDirStatus), status);
    if (!mesh.write(directory, mrec) || !mesh.flush())
        throw RunEnd(err::OutputMeshWrite, "OUTPUT mesh directory");
    // The last strain record becomes the next step's base, from which TYPOUT goes on: with r = 250
    // that step's types begin at record 251. Only that one word of the next entry is written.
    if (!writeResultEntry(out.rst, nstep, entry) ||
        !writeResultEntry(out.rst, nstep + 1, {r, 0, 0, 0, 0}, 1) || !out.rst.flush())
        throw RunEnd(err::OutputResultWrite, "OUTPUT next base");
}

} // namespace

// Mode 1 has to come before mode 2 for a step, because the strains are appended after the
// displacement section that mode 1 closes. Any mode other than 1 is handled as mode 2, where
// progress is not used.
void OUTPUT(int mode, const StepRecord &step, int nchek, const SolverModel &model,
            const Mat1<double> &total, int rstVersion, OutputFiles files, Console &console,
            IterationProgress *progress)
{
    ResultRecords out{files.result, static_cast<std::size_t>(files.result.recordLength())};
    const int32_t nstep = step.nstep();
    if (mode == 1) {
        outputStresses(out, nstep, model, total, rstVersion, progress);
        return;
    }
    ResultEntry entry{};
    const int32_t r = outputStrains(out, nstep, model, total, files.strain, entry);
    markStepDone(out, nstep, nchek, rstVersion, r, entry, files.mesh, console);
}

// Sets up the state file from the step's stress records. Both files are walked in element and
// point order, but the state records are numbered from 1 for the whole mesh, while the result
// records start after word 2 of the entry.
void RSTINT(RecordFile &rst, RecordFile &state, const StepRecord &step, const SolverModel &model,
            Console &console)
{
    console.line("_/_/ Enter RSTINT. _/_/");
    ResultEntry entry{};
    if (!readResultEntry(rst, step.nstep(), entry, 3))
        throw RunEnd(err::RstintResultRead, "RSTINT entry");
    int32_t r = entry[2];
    int32_t s = 0;
    std::byte rec[MaxRecord];
    for (int e = 1; e <= model.nelem; ++e) {
        const int type = model.elements(e).type();
        for (int ip = 0; ip < stressPoints(type); ++ip) {
            if (!rst.read(++r, std::span(rec, static_cast<std::size_t>(rst.recordLength()))))
                throw RunEnd(err::RstintResultRead, "RSTINT record " + std::to_string(r));
            // Only the leading state bytes are passed on, 4 for a bolt, 12 for a joint and 24
            // otherwise, although the result record is read in full.
            if (!state.write(++s, std::span<const std::byte>(rec, stateBytes(type))))
                throw RunEnd(err::RstintStateWrite, "RSTINT state " + std::to_string(s));
        }
    }
}

// Adds the strains of one displacement increment to the work file, one record per continuum point.
// With readFlag at 0 or below the sums start from zero and replace what the file held.
void STNOUT(RecordFile &strain, int readFlag, const Mat1<double> &increment,
            const SolverModel &model)
{
    int32_t record = 0;
    for (int e = 1; e <= model.nelem; ++e) {
        const ElementRecord &el = model.elements(e);
        if (!isContinuum(el.type()))
            continue;
        const ElementKind &kind = elementKind(el.type());
        for (int ip = 0; ip < kind.points; ++ip) {
            ++record;
            std::byte rec[R::StrainWorkRecordLength] = {};
            double eps[4] = {0.0, 0.0, 0.0, 0.0};
            if (readFlag > 0) {
                if (!strain.read(record, rec))
                    throw RunEnd(err::StnoutFile, "STNOUT read " + std::to_string(record));
                for (std::size_t i = 0; i < 4; ++i)
                    eps[i] = readLeFloat(rec, 4 * i);
            }
            ElementCoords xy;
            ShapeTable shape;
            double x = 0.0, y = 0.0;
            pointShape(model, e, ip, xy, shape, x, y);
            double d[4] = {0.0, 0.0, 0.0, 0.0};
            for (int k = 1; k <= kind.nodes; ++k) {
                const double du = increment(1, el.node(k));
                const double dv = increment(2, el.node(k));
                // Rows 1 and 2 of the shape table are the x and y derivatives. The third term is
                // therefore the full shear du/dy + dv/dx, and the fourth is so far only the
                // displacement in x at the point.
                d[0] += shape(1, k) * du;
                d[1] += shape(2, k) * dv;
                d[2] += shape(2, k) * du + shape(1, k) * dv;
                d[3] += shape(3, k) * du;
            }
            // The hoop strain is the radial displacement over the radius: 0.003 at x = 1.5 gives
            // 0.002. It is zero on the axis and in plane problems.
            d[3] = model.ntype == ntype::Axisymmetric && x != 0.0 ? d[3] / x : 0.0;
            // Components beyond nstre get no increment and keep the value read before.
            for (int c = 0; c < model.nstre && c < 4; ++c)
                eps[c] += d[c];
            if (model.ntype == ntype::PlaneStrain)
                eps[3] = 0.0;
            // The sum is formed in double precision but stored as float, so each accumulated
            // increment is rounded.
            for (std::size_t i = 0; i < 4; ++i)
                writeLeFloat(rec, 4 * i, float(eps[i]));
            if (!strain.write(record, std::span<const std::byte>(rec, 16)))
                throw RunEnd(err::StnoutFile, "STNOUT write " + std::to_string(record));
        }
    }
}

} // namespace kx::solver::io
