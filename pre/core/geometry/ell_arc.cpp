/*
 * Sets up the frame of one elliptic segment and answers geometric questions about it. Both
 * constructors end in the same set-up: half axes and rotation from the ellipse record, then the
 * polar angles of the two ends, then the end directions, each step using the results before it.
 * Two kinds of angle are in use: the polyline steps through parametric angles, while the crossing
 * test compares polar angles in the ellipse's own frame.
 */
#include "pre/core/geometry/ell_arc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kx::pre {

namespace {
constexpr double kPi = 3.14159265359;
constexpr double kTwoPi = 6.28318530718;
constexpr double kHalfPi = 1.570796326795;

// The number is 1-based and its sign is dropped, so -7 and 7 both read entry 6; 0 or a number
// beyond the table gives a default point.
FPoint keyPointOf(const ModelData &store, int number)
{
    const int i = std::abs(number) - 1;
    if (i < 0 || i >= kMaxKeyPoints)
        return {};
    return store.KeyPointTable[i].point();
}

// A segment whose curve is not an ellipse, or whose ellipse index is out of range, gives a default
// record.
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
    : segmentIndex_(static_cast<int16_t>(segmentIndex)), start_(start), end_(end)
{
    centre_ = {e.cx, e.cy};
    const double ax = static_cast<double>(e.axisX) - e.cx;
    const double ay = static_cast<double>(e.axisY) - e.cy;
    a_ = static_cast<float>(std::sqrt(ax * ax + ay * ay));
    b_ = e.ratio * a_;
    double phi = std::atan2(ay, ax);
    // A ratio above 1 makes the stored axis the shorter one. Swapping the lengths and turning the
    // frame by a quarter keeps the same ellipse with a >= b, which the quick reject in PointTests
    // relies on.
    if (a_ < b_) {
        std::swap(a_, b_);
        phi += kHalfPi;
    }
    if (phi < 0.0)
        phi += kTwoPi;
    phi_ = static_cast<float>(phi);
    cosPhi_ = static_cast<float>(std::cos(phi_));
    sinPhi_ = static_cast<float>(std::sin(phi_));
    startAngle_ = PolarAngleOf(start_.x, start_.y);
    endAngle_ = PolarAngleOf(end_.x, end_.y);
    // Keeps start <= end for an arc that passes angle 0: from 5.5 to 0.5 the end is stored as
    // about 6.78.
    if (startAngle_ > endAngle_)
        endAngle_ = static_cast<float>(endAngle_ + kTwoPi);
    EndDirections();
}

FPoint CEllArc::WorldToLocal(float x, float y) const
{
    const float dx = x - centre_.x;
    const float dy = y - centre_.y;
    return {dx * cosPhi_ + dy * sinPhi_, dy * cosPhi_ - dx * sinPhi_};
}

FPoint CEllArc::LocalToWorld(float u, float v) const
{
    return {u * cosPhi_ - v * sinPhi_ + centre_.x, u * sinPhi_ + v * cosPhi_ + centre_.y};
}

// Scaling the local point to the unit circle first makes this the parametric angle that PointAt
// takes; it differs from PolarAngleOf except on the axes or when a equals b.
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
    const double ts = ParamOf(start_.x, start_.y);
    double te = ParamOf(end_.x, end_.y);
    if (ts > te)
        te += kTwoPi;
    const double delta = te - ts;
    // A sweep of 95 degrees gives int(9.5 + 1) = 10 pieces of 9.5 degrees; a zero sweep still
    // gives one piece.
    int n = static_cast<int>(delta / 0.1745329251994 + 1.0);
    n = std::clamp(n, 1, 36); // below a full turn: at most 36 pieces, 37 points
    std::vector<FPoint> pts(n + 1);
    // The ends are copied, not computed, so that the polyline meets its neighbours at exactly the
    // key points' coordinates.
    pts[0] = start_;
    pts[n] = end_;
    const float step = static_cast<float>(delta / n);
    float t = static_cast<float>(ts) + step;
    for (int i = 1; i < n; ++i, t += step)
        pts[i] = PointAt(t);
    return pts;
}

int CEllArc::PointTests(float x, float y) const
{
    if (x > centre_.x + a_ || x < centre_.x - a_)
        return 0;
    // Moves the line off an end point, where rounding would decide whether the crossing falls
    // inside the arc.
    if (std::fabs(x - start_.x) < 1e-5f || std::fabs(x - end_.x) < 1e-5f)
        x += 0.0001f;
    if (!(a_ > 0.0f) || !(b_ > 0.0f))
        return 0;
    // The vertical line x = const in the rotated frame: u = dx c + dy s, v = dy c - dx s with dy
    // unknown; u^2/a^2 + v^2/b^2 = 1 is a quadratic A dy^2 + B dy + C = 0.
    const double dx = static_cast<double>(x) - centre_.x;
    const double c = cosPhi_, s = sinPhi_;
    const double ia = 1.0 / (static_cast<double>(a_) * a_);
    const double ib = 1.0 / (static_cast<double>(b_) * b_);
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
        // The discriminant's root is judged relative to qb, as its rounding error grows with it. A
        // touching line gets two equal roots, which are counted both or not at all, so the parity
        // of the count is unaffected.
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
        const float yk = static_cast<float>(centre_.y + h);
        float alpha = PolarAngleOf(x, yk);
        // Brings the crossing into the turn that begins at the start angle, to match the raised
        // end angle: with the arc 5.5 to 6.78, a crossing at 0.2 becomes 6.48 and counts. The
        // start is included and the end excluded.
        if (alpha < startAngle_)
            alpha = static_cast<float>(alpha + kTwoPi);
        if (y < yk && alpha < endAngle_)
            ++count;
    }
    return count;
}

void CEllArc::EndDirections()
{
    // The acute angle between the tangent and the a axis, from the slope -b²x / (a²y); the
    // quadrant of the point then decides the actual direction.
    auto theta = [&](FPoint local) {
        double th = std::fabs(std::atan2(-static_cast<double>(b_) * b_ * local.x,
                                         static_cast<double>(a_) * a_ * local.y));
        if (th > kHalfPi)
            th = kPi - th;
        return th;
    };
    auto finish = [&](double d) {
        d += phi_;
        if (d > kTwoPi)
            d -= kTwoPi;
        return static_cast<float>(d);
    };
    {
        const FPoint l = WorldToLocal(start_.x, start_.y);
        const double th = theta(l);
        double d;
        // Counter-clockwise travel: at the positive end of the a axis th is a quarter turn and the
        // direction is straight up the b axis.
        if (l.y >= 0.0f)
            d = l.x > 0.0f ? kPi - th : kPi + th;
        else
            d = l.x >= 0.0f ? th : kTwoPi - th;
        startDirection_ = finish(d);
    }
    {
        const FPoint l = WorldToLocal(end_.x, end_.y);
        const double th = theta(l);
        double d;
        // The opposite of the travel direction, so at both ends the stored direction leads from
        // the end point into the arc.
        if (l.y >= 0.0f)
            d = l.x > 0.0f ? kTwoPi - th : th;
        else
            d = l.x >= 0.0f ? kPi + th : kPi - th;
        endDirection_ = finish(d);
    }
}

} // namespace kx::pre
