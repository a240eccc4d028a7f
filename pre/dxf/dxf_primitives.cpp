#include "pre/dxf/dxf_primitives.h"

#include "library/strings/string_table.h"
#include "library/strings/text_format.h"
#include "platform/text/number_text.h"
#include "pre/resources/pre_string_ids.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace kx::pre::dxf {

namespace {

constexpr double kDegrees = 180.0 / 3.14159265358979323846;
constexpr double kRadians = 3.14159265358979323846 / 180.0;

// A plane affine map: (x, y) -> (a x + b y + tx, c x + d y + ty).
struct Affine
{
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, tx = 0.0, ty = 0.0;

    void apply(double x, double y, double &ox, double &oy) const
    {
        ox = a * x + b * y + tx;
        oy = c * x + d * y + ty;
    }
    double det() const { return a * d - b * c; }
    bool identityLinear() const { return a == 1.0 && b == 0.0 && c == 0.0 && d == 1.0; }
    // This map after `inner`.
    Affine after(const Affine &inner) const
    {
        Affine r;
        r.a = a * inner.a + b * inner.c;
        r.b = a * inner.b + b * inner.d;
        r.c = c * inner.a + d * inner.c;
        r.d = c * inner.b + d * inner.d;
        r.tx = a * inner.tx + b * inner.ty + tx;
        r.ty = c * inner.tx + d * inner.ty + ty;
        return r;
    }
    static Affine translation(double x, double y)
    {
        Affine r;
        r.tx = x;
        r.ty = y;
        return r;
    }
    static Affine scaling(double sx, double sy)
    {
        Affine r;
        r.a = sx;
        r.d = sy;
        return r;
    }
    static Affine rotation(double degrees)
    {
        const double t = normalizedDegrees(degrees) * kRadians;
        Affine r;
        r.a = std::cos(t);
        r.b = -std::sin(t);
        r.c = std::sin(t);
        r.d = std::cos(t);
        return r;
    }
};

// The entity's own plane seen from above: an extrusion down the z axis mirrors its x axis.
Affine ownPlane(const Entity &e)
{
    return e.flipped ? Affine::scaling(-1.0, 1.0) : Affine{};
}

// Beyond this bulge the arc is a circle but for a millionth of its turn, with a radius the end
// points cannot be found again from.
constexpr double kMaxBulge = 1e6;

struct Refused
{
    std::string message;
};

long saturatingProduct(long a, long b)
{
    if (a <= 0 || b <= 0)
        return 0;
    if (a > (kMaxPrimitives + 1) / b + 1)
        return kMaxPrimitives + 1;
    const long p = a * b;
    return p > kMaxPrimitives ? kMaxPrimitives + 1 : p;
}

long saturatingSum(long a, long b)
{
    const long s = a + b;
    return s > kMaxPrimitives ? kMaxPrimitives + 1 : s;
}

int gridCount(int n)
{
    return n < 1 ? 1 : n;
}

class Collector
{
public:
    Collector(const Document &doc, const std::vector<std::string> &layers) : m_doc(doc)
    {
        for (const std::string &l : layers)
            m_layers.insert(nameKey(l));
        // The first block of a name counts.
        for (const Block &b : doc.blocks)
            m_blocks.emplace(nameKey(b.name), &b);
    }

    // The primitives the chosen entities give; refuses what goes beyond the limits.
    long count()
    {
        long total = 0;
        for (const Entity &e : m_doc.entities)
            if (taken(e))
                total = saturatingSum(total, size(e, 0));
        if (total > kMaxPrimitives)
            throw Refused{tooManyFiguresMessage()};
        return total;
    }

    std::vector<Primitive> run()
    {
        // Count first: nothing is copied before the whole drawing is known to fit.
        const long total = count();
        m_out.reserve(static_cast<size_t>(total));
        for (const Entity &e : m_doc.entities)
            if (taken(e))
                emit(e, Affine{}, 0);
        return std::move(m_out);
    }

private:
    bool taken(const Entity &e) const
    {
        return !e.paperSpace && m_layers.count(nameKey(e.layer)) != 0;
    }

    const Block *findBlock(const std::string &name) const
    {
        const auto it = m_blocks.find(nameKey(name));
        return it == m_blocks.end() ? nullptr : it->second;
    }

    static long polylineSegments(const Entity &e)
    {
        const long n = static_cast<long>(e.vertices.size());
        if (n < 2)
            return 0;
        return e.closed ? n : n - 1;
    }

    // Primitives an entity gives, saturated above the limit; refuses a block that inserts itself.
    long size(const Entity &e, int depth)
    {
        if (e.paperSpace)
            return 0;
        switch (e.kind) {
        case Entity::Kind::Polyline:
            return polylineSegments(e);
        case Entity::Kind::Insert: {
            const Block *b = findBlock(e.block);
            if (!b)
                return 0;
            const long copies = saturatingProduct(gridCount(e.columns), gridCount(e.rows));
            return saturatingProduct(copies, blockSize(*b, depth + 1));
        }
        default:
            return 1;
        }
    }

    long blockSize(const Block &b, int depth)
    {
        if (auto it = m_sizes.find(&b); it != m_sizes.end()) {
            if (it->second < 0)
                throw Refused{kx::formatText(prestr::DxfBlockInsertsItself, b.name.c_str())};
            return it->second;
        }
        if (depth > kMaxInsertDepth)
            throw Refused{kx::formatText(prestr::DxfInsertsTooDeep, int(kMaxInsertDepth))};
        m_sizes[&b] = -1; // being counted
        long n = 0;
        std::vector<const Entity *> &productive = m_productive[&b];
        for (const Entity &e : b.entities) {
            const long k = size(e, depth);
            if (k > 0)
                productive.push_back(&e);
            n = saturatingSum(n, k);
        }
        m_sizes[&b] = n;
        return n;
    }

    void emit(const Entity &e, const Affine &m, int depth)
    {
        double x1, y1, x2, y2;
        switch (e.kind) {
        case Entity::Kind::Point:
            m.apply(e.x, e.y, x1, y1);
            m_out.push_back({Primitive::Kind::Point, {x1, y1}});
            break;
        case Entity::Kind::Line:
            m.apply(e.x, e.y, x1, y1);
            m.apply(e.x2, e.y2, x2, y2);
            m_out.push_back({Primitive::Kind::Line, {x1, y1, x2, y2}});
            break;
        case Entity::Kind::Arc:
        case Entity::Kind::Circle: {
            if (!(e.radius >= 0.0))
                throw Refused{kx::text(prestr::DxfNegativeRadius)};
            const bool whole = e.kind == Entity::Kind::Circle ||
                               normalizedDegrees(e.angle1) == normalizedDegrees(e.angle2);
            Primitive p{whole ? Primitive::Kind::Circle : Primitive::Kind::Arc,
                        {e.x, e.y, e.radius, e.angle1, e.angle2}};
            // A circle the insert flattens onto a line has no area left to draw.
            if (placeArc(p, m.after(ownPlane(e))))
                m_out.push_back(p);
            break;
        }
        case Entity::Kind::Polyline:
            emitPolyline(e, m.after(ownPlane(e)));
            break;
        case Entity::Kind::Insert:
            emitInsert(e, m, depth);
            break;
        }
    }

    void emitPolyline(const Entity &e, const Affine &m)
    {
        const size_t n = e.vertices.size();
        const size_t count = static_cast<size_t>(polylineSegments(e));
        for (size_t i = 0; i < count; ++i) {
            const Vertex &p = e.vertices[i];
            const Vertex &q = e.vertices[(i + 1) % n];
            // A bulge too small to bend, or between coincident vertices, draws a straight line.
            if (std::fabs(p.bulge) > kMaxBulge)
                throw Refused{kx::text(prestr::DxfBulgeTooLarge)};
            if (std::fabs(p.bulge) < 1e-9 || (p.x == q.x && p.y == q.y)) {
                double x1, y1, x2, y2;
                m.apply(p.x, p.y, x1, y1);
                m.apply(q.x, q.y, x2, y2);
                m_out.push_back({Primitive::Kind::Line, {x1, y1, x2, y2}});
            } else if (Primitive arc = bulgeArc(p.x, p.y, q.x, q.y, p.bulge); placeArc(arc, m)) {
                m_out.push_back(arc);
            }
        }
    }

    void emitInsert(const Entity &e, const Affine &m, int depth)
    {
        const Block *b = findBlock(e.block);
        // Every copy gives a primitive: the loops below run no longer than the count allows.
        if (!b || depth >= kMaxInsertDepth || blockSize(*b, depth + 1) == 0)
            return;
        const std::vector<const Entity *> &productive = m_productive[b];
        // A copy: the block's base point to the origin, scaled, moved to its grid place, rotated
        // with the grid, moved to the insertion point (as CAD programs lay out a grid).
        const Affine placeScale =
            Affine::scaling(e.scaleX, e.scaleY).after(Affine::translation(-b->baseX, -b->baseY));
        const Affine turn = Affine::translation(e.x, e.y).after(Affine::rotation(e.angle1));
        const Affine outer = m.after(ownPlane(e)).after(turn);
        for (int r = 0; r < gridCount(e.rows); ++r) {
            for (int k = 0; k < gridCount(e.columns); ++k) {
                const Affine copy = outer.after(
                    Affine::translation(k * e.columnSpacing, r * e.rowSpacing).after(placeScale));
                for (const Entity *inner : productive)
                    emit(*inner, copy, depth + 1);
            }
        }
    }

    // An arc or circle in its own plane, placed by m. Angles pass unchanged when m neither turns
    // nor mirrors; a mirror reverses the arc, so its ends swap to keep it counter-clockwise. A map
    // that stretches unevenly or shears makes it an ellipse; false when it flattens it.
    static bool placeArc(Primitive &p, const Affine &m)
    {
        double cx, cy;
        m.apply(p.v[0], p.v[1], cx, cy);
        p.v[0] = cx;
        p.v[1] = cy;
        if (m.identityLinear())
            return true;
        const double sx2 = m.a * m.a + m.c * m.c;
        const double sy2 = m.b * m.b + m.d * m.d;
        const double skew = m.a * m.b + m.c * m.d;
        if (std::fabs(sx2 - sy2) > 1e-9 * (sx2 + sy2) || std::fabs(skew) > 1e-9 * (sx2 + sy2))
            return placeOnEllipse(p, m, sx2, sy2, skew);
        p.v[2] *= std::sqrt(sx2);
        if (p.kind == Primitive::Kind::Arc) {
            const double turn = std::atan2(m.c, m.a) * kDegrees;
            const double s = normalizedDegrees(p.v[3]);
            const double t = normalizedDegrees(p.v[4]);
            if (m.det() > 0.0) {
                p.v[3] = s + turn;
                p.v[4] = t + turn;
            } else {
                p.v[3] = turn - t;
                p.v[4] = turn - s;
            }
        }
        return true;
    }

    // The ellipse m makes of the circle of p (centre already placed). Its major axis is the image
    // of the direction m stretches most, at `phi` in the circle's plane; the circle's angle a
    // lands at the parametric angle a - phi, or phi - a where m mirrors (which reverses the arc).
    static bool placeOnEllipse(Primitive &p, const Affine &m, double sx2, double sy2, double skew)
    {
        const double phi = 0.5 * std::atan2(2.0 * skew, sx2 - sy2);
        const double half = std::hypot(0.5 * (sx2 - sy2), skew);
        const double major = std::sqrt(0.5 * (sx2 + sy2) + half);
        const double minor = std::sqrt(std::max(0.0, 0.5 * (sx2 + sy2) - half));
        const double r = p.v[2];
        if (!(minor > 1e-9 * major) || !(r > 0.0))
            return false;
        const double ux = std::cos(phi), uy = std::sin(phi);
        const bool arc = p.kind == Primitive::Kind::Arc;
        const double s = normalizedDegrees(p.v[3]), t = normalizedDegrees(p.v[4]);
        const double degrees = phi * kDegrees;
        p.kind = arc ? Primitive::Kind::EllipticArc : Primitive::Kind::Ellipse;
        p.v[2] = r * (m.a * ux + m.b * uy);
        p.v[3] = r * (m.c * ux + m.d * uy);
        p.v[4] = minor / major;
        p.v[5] = m.det() > 0.0 ? s - degrees : degrees - t;
        p.v[6] = m.det() > 0.0 ? t - degrees : degrees - s;
        if (!arc)
            p.v[5] = p.v[6] = 0.0;
        return true;
    }

    const Document &m_doc;
    std::unordered_set<std::string> m_layers;                // keys of the chosen layers
    std::unordered_map<std::string, const Block *> m_blocks; // by key
    std::vector<Primitive> m_out;
    std::map<const Block *, long> m_sizes; // -1 while the block is being counted
    // The entities of each counted block that give at least one primitive.
    std::map<const Block *, std::vector<const Entity *>> m_productive;
};

bool finite(const Primitive &p)
{
    for (double v : p.v)
        if (!std::isfinite(v))
            return false;
    return true;
}

} // namespace

double normalizedDegrees(double a)
{
    double r = std::fmod(a, 360.0);
    if (r < 0.0)
        r += 360.0;
    return r >= 360.0 ? 0.0 : r;
}

Primitive bulgeArc(double x1, double y1, double x2, double y2, double b)
{
    const double dx = x2 - x1, dy = y2 - y1;
    const double d = std::hypot(dx, dy);
    // The centre lies on the chord's bisector, (d/2)(1 - b^2)/(2b) to the left of P1 -> P2.
    const double offset = 0.25 * d * (1.0 / b - b);
    const double ux = dx / d, uy = dy / d;
    const double cx = 0.5 * (x1 + x2) - offset * uy;
    const double cy = 0.5 * (y1 + y2) + offset * ux;
    const double r = std::hypot(x1 - cx, y1 - cy);
    const double a1 = normalizedDegrees(std::atan2(y1 - cy, x1 - cx) * kDegrees);
    const double a2 = normalizedDegrees(std::atan2(y2 - cy, x2 - cx) * kDegrees);
    Primitive p{Primitive::Kind::Arc, {cx, cy, r, a1, a2}};
    if (b < 0.0)
        std::swap(p.v[3], p.v[4]);
    return p;
}

PrimitiveResult collectPrimitives(const Document &doc, const std::vector<std::string> &layers)
{
    PrimitiveResult r;
    try {
        r.primitives = Collector(doc, layers).run();
    } catch (const Refused &f) {
        r.message = f.message;
        return r;
    }
    for (const Primitive &p : r.primitives) {
        if (!finite(p)) {
            r.primitives.clear();
            r.message = kx::text(prestr::DxfCoordinatesTooLarge);
            return r;
        }
    }
    r.ok = true;
    return r;
}

std::string primitiveLimitProblem(const Document &doc, const std::vector<std::string> &layers)
{
    try {
        (void)Collector(doc, layers).count();
    } catch (const Refused &f) {
        return f.message;
    }
    return {};
}

} // namespace kx::pre::dxf
