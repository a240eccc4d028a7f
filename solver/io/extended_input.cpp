/*
 * Parses the extended-mode text files by column position. The field helpers cut a column range out
 * of a line and convert it, and the readers chain them so that the first missing line or bad field
 * ends the read with an error result. Table sizes are read and checked against limits before
 * storage is set up, since the sizes come from the file. Lines are consumed strictly in sequence,
 * so the order of the loops is the file format.
 */
#include "solver/io/extended_input.h"

#include "solver/protocol/solver_protocol.h"

#include <charconv>
#include <cmath>

namespace kx::solver::io {

namespace {

namespace perr = protocol::err;

// Limits that keep a damaged file from asking for more memory than any mesh of the system needs.
constexpr long kMaxTableIndices = 10000;
// With 1000 table indices, a longest table of 4000 points still passes and 4001 does not.
constexpr long kMaxTableCells = 4000000; // leading dimension x table indices, per set

// The result points into `line` and is valid only until that string changes. Trimming '\r' lets
// files with Windows line ends parse the same way.
std::string_view fieldOf(const std::string &line, std::size_t from, std::size_t width)
{
    if (from >= line.size())
        return {};
    std::string_view f(line.data() + from, std::min(width, line.size() - from));
    while (!f.empty() && (f.front() == ' ' || f.front() == '\t'))
        f.remove_prefix(1);
    while (!f.empty() && (f.back() == ' ' || f.back() == '\t' || f.back() == '\r'))
        f.remove_suffix(1);
    return f;
}

// The whole trimmed field must be one number: "12" passes, while "12a" and "1 2" fail because
// from_chars stops before the end. A blank field succeeds with 0.
bool intField(const std::string &line, std::size_t from, std::size_t width, long &v)
{
    std::string_view f = fieldOf(line, from, width);
    v = 0;
    if (f.empty())
        return true;
    // from_chars takes a minus sign but no plus sign, so the plus is removed first.
    if (f.front() == '+')
        f.remove_prefix(1);
    const auto r = std::from_chars(f.data(), f.data() + f.size(), v);
    return r.ec == std::errc() && r.ptr == f.data() + f.size();
}

bool realField(const std::string &line, std::size_t from, std::size_t width, double &v)
{
    std::string_view f = fieldOf(line, from, width);
    v = 0.0;
    if (f.empty())
        return true;
    if (f.front() == '+')
        f.remove_prefix(1);
    const auto r = std::from_chars(f.data(), f.data() + f.size(), v);
    // from_chars also accepts "inf" and "nan", so finiteness is checked separately.
    return r.ec == std::errc() && r.ptr == f.data() + f.size() && std::isfinite(v);
}

bool nextLine(std::istream &in, std::string &line)
{
    return static_cast<bool>(std::getline(in, line));
}

ExtendedReadResult failure(int code, std::string detail, std::string log = {})
{
    return {code, std::move(log), std::move(detail)};
}

} // namespace

bool skipLine(std::istream &in)
{
    std::string line;
    return nextLine(in, line);
}

bool readListLine(std::istream &in, ListLine &out)
{
    std::string line;
    if (!nextLine(in, line))
        return false;
    long step = 0, flag = 0;
    if (!intField(line, 0, 4, step) || !intField(line, 4, 4, flag))
        return false;
    out.step = static_cast<int>(step);
    out.flag = static_cast<int>(static_cast<int16_t>(flag));
    out.file = std::string(fieldOf(line, 8, 240));
    return true;
}

ExtendedReadResult readExtendedTables(std::istream &in, int nelem, int npoin, ExtendedTables &ext)
{
    ext = ExtendedTables{};
    std::string line;
    if (!nextLine(in, line))
        return failure(perr::ExtendedRead, "extended file: no title line");
    // The three counts sit in columns 0-5, 7-12 and 14-19; the single column between them is never
    // looked at. They give the number of element lines, node lines and table indices.
    long a = 0, b = 0, c = 0;
    if (!nextLine(in, line) || !intField(line, 0, 6, a) || !intField(line, 7, 6, b) ||
        !intField(line, 14, 6, c))
        return failure(perr::ExtendedRead, "extended file: counts");
    if (a < 0 || b < 0 || c < 0 || a > nelem || b > npoin || c > kMaxTableIndices)
        return failure(perr::ExtendedRead, "extended file: counts outside the mesh");

    // All sizes are collected before any point is read, because each set is one rectangular array
    // whose row count is its longest table. Starting at 1 keeps a row even when every table is
    // empty.
    std::array<std::vector<long>, 7> counts;
    std::array<long, 7> leading{};
    leading.fill(1);
    for (long i = 0; i < c; ++i) {
        if (!nextLine(in, line))
            return failure(perr::ExtendedRead, "extended file: table sizes");
        for (std::size_t j = 0; j < 7; ++j) {
            long n = 0;
            if (!intField(line, 7 * j, 6, n) || n < 0)
                return failure(perr::ExtendedRead, "extended file: table size");
            counts[j].push_back(n);
            leading[j] = std::max(leading[j], n);
        }
    }
    for (std::size_t j = 0; j < 7; ++j)
        if (leading[j] * std::max(c, 1L) > kMaxTableCells)
            return failure(perr::NoMemory, "extended file: tables too large", "alloc3");
    // At least one column is kept when the file has no table indices.
    const int cols = static_cast<int>(std::max(c, 1L));
    for (std::size_t j = 0; j < 7; ++j) {
        PropertyTableSet &set = ext.sets[j];
        set.x.assign(static_cast<int>(leading[j]), cols);
        set.y.assign(static_cast<int>(leading[j]), cols);
        set.count.assign(cols);
    }
    // Points come grouped by table index, then by set: all seven tables of index 1, then those of
    // index 2.
    for (long i = 1; i <= c; ++i)
        for (std::size_t j = 0; j < 7; ++j) {
            PropertyTableSet &set = ext.sets[j];
            const long n = counts[j][static_cast<std::size_t>(i - 1)];
            set.count(static_cast<int>(i)) = static_cast<int>(n);
            for (long p = 1; p <= n; ++p) {
                double x = 0.0, y = 0.0;
                if (!nextLine(in, line) || !realField(line, 0, 15, x) ||
                    !realField(line, 16, 15, y))
                    return failure(perr::ExtendedRead, "extended file: table point");
                set.x(static_cast<int>(p), static_cast<int>(i)) = x;
                set.y(static_cast<int>(p), static_cast<int>(i)) = y;
            }
        }
    ext.elementTableIndex.assign(nelem);
    for (long l = 1; l <= a; ++l) {
        long item = 0, v1 = 0, v2 = 0;
        if (!nextLine(in, line) || !intField(line, 0, 6, item) || !intField(line, 7, 6, v1) ||
            !intField(line, 14, 6, v2))
            return failure(perr::ExtendedRead, "extended file: element line");
        // Without table indices c is 0, so any element line fails here. If an element is named
        // twice, the later line wins.
        if (item < 1 || item > nelem || v2 < 1 || v2 > c)
            return failure(perr::ExtendedRead, "extended file: element line " + std::to_string(l) +
                                                   " names no element or table");
        ext.elementTableIndex(static_cast<int>(item)) = static_cast<int>(v2);
    }
    ext.nodeValues.assign(3, npoin);
    for (long l = 1; l <= b; ++l) {
        long node = 0;
        std::array<double, 3> v{};
        if (!nextLine(in, line) || !intField(line, 0, 6, node) || !realField(line, 6, 15, v[0]) ||
            !realField(line, 21, 15, v[1]) || !realField(line, 36, 15, v[2]))
            return failure(perr::ExtendedRead, "extended file: node line");
        // Line l must carry node l, so the nodes run 1, 2, 3 and so on up to b, which may be less
        // than the mesh's node count.
        if (node != l)
            return failure(perr::NoMemory, "extended file: node lines out of order", "EXT2");
        for (int k = 0; k < 3; ++k)
            ext.nodeValues(k + 1, static_cast<int>(l)) = v[static_cast<std::size_t>(k)];
    }
    // Set last, so no failure return above passes through it.
    ext.active = true;
    return {};
}

ExtendedReadResult readMemberChanges(std::istream &in, Vec1<JointRecord> &joints)
{
    std::string line;
    if (!nextLine(in, line))
        return {}; // an empty file changes nothing
    // Lines outside a "//Join" section are skipped, and several sections are applied in file
    // order.
    while (nextLine(in, line)) {
        if (line.rfind("//Join", 0) != 0)
            continue;
        long count = 0;
        if (!nextLine(in, line) || !intField(line, 0, 5, count) || count < 0)
            return failure(perr::ExtendedRead, "member-change file: joint count");
        if (count > joints.size())
            return failure(perr::BadJoint, "member-change file: more joints than the table holds");
        for (long k = 0; k < count; ++k) {
            long joint = 0;
            std::array<double, 7> v{};
            // The joint number takes columns 0-4 and the seven values follow in 15-column fields
            // starting at 5, 20, 35 and so on up to 95.
            bool ok = nextLine(in, line) && intField(line, 0, 5, joint);
            for (std::size_t i = 0; ok && i < 7; ++i)
                ok = realField(line, 5 + 15 * i, 15, v[i]);
            if (!ok)
                return failure(perr::ExtendedRead, "member-change file: joint line");
            if (joint < 1 || joint > joints.size())
                return failure(perr::ExtendedRead, "member-change file: joint " +
                                                       std::to_string(joint) +
                                                       " outside the table");
            // The full row is replaced: a value left blank becomes 0 and does not keep the old
            // one.
            joints(static_cast<int>(joint)).values = v;
        }
    }
    return {};
}

} // namespace kx::solver::io
