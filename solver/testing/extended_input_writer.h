#pragma once
// Test-side writer of the extended-mode text inputs (the step lists ".EXT" and ".EMA", an
// extended step file, a member-change file), in the fixed columns the reader takes and written
// from those columns alone.

#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace kx::solver::testing {

using TablePoints = std::vector<std::pair<double, double>>;

// One line of a step list: step number, flag (2I4), then the step file's name.
inline std::string listLine(int step, int flag, const std::string &file)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%4d%4d", step, flag);
    return buf + file + "\n";
}

// An extended step file with one table index for every element: the seven tables (E, nu, unit
// weight, thermal coefficient, c, phi, tensile strength; empty ones keep the material's value)
// and the node values (earlier, current, 0). `nodesInOrder` false swaps the first two node lines.
inline std::string extendedStepFile(const std::array<TablePoints, 7> &tables, int nelem, int npoin,
                                    double earlier, double current, bool nodesInOrder = true)
{
    std::string out = "extended step\n";
    char buf[128];
    std::snprintf(buf, sizeof buf, "%6d %6d %6d\n", nelem, npoin, 1);
    out += buf;
    for (const TablePoints &t : tables) {
        std::snprintf(buf, sizeof buf, "%6d ", int(t.size()));
        out += buf;
    }
    out.back() = '\n';
    for (const TablePoints &t : tables)
        for (const auto &[x, y] : t) {
            std::snprintf(buf, sizeof buf, "%15.6f %15.6f\n", x, y);
            out += buf;
        }
    for (int el = 1; el <= nelem; ++el) {
        std::snprintf(buf, sizeof buf, "%6d %6d %6d\n", el, 0, 1);
        out += buf;
    }
    for (int n = 1; n <= npoin; ++n) {
        const int number = nodesInOrder || n > 2 ? n : 3 - n;
        std::snprintf(buf, sizeof buf, "%6d%15.6f%15.6f%15.6f\n", number, earlier, current, 0.0);
        out += buf;
    }
    return out;
}

// A member-change file replacing joint rows (I5, 7F15.6).
inline std::string jointRows(const std::vector<std::pair<int, std::array<double, 7>>> &rows)
{
    std::string out = "member changes\n//Join\n";
    char buf[160];
    std::snprintf(buf, sizeof buf, "%5d\n", int(rows.size()));
    out += buf;
    for (const auto &[joint, v] : rows) {
        std::snprintf(buf, sizeof buf, "%5d%15.6f%15.6f%15.6f%15.6f%15.6f%15.6f%15.6f\n", joint,
                      v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
        out += buf;
    }
    return out;
}

} // namespace kx::solver::testing
