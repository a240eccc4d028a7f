#include "post/core/nodal_values.h"

#include "post/core/derived_values.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace kx::post {

namespace {

// 2 x 2 rule to corners: the nearest point weighs 1 + a, the opposite one 1 - a, the other two
// -0.5, with a = sqrt(3)/2 in single precision.
constexpr double kA = double(float(0.86602540378443864676));
constexpr double kNear = 1.0 + kA;
constexpr double kFar = 1.0 - kA;
constexpr double kSide = -0.5;
// Stored Gauss point nearest to corner j: the solver orders them (-,-), (-,+), (+,-), (+,+),
// the corners run (-,-), (+,-), (+,+), (-,+).
constexpr int kNearestPoint[4] = {0, 2, 3, 1};
constexpr int kOppositePoint[4] = {3, 1, 0, 2};

// Triangle stress points lie at the mid-sides: point 0 on side 1-2, 1 on side 2-0, 2 on 0-1.
// A corner of a linear field is the sum of its two sides' values less the opposite side's.
constexpr int kTriOpposite[3] = {0, 1, 2}; // point on the side opposite corner j
constexpr int kTriAdjacent[3][2] = {{1, 2}, {2, 0}, {0, 1}};

constexpr int kQuadSides[4][3] = {{0, 1, 4}, {1, 2, 5}, {2, 3, 6}, {3, 0, 7}};
constexpr int kTriSides[3][3] = {{0, 1, 3}, {1, 2, 4}, {2, 0, 5}};

// The components carried to the nodes; the others follow from them there.
constexpr int kFirst = 2, kLast = 5;
constexpr int kLastDerived = 9;

} // namespace

void SmoothNodalValues(PostModel &model)
{
    if (model.nodes.size() != std::size_t(model.nodeCount))
        return;
    std::vector<int> count(std::size_t(model.nodeCount), 0);
    for (Record &r : model.nodes)
        for (int c = kFirst; c <= kLastDerived; ++c)
            r[std::size_t(c)] = 0.0;

    auto add = [&](int node, const double *value) {
        if (node < 1)
            return;
        Record &r = model.nodes[std::size_t(node - 1)];
        for (int c = kFirst; c <= kLast; ++c)
            r[std::size_t(c)] += value[c];
        ++count[std::size_t(node - 1)];
    };

    const int elements = std::min<int>(model.continuumCount, int(model.elements.size()));
    for (int e = 0; e < elements; ++e) {
        const int t = model.element(e).type;
        const Record *g = &model.gauss[std::size_t(kGaussSlots * e)];
        double v[kComponents];
        if (t == Quad8) {
            for (int j = 0; j < 4; ++j) {
                const int near = kNearestPoint[j], far = kOppositePoint[j];
                for (int c = kFirst; c <= kLast; ++c) {
                    double sum = 0.0;
                    for (int k = 0; k < 4; ++k)
                        sum += (k == near ? kNear : k == far ? kFar : kSide) * g[k][std::size_t(c)];
                    v[c] = sum;
                }
                add(model.node(e, j), v);
            }
        } else if (t == Tri6) {
            for (int j = 0; j < 3; ++j) {
                for (int c = kFirst; c <= kLast; ++c)
                    v[c] = g[kTriAdjacent[j][0]][std::size_t(c)] +
                           g[kTriAdjacent[j][1]][std::size_t(c)] -
                           g[kTriOpposite[j]][std::size_t(c)];
                add(model.node(e, j), v);
            }
        }
    }
    for (int n = 0; n < model.nodeCount; ++n)
        if (count[std::size_t(n)] > 0)
            for (int c = kFirst; c <= kLast; ++c)
                model.nodes[std::size_t(n)][std::size_t(c)] /= count[std::size_t(n)];

    for (int e = 0; e < elements; ++e) {
        const int t = model.element(e).type;
        const auto *sides = t == Quad8 ? kQuadSides : t == Tri6 ? kTriSides : nullptr;
        if (!sides)
            continue;
        const int n = t == Quad8 ? 4 : 3;
        for (int s = 0; s < n; ++s) {
            const int a = model.node(e, sides[s][0]), b = model.node(e, sides[s][1]),
                      m = model.node(e, sides[s][2]);
            if (a < 1 || b < 1 || m < 1)
                continue;
            for (int c = kFirst; c <= kLast; ++c)
                model.nodes[std::size_t(m - 1)][std::size_t(c)] =
                    (model.nodes[std::size_t(a - 1)][std::size_t(c)] +
                     model.nodes[std::size_t(b - 1)][std::size_t(c)]) /
                    2.0;
        }
    }

    // The principal values, the equivalent value and the angle of the averaged state, not
    // averages of their own: those cross (minor above major), go below 0 and cancel across the
    // angle's wrap-around where the stress turns quickly, as next to a loaded edge.
    for (Record &r : model.nodes) {
        const float x = float(r[2]), y = float(r[3]), s = float(r[4]), z = float(r[5]);
        const Principal p = PrincipalValues(x, y, s, model.mode);
        r[6] = p.major;
        r[7] = p.minor;
        r[8] = EquivalentValue(x, y, s, z);
        r[9] = PrincipalAngle(x, y, s, model.mode);
    }
}

void UpdateNodeRanges(PostModel &model)
{
    // The maxima start at the lowest float: a component whose values all lie far below zero
    // shows its own maximum.
    for (int c = kFirst; c <= kLastDerived; ++c) {
        model.range.max[std::size_t(c)] = -std::numeric_limits<float>::max();
        model.range.min[std::size_t(c)] = std::numeric_limits<float>::max();
    }
    for (int i = 0; i < int(model.nodes.size()); ++i) {
        Record &r = model.nodes[std::size_t(i)];
        r[0] = i < int(model.x.size()) ? model.x[std::size_t(i)] : 0.0;
        r[1] = i < int(model.y.size()) ? model.y[std::size_t(i)] : 0.0;
        for (int c = kFirst; c <= kLastDerived; ++c) {
            const float v = float(r[std::size_t(c)]);
            model.range.max[std::size_t(c)] = std::max(model.range.max[std::size_t(c)], v);
            model.range.min[std::size_t(c)] = std::min(model.range.min[std::size_t(c)], v);
        }
    }
}

std::vector<float> AverageComponentAtNodes(const PostModel &model, int component)
{
    std::vector<float> out(std::size_t(model.nodeCount), 0.0f);
    if (component < kFirst || component > kLastDerived || model.nodes.size() != out.size())
        return out;
    for (std::size_t n = 0; n < out.size(); ++n)
        out[n] = float(model.nodes[n][std::size_t(component)]);
    return out;
}

double VectorAngle(double dx, double dy)
{
    constexpr double pi = std::numbers::pi;
    if (dx == 0.0)
        return dy > 0.0 ? pi / 2 : dy < 0.0 ? 3 * pi / 2 : 0.0;
    if (dy == 0.0)
        return dx > 0.0 ? 0.0 : pi;
    const double a = std::atan(std::fabs(dy / dx));
    if (dx > 0.0)
        return dy > 0.0 ? a : 2 * pi - a;
    return dy > 0.0 ? pi - a : pi + a;
}

} // namespace kx::post
