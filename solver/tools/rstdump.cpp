// rstdump [--full] FILE [MESHFILE]: the steps of a result file as readable text. The mesh file
// of the run, when given, supplies the exact node count of each step and the record length
// (from the step status); without it the record length is found from the first step's entry.
// A damaged file gives a message on standard error and status 1.

#include "platform/files/regular_file.h"
#include "platform/formats/little_endian.h"
#include "platform/formats/solver_input_layout.h"
#include "platform/process/tool_arguments.h"
#include "solver/io/result_file.h"
#include "solver/io/result_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace R = kx::solver::io::result_layout;
using kx::readLeFloat;
using kx::readLeInt16;
using kx::readLeInt32;

// Larger than any result the solver writes at the store's limits.
constexpr std::uint64_t kMaxResultFile = std::uint64_t(4) << 30;

// Raised for anything wrong with an input file. main catches only this type and turns it into the
// message and status 1, so an exception of another type would leave main uncaught.
struct Damaged : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// A result file is read whole; a FIFO or a device under its name is refused, never waited on.
std::vector<std::byte> load(const std::string &path)
{
    using kx::platform::PathKind;
    // The kind of the path is looked at before anything is opened, since opening a pipe that has
    // no writer can block. A missing file passes through here so that the read below reports it
    // with the system's own error text.
    switch (kx::platform::pathKind(path)) {
    case PathKind::Missing:
    case PathKind::Regular:
        break;
    case PathKind::Folder:
        throw Damaged("not a file: a folder");
    case PathKind::Fifo:
        throw Damaged("not a file: a named pipe (FIFO)");
    case PathKind::Socket:
        throw Damaged("not a file: a socket");
    case PathKind::Device:
        throw Damaged("not a file: a device");
    default:
        throw Damaged("not a regular file");
    }
    std::vector<std::uint8_t> raw;
    if (const int error = kx::platform::readRegularFile(path, kMaxResultFile, raw); error != 0)
        throw Damaged("cannot open " + path + ": " + std::strerror(error));
    std::vector<std::byte> b(raw.size());
    // std::byte has no implicit conversion from an integer, so each byte is converted explicitly
    // for the little-endian readers.
    std::transform(raw.begin(), raw.end(), b.begin(), [](std::uint8_t c) { return std::byte(c); });
    return b;
}

// Fixed-length records numbered from 1, every access checked against the file's end.
class Records
{
public:
    // Keeps a reference, not a copy: the byte vector must outlive this object. The length must not
    // be zero, because count() divides by it.
    Records(const std::vector<std::byte> &bytes, int length) : m_bytes(bytes), m_length(length) {}
    int length() const { return m_length; }
    // Counts whole records only. With 44-byte records a file of 100 bytes counts 2, although at()
    // still admits fields that lie inside the 12 bytes left over.
    long long count() const { return static_cast<long long>(m_bytes.size()) / m_length; }
    // Gives the byte position of a field, or throws when the field does not lie wholly inside the
    // file. Record 3, offset 8 at length 44 is byte 96. The arithmetic is done in long long so
    // that a large record number from a damaged directory cannot wrap around and pass the test.
    // The offset is not compared with the record length, so callers must keep it inside the
    // record.
    std::size_t at(long long record, int offset, int width) const
    {
        const long long pos = (record - 1) * m_length + offset;
        if (record < 1 || pos + width > static_cast<long long>(m_bytes.size()))
            throw Damaged("record " + std::to_string(record) + " lies beyond the end of the file");
        return static_cast<std::size_t>(pos);
    }
    int32_t i4(long long r, int off) const { return readLeInt32(m_bytes, at(r, off, 4)); }
    int16_t i2(long long r, int off) const { return readLeInt16(m_bytes, at(r, off, 2)); }
    float r4(long long r, int off) const { return readLeFloat(m_bytes, at(r, off, 4)); }

private:
    const std::vector<std::byte> &m_bytes;
    int m_length;
};

// What the mesh file says about step n: its status and its node count.
struct MeshStep
{
    // Any value other than the two converged ones leaves the record length to be found from the
    // result file.
    int32_t status = 0;
    // Zero or less counts as unknown, and dumpStep then works from the capacity of the
    // displacement records.
    int32_t nodes = 0;
};

// The map holds every step from 1 to the file's step count without gaps. run relies on that when
// it stops at the first step that is not in the map.
std::map<int, MeshStep> readMesh(const std::string &path)
{
    namespace msh = kx::msh;
    const std::vector<std::byte> bytes = load(path);
    // Records count from 1 here, from 0 in the layout.
    const Records mesh(bytes, static_cast<int>(msh::kRecordSize));
    std::map<int, MeshStep> steps;
    const int32_t mstep = mesh.i4(msh::kHeaderRecord + 1, 0);
    if (mstep < 1 || mstep > msh::kMaxSteps)
        throw Damaged(path + ": step count " + std::to_string(mstep) + " outside 1 to 20");
    // The node count is stored as a float among the step values, hence the cast.
    for (int n = 1; n <= mstep; ++n)
        steps[n] = {mesh.i4(msh::directoryRecord(n) + 1, 4 * msh::kDirStatus),
                    static_cast<int32_t>(mesh.r4(msh::stepValueRecord(n) + 1, 4 * msh::kValNodes))};
    return steps;
}

// Zero means that the status does not settle the length; run then falls back on guessRecordLength.
int recordLengthFromStatus(int32_t status)
{
    if (status == R::StatusConverged44)
        return R::RecordLength44;
    if (status == R::StatusConverged40)
        return R::RecordLength40;
    return 0;
}

// The first step's entry starts with the base 42 at the start of record 2.
int guessRecordLength(const std::vector<std::byte> &bytes)
{
    // Record 2 starts at byte `len`, so each candidate length puts the expected base at a
    // different place: byte 44 or byte 40. The size test keeps the read inside a short file, and
    // 44 wins if both would match.
    for (int len : {R::RecordLength44, R::RecordLength40}) {
        if (bytes.size() >= static_cast<std::size_t>(2 * len) &&
            readLeInt32(bytes, static_cast<std::size_t>(len)) == R::Step1Base)
            return len;
    }
    throw Damaged("the first step's entry is missing: not a result file, or nothing analysed");
}

// The displacements of the step's nodes; prints the largest.
std::vector<std::array<float, 2>> readDisplacements(const Records &rst, const int32_t *w,
                                                    long long nodes)
{
    long long worst = -1;
    // Starts below any possible length so that a step with all displacements zero still reports
    // node 1. On a tie the lower node number stays. A NaN length never compares greater, so if
    // every node has one, no line is printed.
    double worstNorm = -1.0;
    std::vector<std::array<float, 2>> u(static_cast<std::size_t>(nodes));
    for (long long i = 0; i < nodes; ++i) {
        // A record holds five nodes of two 4-byte floats. For i = 7, which is node 8, the record
        // is the second of the block (7 / 5 = 1) and the offset is 16 (8 * 2).
        const long long r = w[R::DirEndStresses] + 1 + i / 5;
        const int off = static_cast<int>(8 * (i % 5));
        u[static_cast<std::size_t>(i)] = {rst.r4(r, off), rst.r4(r, off + 4)};
        const double norm =
            std::hypot(u[static_cast<std::size_t>(i)][0], u[static_cast<std::size_t>(i)][1]);
        if (norm > worstNorm) {
            worstNorm = norm;
            worst = i;
        }
    }
    if (worst >= 0)
        std::printf("  largest displacement: node %lld  ux %.6g  uy %.6g  |u| %.6g\n", worst + 1,
                    u[static_cast<std::size_t>(worst)][0], u[static_cast<std::size_t>(worst)][1],
                    worstNorm);

    return u;
}

// Prints the ranges of the continuum stresses over the stress points; returns the lines of
// every point when `full`.
std::vector<std::string> dumpStresses(const Records &rst, const int32_t *w, int elements, bool full)
{
    // Continuum stresses: extremes over the stress points.
    double lo[4] = {HUGE_VAL, HUGE_VAL, HUGE_VAL, HUGE_VAL};
    // The limits start crossed, lower at plus and upper at minus infinity, so that the first point
    // sets both. A NaN stress changes neither, because its comparisons are false.
    double hi[4] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    int yielding = 0;
    // The last record before the stress block; it is advanced before each point is read, so the
    // first point comes from the record after it.
    long long r = w[R::DirEndNodeMap];
    std::vector<std::string> stressLines;
    // Both loops stop at the element count, since the last type record may have slots that belong
    // to no element.
    for (long long t = w[R::DirBase] + 1, e = 0; e < elements; ++t)
        for (int i = 0; i < R::TypesPerRecord && e < elements; ++i, ++e) {
            const int type = rst.i2(t, 2 * i);
            for (int p = 0; p < kx::solver::io::stressPoints(type); ++p) {
                // Must advance before the type is tested: points of the types above 3 occupy
                // stress records too, and skipping them uncounted would shift every later
                // continuum point.
                ++r;
                if (type > 3)
                    continue;
                if (rst.i4(r, R::ContState) != 0)
                    ++yielding;
                double s[4];
                for (int k = 0; k < 4; ++k) {
                    s[k] = rst.r4(r, R::ContStress + 4 * k);
                    lo[k] = std::min(lo[k], s[k]);
                    hi[k] = std::max(hi[k], s[k]);
                }
                if (full) {
                    char line[200];
                    std::snprintf(line, sizeof line,
                                  "    element %lld point %d  x %.6g y %.6g  xx %.6g yy %.6g "
                                  "xy %.6g zz %.6g  state %d\n",
                                  e + 1, p + 1, rst.r4(r, R::ContX), rst.r4(r, R::ContY), s[0],
                                  s[1], s[2], s[3], rst.i4(r, R::ContState));
                    stressLines.push_back(line);
                }
            }
        }
    // The limits are still crossed when the step had no continuum point, and then there is no
    // range to print.
    if (lo[0] <= hi[0]) {
        const char *names[4] = {"xx", "yy", "xy", "zz"};
        std::printf("  stress range:");
        for (int k = 0; k < 4; ++k)
            std::printf("  %s %.6g .. %.6g", names[k], lo[k], hi[k]);
        std::printf("\n  points not elastic: %d\n", yielding);
    }
    // The lines are handed back instead of printed because the full listing puts the displacements
    // ahead of them.
    return stressLines;
}

// Checks the step's directory against the type, stress, strain and displacement blocks before it
// prints, so a step whose blocks do not fit together throws without a line of output. A directory
// word is the last record of its block: the stress records, for example, run from DirEndNodeMap +
// 1 to DirEndStresses.
void dumpStep(const Records &rst, int n, const std::optional<MeshStep> &mesh, bool full)
{
    int32_t w[R::DirectoryWords];
    for (int k = 0; k < R::DirectoryWords; ++k)
        w[k] = rst.i4(R::directoryRecord(n), 4 * k);
    // Block sizes are differences of these words, so the order guarantees that none is negative.
    // Equal neighbours are allowed and mean an empty block.
    for (int k = 1; k < R::DirectoryWords; ++k)
        if (w[k] < w[k - 1])
            throw Damaged("step " + std::to_string(n) + ": directory words out of order");
    if (w[R::DirBase] < R::Step1Base || w[R::DirEndDisplacements] > rst.count())
        throw Damaged("step " + std::to_string(n) + ": directory points outside the file");

    // Element count: the one prefix of the type block whose stress points fill the stress block
    // (every type has at least one point, so the prefix sums rise strictly).
    const long long stressRecords = w[R::DirEndStresses] - w[R::DirEndNodeMap];
    std::map<int, int> typeCounts;
    long long points = 0;
    int elements = 0;
    // Adds up points element by element until the stress block is filled. If every element had 9
    // points, 18 stress records would stop the count at 2 elements; 20 records would carry it on
    // to 27 points with a third element, and the comparison after the loop would refuse the step.
    for (long long r = w[R::DirBase] + 1; r <= w[R::DirEndTypes] && points < stressRecords; ++r)
        for (int i = 0; i < R::TypesPerRecord && points < stressRecords; ++i) {
            const int type = rst.i2(r, 2 * i);
            // The type is checked before stressPoints is asked about it. A slot without a valid
            // type yields 0 and is refused, so every accepted element moves the sum forward.
            const int p = type >= 1 && type <= 6 ? kx::solver::io::stressPoints(type) : 0;
            if (p == 0)
                throw Damaged("step " + std::to_string(n) + ": element type " +
                              std::to_string(type) + " in the type block");
            points += p;
            ++elements;
            ++typeCounts[type];
        }
    if (points != stressRecords)
        throw Damaged("step " + std::to_string(n) + ": stress block does not match the types");

    // The strain block ends where the next step's base says: one record per continuum point.
    long long continuumPoints = 0;
    // Types above 3 have stress records but no strain records, so they are left out of this sum.
    for (const auto &[type, count] : typeCounts)
        if (type <= 3)
            continuumPoints += static_cast<long long>(count) * kx::solver::io::stressPoints(type);
    // Reads the entry after this step's, so even the last analysed step needs a following entry
    // with its base. If the displacements end at record 60 and there are 9 continuum points, that
    // base must be 69.
    const long long strainEnd = rst.i4(R::directoryRecord(n + 1), 4 * R::DirBase);
    if (strainEnd - w[R::DirEndDisplacements] != continuumPoints || strainEnd > rst.count())
        throw Damaged("step " + std::to_string(n) + ": strain block (to record " +
                      std::to_string(strainEnd) + ") missing or cut; the file has " +
                      std::to_string(rst.count()) + " records");

    const long long displRecords = w[R::DirEndDisplacements] - w[R::DirEndStresses];
    // Without a mesh file only the capacity is known: 13 nodes fill 3 records, which gives 15
    // slots, and the last two are then listed like nodes.
    long long nodes = displRecords * 5;
    if (mesh && mesh->nodes > 0) {
        // Rounds up to whole records: 13 nodes need (13 + 4) / 5 = 3. A mesh file from a different
        // run is usually caught here.
        if ((mesh->nodes + 4) / 5 != displRecords)
            throw Damaged("step " + std::to_string(n) + ": displacement block holds " +
                          std::to_string(displRecords) + " records for " +
                          std::to_string(mesh->nodes) + " nodes");
        nodes = mesh->nodes;
    }

    std::printf("step %d: %d elements (", n, elements);
    bool first = true;
    for (const auto &[type, count] : typeCounts) {
        std::printf("%stype %d x %d", first ? "" : ", ", type, count);
        first = false;
    }
    std::printf("), %lld %snodes, %lld stress records, %lld strain records, records %d to %lld\n",
                nodes, mesh ? "" : "node slots/", stressRecords, continuumPoints, w[R::DirBase] + 1,
                strainEnd);

    // Both calls print their summary whether or not the full listing is wanted; what they return
    // is used only for that listing.
    const std::vector<std::array<float, 2>> u = readDisplacements(rst, w, nodes);
    const std::vector<std::string> stressLines = dumpStresses(rst, w, elements, full);
    if (full) {
        std::printf("  displacements:\n");
        for (long long i = 0; i < nodes; ++i)
            std::printf("    node %lld  ux %.6g  uy %.6g\n", i + 1,
                        u[static_cast<std::size_t>(i)][0], u[static_cast<std::size_t>(i)][1]);
        std::printf("  stresses:\n");
        for (const std::string &l : stressLines)
            std::fputs(l.c_str(), stdout);
    }
}

int run(const std::string &file, const std::string &meshFile, bool full)
{
    const std::vector<std::byte> bytes = load(file);
    std::map<int, MeshStep> mesh;
    if (!meshFile.empty())
        mesh = readMesh(meshFile);
    // Zero stands for not yet known. The status of step 1 is tried first, then the content of the
    // result file.
    int length = 0;
    if (!mesh.empty())
        length = recordLengthFromStatus(mesh.begin()->second.status);
    if (length == 0)
        length = guessRecordLength(bytes);
    const Records rst(bytes, length);
    std::printf("%s: %d-byte records, %lld records\n", file.c_str(), length, rst.count());
    int shown = 0;
    for (int n = 1; n <= 20; ++n) {
        // Ends the loop quietly where reading the entry would throw: a file may simply hold fewer
        // steps than the limit.
        if (R::directoryRecord(n) > rst.count())
            break;
        if (!mesh.empty() && mesh.count(n) == 0)
            break; // beyond the steps of the mesh file
        if (rst.i4(R::directoryRecord(n), 4 * R::DirEndDisplacements) == 0)
            break; // only the next base is written: the step was not analysed
        std::optional<MeshStep> m;
        if (mesh.count(n))
            m = mesh[n];
        dumpStep(rst, n, m, full);
        ++shown;
    }
    // A file in which the first step already ends the loop counts as damaged, so the caller gets
    // status 1 and not an empty success.
    if (shown == 0)
        throw Damaged("no analysed step in the file");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const kx::platform::ToolArguments line(argc, argv, "usage: rstdump [--full] FILE [MESHFILE]\n",
                                           {{"--full"}});
    if (const auto status = line.exitStatus())
        return *status;
    const std::vector<std::string> &args = line.operands();
    if (args.empty() || args.size() > 2)
        return line.refuse();
    const bool full = line.has("--full");
    // Steps printed before the damage was met stay on standard output; status 1 tells a caller
    // that the listing is incomplete.
    try {
        return run(args[0], args.size() == 2 ? args[1] : std::string(), full);
    } catch (const Damaged &e) {
        std::fprintf(stderr, "rstdump: %s: %s\n", args[0].c_str(), e.what());
        return 1;
    }
}
