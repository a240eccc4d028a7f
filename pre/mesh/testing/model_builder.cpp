/*
 * Fills the store's tables directly with key points, segments and four-sided regions, then
 * generates a mesh and measures its elements. Points, segments, regions and nodes go by 1-based
 * numbers, so each table access subtracts one; a negative segment number in a region side means
 * the segment is walked from end to start. grid() builds on quad(), which reuses the points and
 * segments of earlier regions, so neighbours are joined by shared numbers and no merging step is
 * needed. Build the geometry first, then call runGeneration(), and only then the element measures,
 * which read the node and element tables.
 */
#include "pre/mesh/testing/model_builder.h"

#include "pre/core/geometry_ops/lookups.h"
#include "pre/mesh/contact_split.h"
#include "pre/mesh/segment_orientation.h"

#include <cmath>
#include <cstdlib>

namespace kx::mesh::testing {

int ModelBuilder::kp(float x, float y)
{
    // Coordinates are compared exactly, with no tolerance: two regions share a corner only when
    // both compute the very same floats for it.
    for (int i = 0; i < store.keyPointCount; ++i)
        if (store.KeyPointTable[i].x == x && store.KeyPointTable[i].y == y)
            return i + 1;
    model::CKeyPoint &k = store.KeyPointTable[store.keyPointCount++];
    k.Init();
    k.x = x;
    k.y = y;
    return store.keyPointCount;
}

// Adds a segment without looking for an existing one between the same points; quad() calls find()
// first for that. Both key points must already exist. The reference point lies on the chord at
// fraction c: from (0, 0) to (4, 0), c = 0.25 puts it at (1, 0).
int ModelBuilder::seg(int a, int b, int n, float c)
{
    model::segment &g = store.SegmentTable[store.segmentCount++];
    g.Init();
    g.startKeyPoint = static_cast<int16_t>(a);
    g.endKeyPoint = static_cast<int16_t>(b);
    g.divisionCount = static_cast<int16_t>(n);
    const model::CKeyPoint &ka = store.KeyPointTable[a - 1], &kb = store.KeyPointTable[b - 1];
    g.refX = ka.x + c * (kb.x - ka.x);
    g.refY = ka.y + c * (kb.y - ka.y);
    return store.segmentCount;
}

int ModelBuilder::arc(int a, int b, float cx, float cy, int n, int wrap)
{
    // seg() leaves the reference point in the middle of the chord; the code at the end moves it
    // onto the arc.
    int s = seg(a, b, n);
    model::segment &g = store.SegmentTable[s - 1];
    g.type = model::kSegmentCurve;
    int ci = store.circleCount++;
    model::CCircle &c = store.CircleTable[ci];
    // Circle and segment refer to each other by 0-based index here, unlike the 1-based numbers the
    // builder returns.
    c.owner = static_cast<int16_t>(s - 1);
    c.wrap = static_cast<int16_t>(wrap);
    c.cx = cx;
    c.cy = cy;
    g.curve = {model::CurveRef::Circle, static_cast<int16_t>(ci)};
    // Reference point at the middle angle.
    const model::CKeyPoint &ka = store.KeyPointTable[a - 1], &kb = store.KeyPointTable[b - 1];
    double r = std::hypot(ka.x - cx, ka.y - cy);
    double a0 = std::atan2(ka.y - cy, ka.x - cx), a1 = std::atan2(kb.y - cy, kb.x - cx);
    // atan2 ends at pi, so an arc crossing the negative x axis would seem to run backwards. From
    // 90 to -90 degrees the end becomes 270 and the middle 180, on the left of the circle. wrap
    // plays no part in this.
    if (a1 < a0)
        a1 += 2 * M_PI;
    double m = (a0 + a1) / 2;
    g.refX = static_cast<float>(cx + r * std::cos(m));
    g.refY = static_cast<float>(cy + r * std::sin(m));
    return s;
}

int ModelBuilder::find(int a, int b) const
{
    // The sign of the lookup is dropped, so a caller that needs the direction compares
    // startKeyPoint, as quad() does.
    return std::abs(pre::FindSegmentByEnds(store, a, b));
}

int ModelBuilder::region(const std::array<std::vector<int>, 4> &sides, int material)
{
    model::fukur &r = store.RegionTable[store.regionCount++];
    r = model::fukur{};
    r.materialNumber = static_cast<int16_t>(material);
    // The sense is stored, not worked out from the sides, so the caller must list them in a
    // matching order; quad() relies on its corners being counter-clockwise.
    r.turningSense = 1;
    for (int s = 0; s < 4; ++s) {
        r.loopLength[s] = static_cast<int16_t>(sides[s].size());
        for (size_t i = 0; i < sides[s].size(); ++i)
            r.loops[s][i] = static_cast<int16_t>(sides[s][i]);
    }
    return store.regionCount;
}

int ModelBuilder::quad(std::array<std::array<float, 2>, 4> c, std::array<int, 4> n, int material)
{
    int k[4];
    for (int i = 0; i < 4; ++i)
        k[i] = kp(c[i][0], c[i][1]);
    std::array<std::vector<int>, 4> sides;
    for (int s = 0; s < 4; ++s) {
        int a = k[s], b = k[(s + 1) % 4];
        int existing = find(a, b);
        if (existing) {
            // A reused segment keeps its own division count and n[s] is ignored. In a grid of two
            // columns, segment 2 runs up the right side of the first cell; the second cell walks
            // that side downwards, so it stores -2.
            const model::segment &g = store.SegmentTable[existing - 1];
            sides[s] = {g.startKeyPoint == a ? existing : -existing};
        } else {
            sides[s] = {seg(a, b, n[s])};
        }
    }
    return region(sides, material);
}

void ModelBuilder::grid(int cols, int rows, float w, float h, int d)
{
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) {
            // The right corner x0 + w must equal the next column's i * w to the last bit for kp()
            // to join the cells, and likewise for h; sizes such as 0.5 or 2 do this.
            float x0 = i * w, y0 = j * h;
            quad({{{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + h}, {x0, y0 + h}}}, {d, d, d, d});
        }
}

namespace {
double nx(const model::ModelData &s, int node)
{
    return s.NodeCoordTable[node - 1];
}
double ny(const model::ModelData &s, int node)
{
    // The table holds the x values of all nodes first, then the y values from offset kMaxNodes on.
    return s.NodeCoordTable[kx::kMaxNodes + node - 1];
}
} // namespace

double cornerArea(const model::ModelData &store, int e)
{
    int type = store.elementAt(e, 9);
    // Corners come first in the element's node list, so mid-side nodes are left out. A unit square
    // gives 2 when counter-clockwise and -2 when clockwise.
    int k = type == 1 ? 4 : 3;
    double a = 0.0;
    for (int j = 0; j < k; ++j) {
        int p = store.elementAt(e, j), q = store.elementAt(e, (j + 1) % k);
        a += nx(store, p) * ny(store, q) - nx(store, q) * ny(store, p);
    }
    return a;
}

double minJacobian(const model::ModelData &store, int e)
{
    int type = store.elementAt(e, 9);
    // Returned unchanged for an element type other than 1 and 2, so such an element passes a test
    // for a positive minimum.
    double best = 1e300;
    if (type == 1) {
        const double g = 1.0 / std::sqrt(3.0);
        // These signs serve twice: scaled by g they are the Gauss points, and unscaled the natural
        // coordinates of the corner nodes. Nodes 4 to 7 are the mid-sides, starting with the side
        // between nodes 0 and 1.
        const double xi[4] = {-1, 1, 1, -1}, et[4] = {-1, -1, 1, 1};
        for (int gp = 0; gp < 4; ++gp) {
            double s = g * xi[gp], t = g * et[gp];
            double dxs = 0, dxt = 0, dys = 0, dyt = 0;
            for (int i = 0; i < 8; ++i) {
                double ds, dt;
                if (i < 4) {
                    double a = xi[i], b = et[i];
                    ds = a * (1 + b * t) * (2 * a * s + b * t) / 4;
                    dt = b * (1 + a * s) * (a * s + 2 * b * t) / 4;
                } else if (i == 4 || i == 6) {
                    double b = i == 4 ? -1 : 1;
                    ds = -s * (1 + b * t);
                    dt = b * (1 - s * s) / 2;
                } else {
                    double a = i == 5 ? 1 : -1;
                    ds = a * (1 - t * t) / 2;
                    dt = -t * (1 + a * s);
                }
                int node = store.elementAt(e, i);
                dxs += ds * nx(store, node);
                dxt += dt * nx(store, node);
                dys += ds * ny(store, node);
                dyt += dt * ny(store, node);
            }
            // A straight-sided unit square gives 0.25 at each point, as the natural square has
            // sides of length 2. Zero or less means the element is folded or turned over there.
            best = std::min(best, dxs * dyt - dxt * dys);
        }
    } else if (type == 2) {
        const double pts[3][2] = {{0.5, 0.5}, {0.0, 0.5}, {0.5, 0.0}};
        for (auto &p : pts) {
            double L1 = 1 - p[0] - p[1], L2 = p[0], L3 = p[1];
            // Derivatives of the quadratic triangle with respect to (L2, L3).
            double dN[6][2] = {
                {-(4 * L1 - 1), -(4 * L1 - 1)}, {4 * L2 - 1, 0},  {0, 4 * L3 - 1},
                {4 * (L1 - L2), -4 * L2},       {4 * L3, 4 * L2}, {-4 * L3, 4 * (L1 - L3)}};
            double dxs = 0, dxt = 0, dys = 0, dyt = 0;
            for (int i = 0; i < 6; ++i) {
                int node = store.elementAt(e, i);
                dxs += dN[i][0] * nx(store, node);
                dxt += dN[i][1] * nx(store, node);
                dys += dN[i][0] * ny(store, node);
                dyt += dN[i][1] * ny(store, node);
            }
            best = std::min(best, dxs * dyt - dxt * dys);
        }
    }
    return best;
}

RunResult runGeneration(model::ModelData &store)
{
    std::vector<CSegDirInf> dirs;
    // Generation runs on the normalised directions, so this call comes first. Nodes keep the
    // numbers generation gave them; no renumbering follows and meshGenerated is not set.
    NormalizeSegmentDirections(store, dirs);
    ContactChainTable chains;
    return runMeshGeneration(store, chains);
}

} // namespace kx::mesh::testing
