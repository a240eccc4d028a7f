/*
 * Sets up the frame of one ellipse arc and answers three questions about it: its polyline, how
 * often a vertical line meets it above a point, and the headings at its ends. The constructor
 * works in a fixed order, because the polar angles and end headings are computed through the
 * centre, half axes and rotation set before them. The const queries then read that state. Two
 * kinds of angle are in use: the polyline steps by parametric angle, while the crossing test
 * compares polar angles, both measured from the longer axis.
 */
#include "model/geometry/ell_arc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kx::model {

namespace {
constexpr double kPi = 3.14159265359;
constexpr double kTwoPi = 6.28318530718;
constexpr double kHalfPi = 1.570796326795;

// Key point numbers start at 1 and their sign is ignored, so 3 and -3 both read entry 2. Number 0,
// or one past the table, gives a default point.
FPoint keyPointOf(const ModelData &store, int number)
{
    const int i = std::abs(number) - 1;
    if (i < 0 || i >= kMaxKeyPoints)
        return {};
    return store.KeyPointTable[i].point();
}

CEllipse ellipseOf(const ModelData &store, int segmentIndex)
{
    const segment &g = store.SegmentTable[std::clamp(segmentIndex, 0, kMaxSegments - 1)];
    if (g.curve.kind == CurveRef::Ellipse && g.curve.index >= 0 && g.curve.index < kMaxEllipses)
        return store.EllipseTable[g.curve.index];
    return {};
}

const segment &segmentOf(const ModelData &store, int segmentIndex)
{
    return store.SegmentTable[std::clamp(segmentIndex, 0, kMaxSegments - 1)];
}
} // namespace

CEllArc::CEllArc(const ModelData &store, int segmentIndex)
    : CEllArc(ellipseOf(store, segmentIndex),
              keyPointOf(store, segmentOf(store, segmentIndex).startKeyPoint),
              keyPointOf(store, segmentOf(store, segmentIndex).endKeyPoint), segmentIndex)
{}

CEllArc::CEllArc(const CEllipse &e, FPoint start, FPoint end, int segmentIndex)
    : m_segmentIndex(static_cast<int16_t>(segmentIndex)), m_start(start), m_end(end)
{
    m_centre = {e.cx, e.cy};
    const double ax = static_cast<double>(e.axisX) - e.cx;
    const double ay = static_cast<double>(e.axisY) - e.cy;
    m_a = static_cast<float>(std::sqrt(ax * ax + ay * ay));
    m_b = e.ratio * m_a;
    double phi = std::atan2(ay, ax);
    // Keeps a >= b: axis length 1 with ratio 2 becomes a = 2, b = 1, and the frame turns by 90
    // degrees to stay on the longer axis.
    if (m_a < m_b) {
        std::swap(m_a, m_b);
        phi += kHalfPi;
    }
    if (phi < 0.0)
        phi += kTwoPi;
    m_phi = static_cast<float>(phi);
    m_cosPhi = static_cast<float>(std::cos(m_phi));
    m_sinPhi = static_cast<float>(std::sin(m_phi));
    m_startAngle = PolarAngleOf(m_start.x, m_start.y);
    m_endAngle = PolarAngleOf(m_end.x, m_end.y);
    // An arc across the local x axis gets its end raised by a turn: 300 to 30 degrees becomes 300
    // to 390. Equal angles stay equal and mean an empty arc, not a full ellipse.
    if (m_startAngle > m_endAngle)
        m_endAngle = static_cast<float>(m_endAngle + kTwoPi);
    EndDirections();
}

FPoint CEllArc::WorldToLocal(float x, float y) const
{
    const float dx = x - m_centre.x;
    const float dy = y - m_centre.y;
    return {dx * m_cosPhi + dy * m_sinPhi, dy * m_cosPhi - dx * m_sinPhi};
}

FPoint CEllArc::LocalToWorld(float u, float v) const
{
    return {u * m_cosPhi - v * m_sinPhi + m_centre.x, u * m_sinPhi + v * m_cosPhi + m_centre.y};
}

// Scaling to the unit circle gives the parametric angle, not the polar one: with a = 2 and b = 1,
// local (1, 1) becomes (0.5, 1), about 63.4 degrees instead of 45.
double CEllArc::ParamOf(float x, float y) const
{
    const FPoint l = WorldToLocal(x, y);
    const FPoint p = ToUnit(l.x, l.y);
    double t = std::atan2(static_cast<double>(p.y), static_cast<double>(p.x));
    if (t < 0.0)
        t += kTwoPi;
    return t;
}

float CEllArc::PolarAngleOf(float x, float y) const
{
    const FPoint l = WorldToLocal(x, y);
    float t = std::atan2(l.y, l.x);
    if (t < 0.0f)
        t = static_cast<float>(t + kTwoPi);
    return t;
}

FPoint CEllArc::PointAt(double t) const
{
    const FPoint l = FromUnit(static_cast<float>(std::cos(t)), static_cast<float>(std::sin(t)));
    return LocalToWorld(l.x, l.y);
}

std::vector<FPoint> CEllArc::EllipticArcPoints() const
{
    const double ts = ParamOf(m_start.x, m_start.y);
    double te = ParamOf(m_end.x, m_end.y);
    if (ts > te)
        te += kTwoPi;
    const double delta = te - ts;
    // Below a full turn: at most 36 pieces, 37 points. A key point of NaN (a damaged file) gives
    // a NaN angle: one piece, its two ends, rather than a conversion of NaN to int.
    const double pieces = delta / 0.1745329251994 + 1.0;
    // Cutting off the fraction after adding 1 keeps pieces below 10 degrees: 95 degrees gives
    // 10.5, so 10 pieces of 9.5.
    const int n = std::isnan(pieces) ? 1 : static_cast<int>(std::clamp(pieces, 1.0, 36.0));
    std::vector<FPoint> pts(n + 1);
    pts[0] = m_start;
    pts[n] = m_end;
    const float step = static_cast<float>(delta / n);
    float t = static_cast<float>(ts) + step;
    for (int i = 1; i < n; ++i, t += step)
        pts[i] = PointAt(t);
    return pts;
}

int CEllArc::PointTests(float x, float y) const
{
    if (x > m_centre.x + m_a || x < m_centre.x - m_a)
        return 0;
    // Moves the line off an end point, where rounding would decide whether the crossing belongs to
    // the arc.
    if (std::fabs(x - m_start.x) < 1e-5f || std::fabs(x - m_end.x) < 1e-5f)
        x += 0.0001f;
    // The negated tests also catch NaN half axes before the divisions below.
    if (!(m_a > 0.0f) || !(m_b > 0.0f))
        return 0;
    // The vertical line x = const in the rotated frame: u = dx c + dy s, v = dy c - dx s with dy
    // unknown; u^2/a^2 + v^2/b^2 = 1 is a quadratic A dy^2 + B dy + C = 0.
    const double dx = static_cast<double>(x) - m_centre.x;
    const double c = m_cosPhi, s = m_sinPhi;
    const double ia = 1.0 / (static_cast<double>(m_a) * m_a);
    const double ib = 1.0 / (static_cast<double>(m_b) * m_b);
    double h1, h2;
    if (std::fabs(c) <= 1e-4) {
        // The a axis is vertical: u = dy s, v = -dx s.
        const double rest = 1.0 - dx * dx * s * s * ib;
        if (rest < 0.0)
            return 0;
        const double dy = std::sqrt(rest / (s * s * ia));
        h1 = dy;
        h2 = -dy;
    } else {
        const double qa = s * s * ia + c * c * ib;
        const double qb = 2.0 * dx * c * s * ia - 2.0 * dx * s * c * ib;
        const double qc = dx * dx * c * c * ia + dx * dx * s * s * ib - 1.0;
        const double disc = qb * qb - 4.0 * qa * qc;
        double r = std::sqrt(std::fabs(disc));
        // The root is compared with the size of B, so a nearly touching line gets two equal roots
        // and is counted twice or not at all.
        if (r / qa >= 1e-4 * (std::fabs(qb) + r) / qa) {
            if (disc < 0.0)
                return 0;
        } else {
            r = 0.0; // the line touches the ellipse
        }
        h1 = (-qb + r) / (2.0 * qa);
        h2 = (-qb - r) / (2.0 * qa);
    }
    int count = 0;
    for (const double h : {h1, h2}) {
        const float yk = static_cast<float>(m_centre.y + h);
        float alpha = PolarAngleOf(x, yk);
        // Lifts the angle into the range that begins at the start angle, as was done for the end.
        // The start is included and the end is not, so 10 degrees counts as 370 in an arc from 300
        // to 390.
        if (alpha < m_startAngle)
            alpha = static_cast<float>(alpha + kTwoPi);
        if (y < yk && alpha < m_endAngle)
            ++count;
    }
    return count;
}

void CEllArc::EndDirections()
{
    // Steepness of the local tangent, folded into 0 to 90 degrees; the quadrant tests below
    // restore the heading.
    auto theta = [&](FPoint local) {
        double th = std::fabs(std::atan2(-static_cast<double>(m_b) * m_b * local.x,
                                         static_cast<double>(m_a) * m_a * local.y));
        if (th > kHalfPi)
            th = kPi - th;
        return th;
    };
    auto finish = [&](double d) {
        d += m_phi;
        if (d > kTwoPi)
            d -= kTwoPi;
        return static_cast<float>(d);
    };
    {
        const FPoint l = WorldToLocal(m_start.x, m_start.y);
        const double th = theta(l);
        double d;
        // Heading of counter-clockwise travel away from the start: at local (a, 0) th is 90
        // degrees, so d = 180 - 90 = 90.
        if (l.y >= 0.0f)
            d = l.x > 0.0f ? kPi - th : kPi + th;
        else
            d = l.x >= 0.0f ? th : kTwoPi - th;
        m_startDirection = finish(d);
    }
    {
        const FPoint l = WorldToLocal(m_end.x, m_end.y);
        const double th = theta(l);
        double d;
        // Points back along the arc, opposite to the travel: at local (a, 0) d = 360 - 90 = 270
        // degrees.
        if (l.y >= 0.0f)
            d = l.x > 0.0f ? kTwoPi - th : th;
        else
            d = l.x >= 0.0f ? kPi + th : kPi - th;
        m_endDirection = finish(d);
    }
}

} // namespace kx::model
