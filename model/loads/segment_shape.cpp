/*
 * Measures a segment's length, and its direction at either end, from the model tables. Both public
 * functions take the same path: check the index, fetch the end coordinates, then try a circle
 * record, an ellipse record and last the straight chord. For arcs the end points become two angles
 * about the centre, and the signed difference between them carries the sense of travel. Nothing is
 * kept between calls.
 */
#include "model/loads/segment_shape.h"

#include <cmath>

namespace kx::model::loads {
namespace {

constexpr double kTwoPi = 6.283185958862305; // the single-precision 2π the geometry uses

double vectorAngle(double dx, double dy)
{
    double a = std::atan2(dy, dx);
    // atan2 answers in -π to π; lifting the negative half gives arcAngles two non-negative angles
    // to compare, so a vector (0, -1) yields 3π/2 and not -π/2.
    if (a < 0)
        a += kTwoPi;
    return a;
}

struct Ends
{
    double xs, ys, xe, ye;
};

bool ends(const model::ModelData &st, const model::segment &s, Ends &e)
{
    // Key-point numbers are 1-based with 0 for none, so 0 becomes -1 here and is refused; e is
    // left unset on false.
    int a = s.startKeyPoint - 1, b = s.endKeyPoint - 1;
    if (a < 0 || b < 0 || a >= st.keyPointCount || b >= st.keyPointCount)
        return false;
    e = {st.KeyPointTable[a].x, st.KeyPointTable[a].y, st.KeyPointTable[b].x,
         st.KeyPointTable[b].y};
    return true;
}

// Start and end angles of an arc after the wrap adjustment.
void arcAngles(double as, double ae, int wrap, double &s, double &e)
{
    // The smaller angle gains a full turn, so the sweep crosses angle 0. From 350° to 10° becomes
    // 350° to 370°, a sweep of +20°; from 10° to 350° becomes 370° to 350°, which is -20°. Equal
    // angles give a full turn with wrap and nothing without it.
    if (wrap) {
        if (as < ae)
            as += kTwoPi;
        else
            ae += kTwoPi;
    }
    s = as;
    e = ae;
}

struct EllipseFrame
{
    double cx, cy, phi, a, b;
    void toLocal(double x, double y, double &u, double &v) const
    {
        double dx = x - cx, dy = y - cy;
        u = dx * std::cos(phi) + dy * std::sin(phi);
        v = dy * std::cos(phi) - dx * std::sin(phi);
    }
};

EllipseFrame frameOf(const model::CEllipse &el)
{
    EllipseFrame f;
    f.cx = el.cx;
    f.cy = el.cy;
    f.phi = vectorAngle(el.axisX - el.cx, el.axisY - el.cy);
    f.a = std::hypot(el.axisX - el.cx, el.axisY - el.cy);
    f.b = f.a * el.ratio;
    return f;
}

double paramAngle(const EllipseFrame &f, double x, double y, double ratio)
{
    double u, v;
    f.toLocal(x, y, u, v);
    // Dividing v by the ratio stretches the ellipse into a circle, which gives the parametric
    // angle and not the geometric one. With a = 2 and ratio 0.5, the local point (1.414, 0.707)
    // gives 45°, though it is seen at about 27°.
    return vectorAngle(u, ratio != 0 ? v / ratio : v);
}

const model::CCircle *circleOf(const model::ModelData &st, const model::segment &s)
{
    // A curve reference outside the used records gives null, and the callers then treat the
    // segment as a straight chord.
    if (s.isCurve() && s.curve.kind == model::CurveRef::Circle && s.curve.index >= 0 &&
        s.curve.index < st.circleCount)
        return &st.CircleTable[s.curve.index];
    return nullptr;
}

const model::CEllipse *ellipseOf(const model::ModelData &st, const model::segment &s)
{
    if (s.isCurve() && s.curve.kind == model::CurveRef::Ellipse && s.curve.index >= 0 &&
        s.curve.index < st.ellipseCount)
        return &st.EllipseTable[s.curve.index];
    return nullptr;
}

// Angles of the arc's ends about the circle's centre.
void circleArc(const Ends &e, const model::CCircle &c, double &a0, double &a1)
{
    arcAngles(vectorAngle(e.xs - c.cx, e.ys - c.cy), vectorAngle(e.xe - c.cx, e.ye - c.cy), c.wrap,
              a0, a1);
}

// Parametric angles of the arc's ends in the ellipse's frame.
void ellipseArc(const Ends &e, const model::CEllipse &el, const EllipseFrame &f, double &t0,
                double &t1)
{
    arcAngles(paramAngle(f, e.xs, e.ys, el.ratio), paramAngle(f, e.xe, e.ye, el.ratio), el.wrap, t0,
              t1);
}

} // namespace

double segmentLength(const model::ModelData &st, int index)
{
    if (index < 0 || index >= st.segmentCount)
        return 0.0;
    const model::segment &s = st.SegmentTable[index];
    Ends e;
    if (!ends(st, s, e))
        return 0.0;
    if (const model::CCircle *c = circleOf(st, s)) {
        // The circle record holds no radius, so it is taken from the start point; the end point
        // contributes only its angle.
        double r = std::hypot(e.xs - c->cx, e.ys - c->cy);
        double a0, a1;
        circleArc(e, *c, a0, a1);
        return r * std::fabs(a1 - a0);
    }
    if (const model::CEllipse *el = ellipseOf(st, s)) {
        EllipseFrame f = frameOf(*el);
        double t0, t1;
        ellipseArc(e, *el, f, t0, t1);
        // Simpson's rule over the parametric angle.
        const int n = 256;
        // h is negative for a clockwise arc, hence the fabs on the result. Simpson's weights 1, 4,
        // 2, ..., 4, 1 need n to stay even.
        double h = (t1 - t0) / n, sum = 0.0;
        for (int i = 0; i <= n; ++i) {
            double t = t0 + h * i;
            double w = (i == 0 || i == n) ? 1 : (i % 2 ? 4 : 2);
            sum += w * std::hypot(f.a * std::sin(t), f.b * std::cos(t));
        }
        return std::fabs(sum * h / 3.0);
    }
    return std::hypot(e.xe - e.xs, e.ye - e.ys);
}

double segmentDirection(const model::ModelData &st, int index, double param)
{
    if (index < 0 || index >= st.segmentCount)
        return 0.0;
    const model::segment &s = st.SegmentTable[index];
    Ends e;
    if (!ends(st, s, e))
        return 0.0;
    const bool atEnd = param >= 0.5;
    if (const model::CCircle *c = circleOf(st, s)) {
        double a0, a1;
        circleArc(e, *c, a0, a1);
        double a = atEnd ? a1 : a0;
        // The tangent is the radius direction turned by 90° towards the travel: at angle 0 an
        // increasing sweep points straight up, a decreasing one straight down.
        double sense = a1 > a0 ? 1.0 : -1.0;
        return std::atan2(sense * std::cos(a), -sense * std::sin(a));
    }
    if (const model::CEllipse *el = ellipseOf(st, s)) {
        EllipseFrame f = frameOf(*el);
        double t0, t1;
        ellipseArc(e, *el, f, t0, t1);
        double t = atEnd ? t1 : t0;
        double sense = t1 > t0 ? 1.0 : -1.0;
        // Derivative of (a cos t, b sin t) in the ellipse's own frame, signed by the sense; the
        // next two lines rotate it by phi into world axes.
        double du = -f.a * std::sin(t) * sense, dv = f.b * std::cos(t) * sense;
        double dx = du * std::cos(f.phi) - dv * std::sin(f.phi);
        double dy = du * std::sin(f.phi) + dv * std::cos(f.phi);
        return std::atan2(dy, dx);
    }
    double dx = e.xe - e.xs, dy = e.ye - e.ys;
    return (dx == 0 && dy == 0) ? 0.0 : std::atan2(dy, dx);
}

} // namespace kx::model::loads
