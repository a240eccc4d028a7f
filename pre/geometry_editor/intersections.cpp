/*
 * Solves crossings of lines, circles and ellipses, and derives the measures of single segments.
 * The two line-against-arc functions work in stages: they find the roots of the infinite line with
 * the full curve, count those on the arc, and flag the counted ones that also lie within the
 * line's span. Roots off the arc stay in the output, and flags[i] belongs to root i. The
 * circle-against-circle function stops after the first stage, so its caller must judge the arc.
 * Curve data comes from the store, but the arc's end points come from the caller and must belong
 * to the same segment.
 */
#include "pre/geometry_editor/intersections.h"

#include <cmath>
#include <utility>

#include "model/geometry/angles.h"
#include "model/geometry/cir_ell.h"
#include "model/geometry/segment_geometry.h"

namespace kx::pre::draw {

namespace {

// Index 0 is a real hit, so callers must compare with this value before they index the table.
constexpr int kNoKeyPoint = 20000;

// The on-arc rule: the angle, lifted by 2 pi below the start of an arc through angle 0, lies in
// [start, end]. Any non-zero wrap word counts as set, whatever wrote it.
bool angleOnArc(const model::CCirEll &curve, double theta)
{
    double start = 0.0, end = 0.0;
    curve.GetArcAngles(start, end, 1);
    // In degrees, an arc from 315 through 0 to 45 has the range 315 to 405. An angle of 30 is
    // below the start, becomes 390 and is on the arc; 100 becomes 460 and is not.
    if (curve.wrapFlag() != 0 && theta < start)
        theta += model::kTwoPiF;
    return start <= theta && theta <= end;
}

} // namespace

int PointAtDistanceAngle(float &x, float &y, float x0, float y0, float distance, double angle)
{
    const double a = std::fabs(angle);
    // The cosine of a rounded pi/2 is not exactly 0, so the general formula could shift x
    // slightly. Taking the absolute value covers negative quarter turns too, and the sine keeps
    // the sign. Angles are not normalized: a full turn goes through the general branch.
    if (a == model::kHalfPiF || a == model::kThreeHalfPiF) {
        x = x0;
        y = static_cast<float>(y0 + distance * std::sin(angle));
    } else if (a == model::kPiF || angle == 0.0) {
        x = static_cast<float>(x0 + distance * std::cos(angle));
        y = y0;
    } else {
        x = static_cast<float>(x0 + distance * std::cos(angle));
        y = static_cast<float>(y0 + distance * std::sin(angle));
    }
    return 1;
}

model::FPoint RotatePointAbout(float px, float py, float cx, float cy, float angle)
{
    const float dx = px - cx;
    const float dy = py - cy;
    // Sine and cosine are rounded to float before the products are formed in double, so the last
    // bits can differ from an all-double rotation.
    const float c = static_cast<float>(std::cos(angle));
    const float s = static_cast<float>(std::sin(angle));
    const float rx = static_cast<float>(static_cast<double>(dx) * c - static_cast<double>(dy) * s);
    const float ry = static_cast<float>(static_cast<double>(dx) * s + static_cast<double>(dy) * c);
    return {cx + rx, cy + ry};
}

int HitKeyPointWorld(const model::ModelData &s, double x, double y, double tolerance)
{
    // The tolerance is narrowed to float and widened again, so the comparison uses its float
    // value.
    const double tol = static_cast<float>(tolerance);
    for (int i = 0; i < s.keyPointCount; ++i) {
        const model::CKeyPoint &k = s.KeyPointTable[i];
        // The scan stops at the first match, even if a later key point is nearer. As the test is
        // strict, a tolerance of 0 finds nothing, not even a point at the same place.
        if (std::hypot(k.x - x, k.y - y) < tol)
            return i;
    }
    return kNoKeyPoint;
}

int IntersectSegments(const std::array<float, 4> &xs, const std::array<float, 4> &ys, float &x,
                      float &y)
{
    const double dxA = static_cast<double>(xs[1]) - xs[0];
    const double dxB = static_cast<double>(xs[3]) - xs[2];
    double mA = 0.0, cA = 0.0, mB = 0.0, cB = 0.0;
    // A vertical segment has no slope; its m and c stay 0 and are not used below.
    if (dxA != 0.0) {
        mA = (static_cast<double>(ys[1]) - ys[0]) / dxA;
        cA = ys[0] - xs[0] * mA;
    }
    if (dxB != 0.0) {
        mB = (static_cast<double>(ys[3]) - ys[2]) / dxB;
        cB = ys[2] - xs[2] * mB;
    }

    double px = 0.0, py = 0.0;
    if (dxA == 0.0 && dxB == 0.0)
        return 0;
    if (dxA == 0.0) {
        // A vertical: its end points count as on it.
        px = xs[0];
        // The product is negative only when the crossing lies outside the span, whichever way the
        // segment runs, and 0 at an end. Vertical x = 5 from y 0 to 10 against (0, 0)-(10, 10)
        // gives py = 5 and 5 * 5 = 25, a hit.
        py = mB * px + cB;
        if ((py - ys[0]) * (ys[1] - py) < 0.0 || (px - xs[2]) * (xs[3] - px) < 0.0)
            return 0;
    } else if (dxB == 0.0) {
        px = xs[2];
        py = mA * px + cA;
        if ((px - xs[0]) * (xs[1] - px) < 0.0 || (ys[3] - py) * (py - ys[2]) < 0.0)
            return 0;
    } else {
        // Covers collinear segments as well and keeps the division below from dividing by zero.
        if (mA == mB)
            return 0;
        px = (cA - cB) / (mB - mA);
        py = px * mA + cA;
        // Strictly inside both, each tested along its dominant axis.
        auto inside = [&](int i0, int i1, double dx) {
            // Testing the longer extent matters for a horizontal segment: its y product would be 0
            // everywhere and no crossing would ever count as inside.
            if (std::fabs(dx) <= std::fabs(static_cast<double>(ys[i1]) - ys[i0]))
                return (ys[i1] - py) * (py - ys[i0]) > 0.0;
            return (xs[i1] - px) * (px - xs[i0]) > 0.0;
        };
        if (!inside(0, 1, dxA) || !inside(2, 3, dxB))
            return 0;
    }
    // Reached only with a crossing, so on a return of 0 the caller's x and y are unchanged.
    x = static_cast<float>(px);
    y = static_cast<float>(py);
    return 1;
}

int IntersectLineCurve(const model::ModelData &s, model::CurveRef ellipse, model::FPoint &p1,
                       model::FPoint &p2, int local)
{
    // p1 and p2 bring the line in and take the crossings out; a caller that needs the line
    // afterwards must keep a copy.
    return model::CCirEll(s, ellipse).IntersectLineCurve(p1, p2, local);
}

int IntersectLineCircleArc(const model::ModelData &s, int seg, std::array<int, 2> &flags,
                           const std::array<float, 4> &xs, const std::array<float, 4> &ys,
                           std::array<float, 2> &xo, std::array<float, 2> &yo, double tolerance)
{
    const model::SegmentGeom geom(s, seg);
    const model::FPoint c = geom.curve().centre();
    const double cx = c.x, cy = c.y;
    // The radius is measured from the arc's start point as passed in, not read from the curve, so
    // wrong end points give a wrong circle.
    const double r = std::hypot(xs[2] - cx, ys[2] - cy);
    const double dx = static_cast<double>(xs[1]) - xs[0];
    const double dy = static_cast<double>(ys[1]) - ys[0];
    const bool vertical = dx == 0.0;
    // Solving along the longer extent keeps the slope m within -1 to 1, so a nearly vertical line
    // does not produce a huge one.
    const bool steep = !vertical && std::fabs(dx) <= std::fabs(dy);

    int n = 0;
    if (vertical) {
        const double d = r * r - (xs[0] - cx) * (xs[0] - cx);
        // NaN fails every comparison and would otherwise fall through to the two-root branch.
        if (d < 0.0 || std::isnan(d))
            return 0;
        if (d == 0.0) {
            n = 1;
            xo[0] = xs[0];
            yo[0] = static_cast<float>(cy);
        } else {
            n = 2;
            xo = {xs[0], xs[0]};
            yo = {static_cast<float>(cy + std::sqrt(d)), static_cast<float>(cy - std::sqrt(d))};
        }
    } else {
        // Solved for y on a steep line (x = m y + c), for x otherwise (y = m x + c).
        const double m = steep ? dx / dy : dy / dx;
        const double k = steep ? xs[0] - m * ys[0] : ys[0] - m * xs[0];
        const double qa = m * m + 1.0;
        // Coefficients of the line put into the circle equation. For y = 10 and radius 10 about
        // the origin, m = 0 and k = 10 give qa = 1, qb = 0, qc = 0 and d = 0: one root, at x = 0.
        const double qb = steep ? 2.0 * ((k - cx) * m - cy) : 2.0 * ((k - cy) * m - cx);
        const double qc =
            steep ? cy * cy + (k - cx) * (k - cx) - r * r : (k - cy) * (k - cy) + cx * cx - r * r;
        const double d = qb * qb - 4.0 * qa * qc;
        if (d < 0.0 || std::isnan(d))
            return 0;
        double t[2] = {0.0, 0.0};
        if (d == 0.0) {
            n = 1;
            t[0] = -qb / (2.0 * qa);
        } else {
            n = 2;
            // qa is at least 1, so the root with the larger solved coordinate comes first.
            t[0] = (std::sqrt(d) - qb) / (2.0 * qa);
            t[1] = (-qb - std::sqrt(d)) / (2.0 * qa);
        }
        for (int i = 0; i < n; ++i) {
            const double other = m * t[i] + k;
            xo[i] = static_cast<float>(steep ? other : t[i]);
            yo[i] = static_cast<float>(steep ? t[i] : other);
        }
    }

    int count = 0;
    for (int i = 0; i < n; ++i) {
        model::FPoint q{xo[i], yo[i]}; // the hit test may move its point; the root stays
        if (!geom.HitTest(q, tolerance))
            continue;
        ++count;
        // Strict, so a root exactly at an end of the line is counted but gets no flag.
        const bool inside = (vertical || steep) ? (yo[i] - ys[0]) * (ys[1] - yo[i]) > 0.0f
                                                : (xs[1] - xo[i]) * (xo[i] - xs[0]) > 0.0f;
        if (inside)
            flags[i] = 1;
    }
    // A count of 1 can stand for the root at index 1, so it must not be used as a limit for
    // reading xo and yo.
    return count;
}

int IntersectLineEllipseArc(const model::ModelData &s, int seg, std::array<int, 2> &flags,
                            const std::array<float, 4> &xs, const std::array<float, 4> &ys,
                            std::array<float, 2> &xo, std::array<float, 2> &yo, double tolerance)
{
    const model::CCirEll curve = model::SegmentGeom(s, seg).curve();
    model::FPoint p[2] = {{xs[0], ys[0]}, {xs[1], ys[1]}};
    const int n = curve.IntersectLineCurve(p[0], p[1], 1);
    if (n == 0)
        return 0;
    const model::FPoint ends[2] = {{xs[2], ys[2]}, {xs[3], ys[3]}};
    for (model::FPoint &q : p) {
        // Snapping comes before the angle test, which has no tolerance; a root slightly past an
        // end is thus judged at the end itself. The start is tried first when both ends are near.
        if (model::distance(q, ends[0]) < tolerance)
            q = ends[0];
        else if (model::distance(q, ends[1]) < tolerance)
            q = ends[1];
    }
    xo = {p[0].x, p[1].x};
    yo = {p[0].y, p[1].y};

    const bool byY = xs[1] == xs[0] || std::fabs(ys[1] - ys[0]) >= std::fabs(xs[1] - xs[0]);
    int count = 0;
    for (int i = 0; i < n; ++i) {
        if (!angleOnArc(curve, curve.AngleOfXY(xo[i], yo[i])))
            continue;
        ++count;
        const bool inside = byY ? (yo[i] - ys[0]) * (ys[1] - yo[i]) > 0.0f
                                : (xs[1] - xo[i]) * (xo[i] - xs[0]) > 0.0f;
        if (inside)
            flags[i] = 1;
    }
    return count;
}

int IntersectCircleArcs(const model::ModelData &s, int seg, float cx, float cy, float r, int &count,
                        std::array<float, 2> &xo, std::array<float, 2> &yo)
{
    const model::CCirEll curve = model::SegmentGeom(s, seg).curve();
    const model::FPoint c1 = curve.centre();
    const double r1 = curve.Radius();
    double ax = c1.x, ay = c1.y; // circle 1
    double bx = cx, by = cy;     // circle 2
    bool exchanged = false;
    // The radical line divides by the difference of the x values. With equal x, both centres swap
    // their axes, and the results are swapped back at the end.
    if (bx == ax) {
        if (by == ay)
            return 0; // concentric
        std::swap(ax, ay);
        std::swap(bx, by);
        exchanged = true;
    }
    const double rr = static_cast<double>(r) * r;
    // The radical line x = m y + k.
    const double k = (rr - r1 * r1 + ay * ay - by * by + ax * ax - bx * bx) / (2.0 * (ax - bx));
    // For radius 10 about (0, 0) and about (10, 0): k = -100 / -20 = 5, m = 0, qc = -75 and d =
    // 300, so the crossings are (5, 8.66) and (5, -8.66).
    const double m = (by - ay) / (ax - bx);
    const double qa = m * m + 1.0;
    const double qb = 2.0 * (m * k - m * bx - by);
    const double qc = k * k + bx * bx + by * by - rr - 2.0 * k * bx;
    const double d = qb * qb - 4.0 * qa * qc;
    if (d > 0.0) {
        const float y1 = static_cast<float>((-qb + std::sqrt(d)) / (2.0 * qa));
        const float y2 = static_cast<float>((-qb - std::sqrt(d)) / (2.0 * qa));
        yo = {y1, y2};
        xo = {static_cast<float>(m * y1 + k), static_cast<float>(m * y2 + k)};
        count = 2;
    } else if (d == 0.0) {
        const double y = -qb / (2.0 * qa);
        yo[0] = static_cast<float>(y);
        xo[0] = static_cast<float>(m * y + k);
        count = 1;
    } else {
        // A NaN discriminant also ends here, as it fails both comparisons above.
        count = 0;
    }
    if (exchanged)
        for (int i = 0; i < 2; ++i)
            std::swap(xo[i], yo[i]);
    return 1;
}

int GetArcSegmentInfo(const model::ModelData &s, int seg, double &radius, double &span,
                      double &length)
{
    const model::CCirEll curve = model::SegmentGeom(s, seg).curve();
    radius = curve.Radius();
    double a1 = 0.0, a2 = 0.0;
    curve.GetArcAngles(a1, a2, 1);
    span = std::fabs(a2 - a1);
    // Asked of the curve rather than formed as radius times span, which would hold only for a
    // circle.
    length = curve.ArcLength(1);
    return 1;
}

int GetLineSegmentInfo(const model::ModelData &s, int seg, int &kind, double &slope,
                       double &constant, double &angle, double &length)
{
    const model::SegmentGeom geom(s, seg);
    const model::FPoint p1 = geom.A();
    const model::FPoint p2 = geom.B();
    // Exact comparison. Coinciding ends also give kind 1, and the slope of 0 is only a filler
    // there, so callers must look at kind first.
    if (p2.x == p1.x) {
        kind = 1;
        slope = 0.0;
        constant = p1.x;
    } else if (p2.y == p1.y) {
        kind = 2;
        slope = 0.0;
        constant = p1.y;
    } else {
        kind = 0;
        slope = (static_cast<double>(p2.y) - p1.y) / (static_cast<double>(p2.x) - p1.x);
        constant = p1.y - slope * p1.x;
    }
    length = std::hypot(std::fabs(static_cast<double>(p1.x) - p2.x),
                        std::fabs(static_cast<double>(p1.y) - p2.y));
    // The direction runs from the first end to the second, so exchanging the ends turns it by half
    // a turn.
    angle = model::VectorAngle(p2.x - p1.x, p2.y - p1.y);
    return 1;
}

} // namespace kx::pre::draw
