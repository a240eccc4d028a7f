#pragma once
// The curve through the value points of a load, in single precision: one point gives a constant,
// two a line, three the parabola through them, more a cubic spline whose ends follow the cubics
// through the first and the last four points, so that a cubic is reproduced exactly. The
// pre-processor's load drawing, the solver input and the post-processor's load and section
// drawings all take their values from this one curve.

#include <utility>
#include <vector>

namespace kx::model::loads {

// Per piece i on [x[i], x[i+1]]: a[i] + b[i] h + c[i] h^2 + d[i] h^3, h = t - x[i].
struct SplineCoefficients
{
    std::vector<float> x, a, b, c, d;
};

// The curve through the points (x[i], y[i]); x must ascend strictly.
SplineCoefficients makeSpline(const std::vector<float> &x, const std::vector<float> &y);
// The value at t: the first piece whose interval holds t; beyond the last point the last piece
// goes on, before the first point the first piece (the last one's would be far off there).
float EvaluateSpline(const SplineCoefficients &s, float t);

// The same curve through points in any order: they are taken by ascending abscissa (a load laid
// from a segment's end has them descending), and of equal abscissae the first is kept.
class LoadCurve
{
public:
    explicit LoadCurve(std::vector<std::pair<double, double>> points);
    double operator()(double t) const;

private:
    SplineCoefficients m_spline;
};

} // namespace kx::model::loads
