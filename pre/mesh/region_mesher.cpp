#include "pre/mesh/region_mesher.h"

#include "model/model_data.h"
#include "pre/mesh/mesh_abort.h"

#include <algorithm>
#include <map>
#include <utility>

namespace kx::mesh {

RegionWork::RegionWork()
    : elements(model::kElementColumns * kRegionElements, 1), x(kRegionNodes, 0.0f),
      y(kRegionNodes, 0.0f)
{
    corners.reserve(kRegionCorners);
    for (auto &s : sideNodes)
        s.reserve(kSideNodes);
}

void RegionWork::preset()
{
    std::fill(elements.begin(), elements.end(), int16_t(1));
    std::fill(x.begin(), x.end(), 0.0f);
    std::fill(y.begin(), y.end(), 0.0f);
    corners.clear();
    for (auto &s : sideNodes)
        s.clear();
    elementCount = 0;
    nodeCount = 0;
}

void FlipElement(RegionWork &w, int e)
{
    static constexpr int quad[8] = {0, 3, 2, 1, 7, 6, 5, 4};
    static constexpr int tri[6] = {0, 2, 1, 5, 4, 3};
    int type = w.el(e, 9);
    const int *p = type == 1 ? quad : type == 2 ? tri : nullptr;
    if (!p)
        return;
    int k = type == 1 ? 8 : 6;
    int16_t old[8];
    for (int j = 0; j < k; ++j)
        old[j] = w.el(e, j);
    for (int j = 0; j < k; ++j)
        w.el(e, j) = old[p[j]];
}

namespace {

// A line of the reference square: xi lines are xi = a + b * eta, eta lines eta = a + b * xi.
struct Line
{
    double a = 0.0;
    double b = 0.0;
};

// Fine divisions per coarse division along a pair, in increasing position.
std::vector<int> transitionGroups(int big, int small, int sigma)
{
    std::vector<int> g;
    if (big > 3 * small || small < 1)
        raiseMeshError(prestr::OppositeDivisionsDiffer);
    if (big < 2 * small) {
        g.insert(g.end(), big - small, 2);
        g.insert(g.end(), 2 * small - big, 1);
    } else {
        g.insert(g.end(), big - 2 * small, 3);
        g.insert(g.end(), 3 * small - big, 2);
    }
    if (sigma < 0)
        std::reverse(g.begin(), g.end());
    return g;
}

// Lines of one family: straight, or fanned from the fine side's division points to points of
// the coarse side (coarse side at the family's -1 end when coarseLow).
std::vector<Line> familyLines(int n, const std::vector<int> *groups, int small, bool coarseLow)
{
    std::vector<Line> lines(n + 1);
    for (int k = 0; k <= n; ++k)
        lines[k] = {-1.0 + 2.0 * k / n, 0.0};
    if (!groups)
        return lines;
    int k = 0;
    int ci = 0;
    for (int g : *groups) {
        for (int j = 0; j < g; ++j, ++k) {
            double f = -1.0 + 2.0 * k / n;
            double c = -1.0 + 2.0 * (ci + double(j) / g) / small;
            // At the coarse end the line passes c, at the fine end f.
            lines[k] = {(f + c) / 2.0, coarseLow ? (f - c) / 2.0 : (c - f) / 2.0};
        }
        ++ci;
    }
    return lines;
}

class Mesher
{
public:
    Mesher(const RegionSides &sides, RegionWork &w) : m_sides(sides), m_w(w) {}
    void run();

private:
    int newNode();
    void placeCorner(int node, double xi, double eta);
    int mid(int u, int v);
    void emit(std::initializer_list<int> corners);
    int gridCorner(int i, int j) const { return i * (3 * m_b + 2) + 1 + 2 * j; }
    int gridVerticalMid(int i, int j) const { return i * (3 * m_b + 2) + 2 + 2 * j; }
    int gridHorizontalMid(int i, int j) const { return i * (3 * m_b + 2) + 2 * m_b + 2 + j; }
    void buildGrid();
    std::vector<int> coarseLine(int side, int divisions, int sharedPos, int sharedNode);
    void addPathEdges(const std::vector<int> &path);
    void buildArm(const std::vector<int> &coarse, const std::vector<int> &fine,
                  const std::vector<int> &groups, int truncate);
    std::vector<int> gridBoundary(int side) const;
    // The steps of run().
    void planFamilies();
    void buildTransitionBands();
    void collectSideNodes();
    void addArmEnd(int side, std::vector<int> &out) const;

    const RegionSides &m_sides;
    RegionWork &m_w;
    int m_a = 0, m_b = 0;
    int m_shiftX = 0, m_shiftY = 0;
    std::vector<Line> m_xi, m_eta;
    std::vector<double> m_refXi, m_refEta; // reference position of every corner node
    std::map<std::pair<int, int>, int> m_mids;
    // Transitions: a side pair of unequal divisions (tx: sides 0/2, ty: sides 1/3) is meshed as
    // a grid of the finer count with a band of fanned elements along its coarse side (cx, cy).
    bool m_tx = false, m_ty = false;
    int m_cx = 0, m_cy = 1;
    int m_minX = 0, m_minY = 0;
    std::vector<int> m_gx, m_gy;
    std::vector<int> m_coarseX, m_coarseY, m_fineX, m_fineY;
};

int Mesher::newNode()
{
    if (m_w.nodeCount >= kRegionNodes)
        raiseMeshError(prestr::InternalError);
    return ++m_w.nodeCount;
}

void Mesher::placeCorner(int node, double xi, double eta)
{
    if (int(m_w.corners.size()) >= kRegionCorners)
        raiseMeshError(prestr::InternalError);
    Point2 p = TransfinitePoint(m_sides, xi, eta);
    m_w.x[node - 1] = static_cast<float>(p.x);
    m_w.y[node - 1] = static_cast<float>(p.y);
    m_w.corners.push_back(node);
    m_refXi[node] = xi;
    m_refEta[node] = eta;
}

int Mesher::mid(int u, int v)
{
    auto key = std::minmax(u, v);
    auto it = m_mids.find(key);
    if (it != m_mids.end())
        return it->second;
    int n = newNode();
    m_mids.emplace(key, n);
    return n;
}

void Mesher::emit(std::initializer_list<int> cs)
{
    if (m_w.elementCount >= kRegionElements)
        raiseMeshError(prestr::InternalError);
    int e = m_w.elementCount++;
    int k = int(cs.size());
    std::vector<int> c(cs);
    for (int j = 0; j < k; ++j) {
        m_w.el(e, j) = static_cast<int16_t>(c[j]);
        m_w.el(e, k + j) = static_cast<int16_t>(mid(c[j], c[(j + 1) % k]));
    }
    m_w.el(e, 9) = k == 4 ? 1 : 2;
    double area = 0.0;
    for (int j = 0; j < k; ++j) {
        int p = c[j], q = c[(j + 1) % k];
        area += m_refXi[p] * m_refEta[q] - m_refXi[q] * m_refEta[p];
    }
    if (area < 0.0)
        FlipElement(m_w, e);
}

void Mesher::buildGrid()
{
    // BuildGridElements: element (i, j) is row (i-1)*b + j - 1.
    for (int i = 1; i <= m_a; ++i)
        for (int j = 1; j <= m_b; ++j) {
            int e = m_w.elementCount++;
            int c[4] = {gridCorner(i - 1, j - 1), gridCorner(i, j - 1), gridCorner(i, j),
                        gridCorner(i - 1, j)};
            int m[4] = {gridHorizontalMid(i - 1, j - 1), gridVerticalMid(i, j - 1),
                        gridHorizontalMid(i - 1, j), gridVerticalMid(i - 1, j - 1)};
            for (int q = 0; q < 4; ++q) {
                m_w.el(e, q) = static_cast<int16_t>(c[q]);
                m_w.el(e, 4 + q) = static_cast<int16_t>(m[q]);
            }
            m_w.el(e, 9) = 1;
        }
    m_w.nodeCount = (2 * m_b + 1) * (m_a + 1) + (m_b + 1) * m_a;
    // PlaceGridCorners: exact intersections of the xi and eta lines.
    for (int i = 0; i <= m_a; ++i)
        for (int j = 0; j <= m_b; ++j) {
            const Line &X = m_xi[i + m_shiftX];
            const Line &E = m_eta[j + m_shiftY];
            double xi = (X.a + X.b * E.a) / (1.0 - X.b * E.b);
            double eta = E.a + E.b * xi;
            // Cancel is tested once per grid corner, the mesher's inner loop.
            AnimateBusyCursor();
            placeCorner(gridCorner(i, j), xi, eta);
        }
    // Grid edges, so that rows and bands reuse the grid's mid-side nodes.
    for (int i = 0; i <= m_a; ++i)
        for (int j = 0; j < m_b; ++j)
            m_mids[std::minmax(gridCorner(i, j), gridCorner(i, j + 1))] = gridVerticalMid(i, j);
    for (int i = 0; i < m_a; ++i)
        for (int j = 0; j <= m_b; ++j)
            m_mids[std::minmax(gridCorner(i, j), gridCorner(i + 1, j))] = gridHorizontalMid(i, j);
}

// New nodes along a coarse side (corner, mid, corner, ... in increasing position); the node at
// position sharedPos is sharedNode when that is non-zero (the region corner of an L band).
std::vector<int> Mesher::coarseLine(int side, int m, int sharedPos, int sharedNode)
{
    std::vector<int> line(2 * m + 1);
    for (int p = 0; p <= 2 * m; ++p)
        line[p] = (sharedNode && p == sharedPos) ? sharedNode : newNode();
    for (int k = 0; k <= m; ++k) {
        int node = line[2 * k];
        if (sharedNode && 2 * k == sharedPos)
            continue;
        double t = -1.0 + 2.0 * k / m;
        switch (side) {
        case 0:
            placeCorner(node, t, -1.0);
            break;
        case 1:
            placeCorner(node, 1.0, t);
            break;
        case 2:
            placeCorner(node, t, 1.0);
            break;
        default:
            placeCorner(node, -1.0, t);
            break;
        }
    }
    addPathEdges(line);
    return line;
}

void Mesher::addPathEdges(const std::vector<int> &path)
{
    for (size_t p = 0; p + 2 < path.size(); p += 2)
        m_mids[std::minmax(path[p], path[p + 2])] = path[p + 1];
}

// One transition row between a coarse line and the grid's fine path. truncate: 0 none, -1 the
// region corner lies at the low end, +1 at the high end (the band's corner element takes the
// fine division there).
void Mesher::buildArm(const std::vector<int> &coarse, const std::vector<int> &fine,
                      const std::vector<int> &groups, int truncate)
{
    auto C = [&](int k) { return coarse[2 * k]; };
    auto F = [&](int k) { return fine[2 * k]; };
    int ci = 0, fi = 0;
    int count = int(groups.size());
    for (int gi = 0; gi < count; ++gi) {
        int g = groups[gi];
        bool low = truncate < 0 && gi == 0;
        bool high = truncate > 0 && gi == count - 1;
        if (low) {
            if (g == 2) {
                emit({C(ci), C(ci + 1), F(fi + 1), F(fi)});
            } else if (g == 3) {
                emit({C(ci), C(ci + 1), F(fi + 1), F(fi)});
                emit({C(ci + 1), F(fi + 2), F(fi + 1)});
            }
            fi += g - 1;
        } else if (high) {
            if (g == 2) {
                emit({C(ci), C(ci + 1), F(fi + 1), F(fi)});
            } else if (g == 3) {
                emit({C(ci), F(fi + 1), F(fi)});
                emit({C(ci), C(ci + 1), F(fi + 2), F(fi + 1)});
            }
            fi += g - 1;
        } else if (g == 1) {
            emit({C(ci), C(ci + 1), F(fi + 1), F(fi)});
            fi += 1;
        } else if (g == 2) {
            emit({C(ci), C(ci + 1), F(fi + 1), F(fi)});
            emit({C(ci + 1), F(fi + 2), F(fi + 1)});
            fi += 2;
        } else {
            emit({C(ci), F(fi + 1), F(fi)});
            emit({C(ci), C(ci + 1), F(fi + 2), F(fi + 1)});
            emit({C(ci + 1), F(fi + 3), F(fi + 2)});
            fi += 3;
        }
        ++ci;
    }
}

// The grid's nodes along one of its four borders, in increasing xi or eta.
std::vector<int> Mesher::gridBoundary(int side) const
{
    std::vector<int> out;
    if (side == 0 || side == 2) {
        int j = side == 0 ? 0 : m_b;
        for (int r = 0; r <= m_a; ++r) {
            out.push_back(gridCorner(r, j));
            if (r < m_a)
                out.push_back(gridHorizontalMid(r, j));
        }
    } else {
        int r = side == 3 ? 0 : m_a;
        for (int p = 0; p <= 2 * m_b; ++p)
            out.push_back(r * (3 * m_b + 2) + 1 + p);
    }
    return out;
}

void Mesher::run()
{
    planFamilies();
    buildGrid();
    buildTransitionBands();
    collectSideNodes();
}

void Mesher::planFamilies()
{
    const auto &S = m_sides.total;
    const int nx = std::max(S[0], S[2]), ny = std::max(S[1], S[3]);
    m_minX = std::min(S[0], S[2]);
    m_minY = std::min(S[1], S[3]);
    if (m_minX < 1 || m_minY < 1 || nx > 3 * m_minX || ny > 3 * m_minY)
        raiseMeshError(prestr::OppositeDivisionsDiffer);
    m_tx = S[0] != S[2];
    m_ty = S[1] != S[3];
    m_cx = S[0] < S[2] ? 0 : 2;
    m_cy = S[1] < S[3] ? 1 : 3;
    // Fan direction: the multiple steps lie away from the band's region corner.
    int sx = 1, sy = 1;
    if (m_tx && m_ty) {
        sx = m_cy == 1 ? 1 : -1;
        sy = m_cx == 2 ? 1 : -1;
    }
    if (m_tx)
        m_gx = transitionGroups(nx, m_minX, sx);
    if (m_ty)
        m_gy = transitionGroups(ny, m_minY, sy);
    m_xi = familyLines(nx, m_tx ? &m_gx : nullptr, m_minX, m_cx == 0);
    m_eta = familyLines(ny, m_ty ? &m_gy : nullptr, m_minY, m_cy == 3);
    m_a = nx - (m_ty ? 1 : 0);
    m_b = ny - (m_tx ? 1 : 0);
    m_shiftX = m_ty && m_cy == 3 ? 1 : 0;
    m_shiftY = m_tx && m_cx == 0 ? 1 : 0;
    m_refXi.assign(kRegionNodes + 1, 0.0);
    m_refEta.assign(kRegionNodes + 1, 0.0);
}

void Mesher::buildTransitionBands()
{
    int regionCorner = 0;
    if (m_tx) {
        m_coarseX = coarseLine(m_cx, m_minX, -1, 0);
        m_fineX = gridBoundary(m_cx == 0 ? 0 : 2);
        if (m_ty)
            regionCorner = m_cy == 1 ? m_coarseX.back() : m_coarseX.front();
    }
    if (m_ty) {
        int sharedPos = regionCorner ? (m_cx == 2 ? 2 * m_minY : 0) : -1;
        m_coarseY = coarseLine(m_cy, m_minY, sharedPos, regionCorner);
        m_fineY = gridBoundary(m_cy == 1 ? 1 : 3);
    }
    if (m_tx)
        buildArm(m_coarseX, m_fineX, m_gx, m_ty ? (m_cy == 1 ? 1 : -1) : 0);
    if (m_ty)
        buildArm(m_coarseY, m_fineY, m_gy, m_tx ? (m_cx == 2 ? 1 : -1) : 0);
    if (m_tx && m_ty) {
        // The corner element closes the band between the two arms.
        bool xOne = (m_cy == 1 ? m_gx.back() : m_gx.front()) == 1;
        bool yOne = (m_cx == 2 ? m_gy.back() : m_gy.front()) == 1;
        int path = m_cy == 1 ? m_fineX.back() : m_fineX.front();
        int xa = m_cy == 1 ? m_coarseX[m_coarseX.size() - 3] : m_coarseX[2];
        int yb = m_cx == 2 ? m_coarseY[m_coarseY.size() - 3] : m_coarseY[2];
        if (xOne && yOne)
            emit({xa, regionCorner, yb, path});
        else if (yOne)
            emit({regionCorner, yb, path});
        else if (xOne)
            emit({xa, regionCorner, path});
    }
}

void Mesher::collectSideNodes()
{
    const auto &S = m_sides.total;
    for (int s = 0; s < 4; ++s) {
        std::vector<int> &out = m_w.sideNodes[s];
        if (m_tx && s == m_cx) {
            out = m_coarseX;
        } else if (m_ty && s == m_cy) {
            out = m_coarseY;
        } else {
            out = gridBoundary(s);
            bool etaSide = s == 1 || s == 3;
            if (etaSide ? m_tx : m_ty)
                addArmEnd(s, out);
        }
        if (int(out.size()) != 2 * S[s] + 1)
            raiseMeshError(prestr::InternalError);
    }
}

void Mesher::addArmEnd(int s, std::vector<int> &out) const
{
    // A grid side along a transition arm ends in the arm's coarse node and the mid node between.
    bool etaSide = s == 1 || s == 3;
    const std::vector<int> &coarse = etaSide ? m_coarseX : m_coarseY;
    const std::vector<int> &fine = etaSide ? m_fineX : m_fineY;
    bool highEnd = s == 1 || s == 2;
    int cn = highEnd ? coarse.back() : coarse.front();
    int fn = highEnd ? fine.back() : fine.front();
    auto it = m_mids.find(std::minmax(cn, fn));
    if (it == m_mids.end())
        raiseMeshError(prestr::InternalError);
    bool prepend = etaSide ? m_cx == 0 : m_cy == 3;
    if (prepend) {
        out.insert(out.begin(), {cn, it->second});
    } else {
        out.push_back(it->second);
        out.push_back(cn);
    }
}

} // namespace

void RegionMesher(const RegionSides &sides, RegionWork &w)
{
    Mesher(sides, w).run();
}

} // namespace kx::mesh
