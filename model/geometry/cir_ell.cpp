/*
 * Evaluates circular and elliptical arcs: points, angles, lengths, hit tests, tangents and
 * outlines. The constructor picks one record and fixes an ellipse's frame, while the arc's ends
 * are read from the owning segment's key points on each call. Two kinds of angle run through the
 * ellipse code: the polar direction from the centre, and the parametric angle that PointAtAngle
 * expects; ParamOfAngle turns the first into the second. When the wrap flag is set, the smaller
 * end angle gains a full turn, so the arc passes through angle zero and the order of the two
 * angles still tells its direction.
 */
#include "model/geometry/cir_ell.h"

#include <algorithm>
#include <cmath>

#include "model/geometry/angles.h"

namespace kx::model {

namespace {

float dist(FPoint a, FPoint b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

} // namespace

FPoint keyPointOf(const ModelData &s, int number)
{
    // Numbers 3 and -3 both read entry 2; number 0 becomes -1 and is refused by the range check.
    const int i = std::abs(number) - 1;
    if (i < 0 || i >= kMaxKeyPoints)
        return {};
    return s.KeyPointTable[i].point();
}

CCirEll::CCirEll(const ModelData &store, CurveRef ref) : m_store(&store), m_ref(ref)
{
    // An index outside its table leaves both record pointers null, so isValid() is false although
    // isCircle() or isEllipse() still answers by the reference kind. The view keeps plain pointers
    // into the store, which must outlive it.
    if (ref.kind == CurveRef::Circle && ref.index >= 0 && ref.index < kMaxCircles)
        m_circle = &store.CircleTable[ref.index];
    else if (ref.kind == CurveRef::Ellipse && ref.index >= 0 && ref.index < kMaxEllipses)
        m_ellipse = &store.EllipseTable[ref.index];
    setUpFrame();
}

// Only the address of the record is kept, so the record must outlive the view.
CCirEll::CCirEll(const CEllipse &record)
    : m_store(nullptr), m_ref{CurveRef::Ellipse, -1}, m_ellipse(&record)
{
    setUpFrame();
}

void CCirEll::setUpFrame()
{
    // The axis point gives both the rotation and the major semi-axis, as its direction and
    // distance from the centre. They are computed once, so after a change to the record's centre
    // or axis point a new view is needed.
    if (m_ellipse) {
        m_phi = axisAngle();
        m_cosPhi = std::cos(m_phi);
        m_sinPhi = std::sin(m_phi);
        m_major = std::hypot(static_cast<double>(m_ellipse->axisX) - m_ellipse->cx,
                             static_cast<double>(m_ellipse->axisY) - m_ellipse->cy);
    }
}

int16_t CCirEll::ownerIndex() const
{
    // The -1 for a view without a record fails the range checks in startPoint and EndPoint, which
    // then return the origin.
    return m_circle ? m_circle->owner : m_ellipse ? m_ellipse->owner : int16_t(-1);
}

int16_t CCirEll::wrapFlag() const
{
    return m_circle ? m_circle->wrap : m_ellipse ? m_ellipse->wrap : int16_t(0);
}

FPoint CCirEll::centre() const
{
    if (m_circle)
        return {m_circle->cx, m_circle->cy};
    if (m_ellipse)
        return {m_ellipse->cx, m_ellipse->cy};
    return {};
}

FPoint CCirEll::startPoint() const
{
    const int o = ownerIndex();
    if (!m_store || o < 0 || o >= kMaxSegments)
        return {};
    return keyPointOf(*m_store, m_store->SegmentTable[o].startKeyPoint);
}

FPoint CCirEll::EndPoint() const
{
    const int o = ownerIndex();
    if (!m_store || o < 0 || o >= kMaxSegments)
        return {};
    return keyPointOf(*m_store, m_store->SegmentTable[o].endKeyPoint);
}

double CCirEll::axisAngle() const
{
    return VectorAngle(m_ellipse->axisX - m_ellipse->cx, m_ellipse->axisY - m_ellipse->cy);
}

FPoint CCirEll::WorldToLocal(float x, float y) const
{
    const FPoint c = centre();
    const float dx = x - c.x;
    const float dy = y - c.y;
    // A circle has no rotation, so its local frame is only shifted to the centre.
    if (!m_ellipse)
        return {dx, dy};
    const double cs = m_cosPhi;
    const double sn = m_sinPhi;
    // Rotation by minus the axis angle: with the axis at 90 degrees, a point 3 above the centre
    // becomes about (3, 0), on the major axis.
    return {static_cast<float>(dx * cs + dy * sn), static_cast<float>(dy * cs - dx * sn)};
}

FPoint CCirEll::LocalToWorld(float u, float v) const
{
    const FPoint c = centre();
    if (!m_ellipse)
        return {u + c.x, v + c.y};
    const double cs = m_cosPhi;
    const double sn = m_sinPhi;
    return {static_cast<float>(u * cs - v * sn + c.x), static_cast<float>(u * sn + v * cs + c.y)};
}

double CCirEll::MajorAxis() const
{
    return m_ellipse ? m_major : 0.0;
}

double CCirEll::MinorAxis() const
{
    return m_ellipse ? MajorAxis() * m_ellipse->ratio : 0.0;
}

// Treats P1-P2 as an infinite line and overwrites both points with the crossings, so a caller that
// still needs the originals must keep copies. With convert 0 the points must already be in the
// local frame.
int CCirEll::IntersectLineCurve(FPoint &p1, FPoint &p2, int convert) const
{
    if (convert) {
        p1 = WorldToLocal(p1.x, p1.y);
        p2 = WorldToLocal(p2.x, p2.y);
    }
    const double a = MajorAxis();
    const double b = MinorAxis();
    const double dx = static_cast<double>(p2.x) - p1.x;
    const double dy = static_cast<double>(p2.y) - p1.y;
    // A degenerate ellipse or line has no intersection.
    if (!(a > 0.0) || !(b > 0.0) || (dx == 0.0 && dy == 0.0))
        return 0;
    // Solving along the longer direction keeps |m| at most 1 and the divisor nonzero; a vertical
    // line simply gets m = 0.
    const bool steep = std::fabs(dy) >= std::fabs(dx);
    // Along the main direction: other = m * main + c; axes (am, ao) of the main and other
    // coordinate.
    const double m = steep ? dx / dy : dy / dx;
    const double c = steep ? p1.x - m * p1.y : p1.y - m * p1.x;
    const double am = steep ? b : a;
    const double ao = steep ? a : b;
    // Putting other = m * main + c into the ellipse equation gives qa t^2 + qb t + qc = 0. For
    // semi-axes 5 and 3 and the line v = 0: qa = 1/25, qb = 0, qc = -1, so disc = 0.16 and t = 5
    // or -5.
    const double qa = 1.0 / (am * am) + m * m / (ao * ao);
    const double qb = 2.0 * m * c / (ao * ao);
    const double qc = c * c / (ao * ao) - 1.0;
    const double disc = qb * qb - 4.0 * qa * qc;
    if (disc < 0.0) {
        if (convert) {
            p1 = LocalToWorld(p1.x, p1.y);
            p2 = LocalToWorld(p2.x, p2.y);
        }
        return 0;
    }
    const double r = std::sqrt(disc);
    // As qa is positive, the first point is the crossing with the larger main coordinate,
    // whichever way the line was given.
    const double t1 = (-qb + r) / (2.0 * qa);
    const double t2 = (-qb - r) / (2.0 * qa);
    if (steep) {
        p1 = {static_cast<float>(m * t1 + c), static_cast<float>(t1)};
        p2 = {static_cast<float>(m * t2 + c), static_cast<float>(t2)};
    } else {
        p1 = {static_cast<float>(t1), static_cast<float>(m * t1 + c)};
        p2 = {static_cast<float>(t2), static_cast<float>(m * t2 + c)};
    }
    if (convert) {
        p1 = LocalToWorld(p1.x, p1.y);
        p2 = LocalToWorld(p2.x, p2.y);
    }
    return disc == 0.0 ? 1 : 2;
}

// For an ellipse this is the polar direction in its own frame, not the parametric angle;
// GetArcAngles and HitTest compare angles of this kind.
float CCirEll::AngleOfXY(float x, float y) const
{
    if (m_circle)
        return VectorAngle(x - m_circle->cx, y - m_circle->cy);
    if (m_ellipse) {
        const FPoint l = WorldToLocal(x, y);
        return VectorAngle(l.x, l.y);
    }
    return 0.0f;
}

FPoint CCirEll::PointAtAngle(double angle, float offset) const
{
    if (m_circle) {
        const double r = Radius() + offset;
        return {static_cast<float>(m_circle->cx + r * std::cos(angle)),
                static_cast<float>(m_circle->cy + r * std::sin(angle))};
    }
    if (m_ellipse) {
        // The angle is parametric here, and the offset lengthens both semi-axes by the same
        // amount.
        const double a = MajorAxis() + offset;
        const double b = MinorAxis() + offset;
        return LocalToWorld(static_cast<float>(a * std::cos(angle)),
                            static_cast<float>(b * std::sin(angle)));
    }
    return {};
}

double CCirEll::Radius() const
{
    // The radius is not read from the record but measured from the centre to the start key point,
    // so moving that key point resizes the circle.
    if (m_circle) {
        const FPoint s = startPoint();
        return std::hypot(std::fabs(static_cast<double>(s.x) - m_circle->cx),
                          std::fabs(static_cast<double>(s.y) - m_circle->cy));
    }
    return MajorAxis();
}

double CCirEll::AngleOfPoint(FPoint p) const
{
    if (m_ellipse) {
        const FPoint l = WorldToLocal(p.x, p.y);
        // Dividing by the ratio stretches the ellipse into a circle, where direction and parameter
        // agree. With ratio 0.5 the local point (1, 0.5) gives pi/4, while its polar angle is
        // about 0.46.
        return VectorAngle(l.x, l.y / m_ellipse->ratio);
    }
    return AngleOfXY(p.x, p.y);
}

double CCirEll::ParamOfAngle(double angle) const
{
    if (!m_ellipse)
        return angle;
    const double th = NormalizeAngle(angle);
    // On the axes the polar and parametric angles coincide, so no intersection is needed.
    if (th == 0.0 || th == kHalfPiF || th == kPiF || th == kThreeHalfPiF)
        return th;
    const double r = std::max(MajorAxis(), MinorAxis());
    // A ray from the centre in the wanted direction is cut with the ellipse. The line yields two
    // opposite crossings, and the one whose direction is nearer to th is kept.
    FPoint q1{0.0f, 0.0f};
    FPoint q2{static_cast<float>(r * std::cos(th)), static_cast<float>(r * std::sin(th))};
    if (IntersectLineCurve(q1, q2, 0) == 0)
        return th;
    auto diff = [&](FPoint q) {
        double d = std::fabs(VectorAngle(q.x, q.y) - th);
        // Directions just below a full turn and at zero are the same, so a difference of 2 pi
        // counts as none.
        if (std::fabs(d - kTwoPiF) < 1e-6)
            d = 0.0;
        return d;
    };
    const FPoint q = diff(q1) <= diff(q2) ? q1 : q2;
    return VectorAngle(q.x, q.y / m_ellipse->ratio);
}

double CCirEll::LengthBetween(double angle1, double angle2) const
{
    if (m_circle)
        return std::fabs(angle1 - angle2) * Radius();
    if (!m_ellipse)
        return 0.0;
    // The ellipse length is approximated by 5000 chords at equal parametric steps; both angles
    // must therefore be parametric. Swapped angles give a positive length too.
    const double h = (angle2 - angle1) / 5000.0;
    float sum = 0.0f;
    for (int i = 0; i < 5000; ++i) {
        const double t = angle1 + i * (angle2 - angle1) / 5000.0;
        sum += dist(PointAtAngle(t, 0.0f), PointAtAngle(t + h, 0.0f));
    }
    return sum;
}

void CCirEll::parametricEnds(double &ts, double &te) const
{
    ts = AngleOfPoint(startPoint());
    te = AngleOfPoint(EndPoint());
    // With ends 6.0 and 1.0 the end becomes about 7.28 and the arc runs upwards through zero; with
    // 1.0 and 6.0 the start becomes 7.28 and it runs downwards. Equal ends give a full turn.
    if (wrapFlag() != 0) {
        if (ts < te)
            ts += kTwoPiF;
        else
            te += kTwoPiF;
    }
}

double CCirEll::ArcLength(int recompute) const
{
    if (m_circle) {
        double a1, a2;
        GetArcAngles(a1, a2, 1);
        return LengthBetween(a1, a2);
    }
    if (!m_ellipse)
        return 0.0;
    // The cached length is reused without looking at the geometry, and PointAtParam and
    // ParamOfPoint both ask for it this way. After a change of shape or ends, call with a nonzero
    // recompute or clear the cache, or they will work with the old length.
    if (recompute == 0 && m_ellipse->cachedLength > 0.0)
        return m_ellipse->cachedLength;
    double ts, te;
    parametricEnds(ts, te);
    // The length is stored in the record itself, even through this const view, so other views of
    // the same record see it.
    m_ellipse->cachedLength = LengthBetween(std::min(ts, te), std::max(ts, te));
    return m_ellipse->cachedLength;
}

int CCirEll::GetArcAngles(double &angle1, double &angle2, int order) const
{
    const FPoint s = startPoint();
    const FPoint e = EndPoint();
    // For an ellipse these are polar angles, unlike those of parametricEnds; the two sets must not
    // be mixed.
    angle1 = AngleOfXY(s.x, s.y);
    angle2 = AngleOfXY(e.x, e.y);
    if (wrapFlag() != 0) {
        if (angle1 < angle2)
            angle1 += kTwoPiF;
        else
            angle2 += kTwoPiF;
    }
    // The sense is taken before the swap, because ordered angles no longer tell the direction.
    const int sense = angle2 > angle1 ? 1 : -1;
    if (order != 0 && angle2 < angle1)
        std::swap(angle1, angle2);
    return sense;
}

void CCirEll::ArcAngles(double &startAngle, double &endAngle, double *radius) const
{
    const FPoint c = centre();
    const FPoint s = startPoint();
    const FPoint e = EndPoint();
    const double r = std::hypot(static_cast<double>(s.x) - c.x, static_cast<double>(s.y) - c.y);
    auto angle = [&](FPoint p) {
        if (!(r > 0.0))
            return 0.0; // start on the centre: a degenerate arc, angle 0
        // The radius comes from the start point, so an end point slightly farther out could give a
        // ratio above 1; the clamp keeps acos from returning NaN. Since acos covers only the upper
        // half, points below the centre are mirrored: a ratio of 0 there gives 3 pi/2.
        double a = std::acos(std::clamp((static_cast<double>(p.x) - c.x) / r, -1.0, 1.0));
        if (p.y < c.y)
            a = kTwoPiF - a;
        return a;
    };
    startAngle = angle(s);
    endAngle = angle(e);
    if (wrapFlag() != 0) {
        if (startAngle < endAngle)
            startAngle += kTwoPiF;
        else
            endAngle += kTwoPiF;
    }
    if (radius)
        *radius = r;
}

// The parameter is a fraction of the arc from start to end: by angle on a circle, by length on an
// ellipse. The ends return the key points themselves, free of rounding.
FPoint CCirEll::PointAtParam(double t) const
{
    if (m_circle) {
        if (t <= 0.0)
            return startPoint();
        if (t >= 1.0)
            return EndPoint();
        double as, ae, r;
        ArcAngles(as, ae, &r);
        const double a = as * (1.0 - t) + ae * t;
        return {static_cast<float>(m_circle->cx + r * std::cos(a)),
                static_cast<float>(m_circle->cy + r * std::sin(a))};
    }
    if (!m_ellipse)
        return {};
    if (t == 0.0)
        return startPoint();
    if (t == 1.0)
        return EndPoint();
    const double target = t * ArcLength(0);
    double ts, te;
    parametricEnds(ts, te);
    const double dir = te < ts ? -1.0 : 1.0;
    const double delta = std::fabs(te - ts);
    const double h = delta / 5000.0;
    double s = 0.0;
    // Starts as the arc's end, which stays in force if the summed chords never reach the target
    // length.
    double th = ts + dir * delta;
    for (int i = 0; i < 5000; ++i) {
        const double a = ts + dir * i * delta / 5000.0;
        const double chord = dist(PointAtAngle(a, 0.0f), PointAtAngle(a + dir * h, 0.0f));
        // Stops at the start of the chord that would reach the target, leaving the rest of the
        // distance to the finer steps below.
        if (s + chord >= target) {
            th = a;
            break;
        }
        s += chord;
    }
    // Refinement in hundredths of a step; bounded so that a degenerate record cannot hang.
    const double fine = dir * h / 100.0;
    for (int n = 0; s < target && n < 100000; ++n) {
        th += fine;
        const double chord = dist(PointAtAngle(th, 0.0f), PointAtAngle(th + fine, 0.0f));
        if (!(chord > 0.0))
            break;
        s += chord;
    }
    return PointAtAngle(th, 0.0f);
}

double CCirEll::GetReferenceParam() const
{
    const int o = ownerIndex();
    // Without an owning segment there is no stored reference point, so the middle is reported.
    if (!m_store || o < 0 || o >= kMaxSegments)
        return 0.5;
    const segment &sg = m_store->SegmentTable[o];
    return ParamOfPoint({sg.refX, sg.refY});
}

double CCirEll::ParamOfPoint(FPoint p) const
{
    if (m_circle) {
        double as, ae, r;
        ArcAngles(as, ae, &r);
        if (!(r > 0.0) || ae == as)
            return 0.0;
        double a = std::acos(std::clamp((static_cast<double>(p.x) - m_circle->cx) / r, -1.0, 1.0));
        if (p.y < m_circle->cy)
            a = kTwoPiF - a;
        // Brings the angle into the range of a wrapped arc. For ends 6.0 and 7.28, a point at 0.5
        // becomes 6.78 and gives a parameter of about 0.61.
        if (a < std::min(as, ae) || a > std::max(as, ae))
            a += kTwoPiF;
        return (a - as) / (ae - as);
    }
    if (!m_ellipse)
        return 0.5;
    double ts, te;
    parametricEnds(ts, te);
    double tp = AngleOfPoint(p);
    if (wrapFlag() != 0 && tp < std::min(ts, te))
        tp += kTwoPiF;
    // Dividing by the length makes this the counterpart of PointAtParam, whose ellipse parameter
    // also measures length and not angle.
    const double len = ArcLength(0);
    if (!(len > 0.0))
        return 0.0;
    return LengthBetween(std::min(ts, tp), std::max(ts, tp)) / len;
}

int CCirEll::HitTest(FPoint &p, double tol) const
{
    if (m_circle) {
        const double r = Radius();
        // The bounding box of the full circle, widened by the tolerance, rejects distant points
        // before any angle is computed.
        if (p.x < m_circle->cx - r - tol || p.x > m_circle->cx + r + tol ||
            p.y < m_circle->cy - r - tol || p.y > m_circle->cy + r + tol)
            return 0;
        double a = AngleOfXY(p.x, p.y);
        double a1, a2;
        GetArcAngles(a1, a2, 1);
        if (wrapFlag() != 0 && a < a1)
            a += kTwoPiF;
        const double d = std::hypot(static_cast<double>(p.x) - m_circle->cx,
                                    static_cast<double>(p.y) - m_circle->cy);
        if (std::fabs(d - r) <= tol && a1 <= a && a <= a2) {
            // The caller's point is moved onto the curve only on a hit; a miss leaves it as it
            // was.
            p = PointAtAngle(a, 0.0f);
            return 1;
        }
        return 0;
    }
    if (!m_ellipse)
        return 0;
    const FPoint q = WorldToLocal(p.x, p.y);
    // The ellipse is cut by the line from its centre through the point, so the tolerance applies
    // along that ray and not along the normal. A point exactly at the centre gives no line and so
    // no hit.
    FPoint q1{0.0f, 0.0f};
    FPoint q2 = q;
    if (IntersectLineCurve(q1, q2, 0) == 0)
        return 0;
    double a1, a2;
    GetArcAngles(a1, a2, 1);
    for (const FPoint c : {q1, q2}) {
        double a = VectorAngle(c.x, c.y);
        if (wrapFlag() != 0 && a < a1)
            a += kTwoPiF;
        if (dist(c, q) <= tol && a1 <= a && a <= a2) {
            p = LocalToWorld(c.x, c.y);
            return 1;
        }
    }
    return 0;
}

double CCirEll::DirectionAt(FPoint p) const
{
    if (m_circle) {
        // The counter-clockwise tangent is a quarter turn ahead of the radius; an arc running
        // clockwise is turned back by pi below. The result is not reduced to one turn.
        double th = AngleOfPoint(p) + kHalfPiF;
        double as = AngleOfPoint(startPoint());
        double ae = AngleOfPoint(EndPoint());
        if (wrapFlag() != 0) {
            if (as < ae)
                as += kTwoPiF;
            else
                ae += kTwoPiF;
        }
        if (ae < as)
            th -= kPiF;
        return th;
    }
    if (!m_ellipse)
        return 0.0;
    if (m_ellipse->axisX == m_ellipse->cx && m_ellipse->axisY == m_ellipse->cy)
        return 0.0;
    const double t = AngleOfPoint(p);
    const double phi = std::atan2(static_cast<double>(m_ellipse->axisY) - m_ellipse->cy,
                                  static_cast<double>(m_ellipse->axisX) - m_ellipse->cx);
    const double ratio = m_ellipse->ratio;
    // Sorts the parameter into eighths of a turn: t = 2.0 gives k = -2 and j = 1. Each formula
    // serves the quarter around one axis end, where its tangent stays within about 1 in size and
    // away from the poles, and the added constant selects the counter-clockwise direction.
    const int k = static_cast<int>(t / (-kPiF / 4.0));
    const int j = -1 - k;
    double th;
    if (j == 0 || j == 1)
        th = std::atan(std::tan(t + kHalfPiF) * ratio) + phi + kPiF;
    else if (j == 2 || j == 3)
        th = std::atan(std::tan(t) / ratio) + phi + kThreeHalfPiF;
    else if (j == 4 || j == 5)
        th = std::atan(std::tan(t + kHalfPiF) * ratio) + phi;
    else
        th = std::atan(std::tan(t) / ratio) + phi + kHalfPiF;
    double ts, te;
    parametricEnds(ts, te);
    if (te < ts)
        th -= kPiF;
    return th;
}

FPoint CCirEll::Project(FPoint p) const
{
    return PointAtAngle(AngleOfXY(p.x, p.y), 0.0f);
}

FPoint CCirEll::PointAtXY(float x, float y, int /*mode*/) const
{
    const FPoint c = centre();
    const FPoint s = startPoint();
    const FPoint e = EndPoint();
    double as = VectorAngle(s.x - c.x, s.y - c.y);
    double ae = VectorAngle(e.x - c.x, e.y - c.y);
    double a = VectorAngle(x - c.x, y - c.y);
    const bool wrap = wrapFlag() != 0;
    if (wrap) {
        if (as < ae)
            as += kTwoPiF;
        else
            ae += kTwoPiF;
    }
    const double lo = std::min(as, ae);
    const double hi = std::max(as, ae);
    if (wrap && a < lo)
        a += kTwoPiF;
    // Both ends are excluded, and a direction outside the arc yields the start point, even when
    // the end point is nearer.
    if (lo < a && a < hi)
        return PointAtAngle(ParamOfAngle(a), 0.0f);
    return s;
}

FPoint CCirEll::ProjectInMiddle(FPoint &foot, FPoint &p, float f) const
{
    // The original point is saved first because p is overwritten before the unrestricted foot is
    // computed from it.
    foot = p;
    double a1, a2;
    GetArcAngles(a1, a2, 1);
    // Trims the arc equally at both ends so that the fraction f remains: angles 0 to 2 with f =
    // 0.5 give d = 0.5 and the range 0.5 to 1.5. With f = 1 the whole arc is allowed.
    const double d = (1.0 - f) * (a2 - a1) / 2.0;
    const double lo = a1 + d;
    const double hi = a2 - d;
    const bool wrap = wrapFlag() != 0;
    double a = AngleOfXY(p.x, p.y);
    if (wrap && a < lo)
        a += kTwoPiF;
    a = std::min(std::max(a, lo), hi);
    // The clamping was done on polar angles, so the result must pass through ParamOfAngle before
    // PointAtAngle can use it.
    p = PointAtAngle(ParamOfAngle(a), 0.0f);
    double a2p = AngleOfXY(foot.x, foot.y);
    if (wrap && a2p < lo)
        a2p += kTwoPiF;
    foot = PointAtAngle(ParamOfAngle(a2p), 0.0f);
    return foot;
}

void CCirEll::GetPoints(std::vector<FPoint> &out, unsigned flags) const
{
    if (!isValid())
        return;
    double as, ae, r = 0.0;
    if (m_circle)
        ArcAngles(as, ae, &r);
    else
        parametricEnds(as, ae);
    FPoint first = startPoint();
    FPoint last = EndPoint();
    double a0 = as;
    double a1 = ae;
    // Bit 1 walks the arc backwards; bits 2 and 4 leave out the first and last point of that walk,
    // so outlines can be joined without repeating the shared point.
    if (flags & 1u) {
        std::swap(first, last);
        std::swap(a0, a1);
    }
    const double dir = a1 - a0 >= 0.0 ? 1.0 : -1.0;
    // Inner points lie on whole multiples of this step and not at distances from the start.
    // Walking up from 0.1, the first is 3 steps, about 0.147; walking down, it is 1 step, about
    // 0.049.
    const double step = dir * kPiOver64F;
    if (!(flags & 2u))
        out.push_back(first);
    // A non-finite angle cannot be converted to a grid number, and an infinite end would never be
    // reached.
    if (std::isfinite(a0) && std::isfinite(a1)) {
        // The first grid angle strictly beyond the first angle in the walking direction. The
        // truncation alone can land one step too far when a0 sits a rounding error below a grid
        // angle (pi/2 against 32 float steps), which would drop a point of the outline.
        long k0 = static_cast<long>(a0 / kPiOver64F + dir);
        const long back = k0 - static_cast<long>(dir);
        if ((static_cast<double>(back) * kPiOver64F - a0) * dir > 1e-6)
            k0 = back;
        for (long n = 0;; ++n) {
            const double a = static_cast<double>(k0 + static_cast<long>(dir) * n) * kPiOver64F;
            // A grid angle within 1e-6 of the end is dropped, since the end point itself is added
            // afterwards.
            if (!(std::fabs(a1 - a) > 1e-6 && (a1 - a) * step > 0.0))
                break;
            if (m_circle)
                out.push_back({static_cast<float>(m_circle->cx + r * std::cos(a)),
                               static_cast<float>(m_circle->cy + r * std::sin(a))});
            else
                out.push_back(PointAtAngle(a, 0.0f));
        }
    }
    if (!(flags & 4u))
        out.push_back(last);
}

void CCirEll::arcDrawingPoints(std::vector<FPoint> &out, double scale, FPoint p1, FPoint p2,
                               float offset) const
{
    if (!isValid() || !(scale > 0.0))
        return;
    // The offset comes in pixels and is turned into model units, which PointAtAngle adds to the
    // radius or semi-axes.
    float w = static_cast<float>(offset / scale);
    double a1 = AngleOfPoint(p1), a2 = AngleOfPoint(p2);
    if (wrapFlag() != 0)
        (a1 < a2 ? a1 : a2) += kTwoPiF;
    if (a2 < a1) {
        std::swap(a1, a2);
        // Swapping the angles reverses the walk, so the sign changes to keep the offset on the
        // same side of p1 -> p2. The points then come out from the smaller angle to the larger,
        // which may be from p2 to p1.
        w = -w;
    }
    double h = kTenDegreesF;
    // Larger arcs on screen get finer chords: radius 100 at scale 7.4 gives k = 2 * 2 = 4 and
    // steps of 2.5 degrees.
    if (const double k = (Radius() / 50.0) * (scale / 3.7); k > 1.0)
        h = kTenDegreesF / k;
    // At the view's deepest zoom a chord of a pixel or two is the same picture as a shorter one.
    constexpr double kMostChords = 8192.0;
    h = std::max(h, (a2 - a1) / kMostChords);
    out.push_back(PointAtAngle(a1, w));
    if (std::isfinite(a1) && std::isfinite(a2) && h > 0.0)
        for (long n = 1;; ++n) {
            // Multiplying by n instead of adding h repeatedly keeps rounding errors from piling up
            // over thousands of chords.
            const double a = a1 + double(n) * h;
            if (!(a <= a2))
                break;
            out.push_back(PointAtAngle(a, w));
        }
    out.push_back(PointAtAngle(a2, w));
}

} // namespace kx::model
