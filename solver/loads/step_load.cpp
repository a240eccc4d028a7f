/*
 * Decodes the point and edge loads of a step from raw bytes and turns them into the global load
 * vector. The reader fills a StepLoads from two consecutive lists of fixed-size items; LOADIN then
 * combines it with the model, whose coordinates and equation numbers must be set by then. Each
 * contribution is added to the vector through one helper, so loads that share a node accumulate.
 */
#include "solver/loads/step_load.h"

#include "solver/elements/element_library.h"

#include "platform/formats/little_endian.h"

#include <cstring>

namespace kx::solver {

namespace {

constexpr std::size_t kNodalItemSize = 10;
constexpr std::size_t kEdgeItemSize = 30;

void addAt(Vec1<double> &load, const SolverModel &model, int node, int dir, double value)
{
    // Codes of zero or below mark directions without an equation of their own, so the value is
    // dropped instead of being used as an index.
    const int code = model.dof(dir, node);
    if (code > 0)
        load(code) += value;
}

} // namespace

bool readStepLoads(const std::vector<std::uint8_t> &bytes, std::size_t offset, StepLoads &loads,
                   std::size_t *end)
{
    loads.nodal.clear();
    loads.edges.clear();
    const std::span<const std::byte> raw = std::as_bytes(std::span(bytes));
    std::size_t at = offset;
    for (;;) {
        // The order of the two tests matters: with an offset past the end, the unsigned
        // subtraction would wrap to a huge number and the reads would run out of bounds.
        if (at > bytes.size() || bytes.size() - at < kNodalItemSize)
            return false;
        NodalLoadItem item;
        item.node = readLeInt16(raw, at);
        item.fx = readLeFloat(raw, at + 2);
        item.fy = readLeFloat(raw, at + 6);
        at += kNodalItemSize;
        if (item.node == 0)
            break;
        loads.nodal.push_back(item);
    }
    for (;;) {
        // The subtraction cannot wrap here, as the first loop leaves `at` no greater than the
        // size.
        if (bytes.size() - at < kEdgeItemSize)
            return false;
        EdgeLoadItem item;
        for (std::size_t k = 0; k < 3; ++k) {
            item.nodes[k] = readLeInt16(raw, at + 2 * k);
            item.normal[k] = readLeFloat(raw, at + 6 + 4 * k);
            item.tangential[k] = readLeFloat(raw, at + 18 + 4 * k);
        }
        // Advancing before the terminator test puts `end` behind it: from offset 0, one nodal load
        // and no edges give 10 + 10 + 30 = 50.
        at += kEdgeItemSize;
        if (item.nodes[0] == 0)
            break;
        loads.edges.push_back(item);
    }
    if (end)
        *end = at;
    return true;
}

void LOADIN(const StepLoads &loads, Vec1<double> &load, const SolverModel &model)
{
    load.fill(0.0);
    const bool axi = model.ntype == ntype::Axisymmetric;
    for (const NodalLoadItem &item : loads.nodal) {
        const double factor = axi ? kTwoPiLoad * model.coord(1, item.node) : 1.0;
        addAt(load, model, item.node, 1, item.fx * factor);
        addAt(load, model, item.node, 2, item.fy * factor);
    }
    const double xis[3] = {0.0, kEdgeGauss, -kEdgeGauss};
    const double ws[3] = {8.0 / 9.0, 5.0 / 9.0, 5.0 / 9.0};
    for (const EdgeLoadItem &item : loads.edges) {
        double x[3], y[3];
        for (int k = 0; k < 3; ++k) {
            x[k] = model.coord(1, item.nodes[static_cast<std::size_t>(k)]);
            y[k] = model.coord(2, item.nodes[static_cast<std::size_t>(k)]);
        }
        double fx[3] = {}, fy[3] = {};
        for (int g = 0; g < 3; ++g) {
            std::array<double, 3> n{}, dn{};
            SHAP1D(xis[g], n, dn);
            double tx = 0.0, ty = 0.0, pn = 0.0, pt = 0.0, r = 0.0;
            for (std::size_t k = 0; k < 3; ++k) {
                tx += dn[k] * x[k];
                ty += dn[k] * y[k];
                pn += n[k] * item.normal[k];
                pt += n[k] * item.tangential[k];
                r += n[k] * x[k];
            }
            double w = ws[g];
            if (axi)
                w *= 2.0 * kPiLoad * r;
            // (tx, ty) is not normalised, so it already carries the edge's length scale. With tx =
            // 1, ty = 0, pn = 5 and pt = 0 this gives gx = 0 and gy = 5w, a push to the left of
            // the edge's direction.
            const double gx = w * (tx * pt - ty * pn);
            const double gy = w * (ty * pt + tx * pn);
            for (std::size_t k = 0; k < 3; ++k) {
                fx[k] += n[k] * gx;
                fy[k] += n[k] * gy;
            }
        }
        for (int k = 0; k < 3; ++k) {
            addAt(load, model, item.nodes[static_cast<std::size_t>(k)], 1, fx[k]);
            addAt(load, model, item.nodes[static_cast<std::size_t>(k)], 2, fy[k]);
        }
    }
}

} // namespace kx::solver
