/*
 * Fits a piecewise cubic to value points and evaluates it. LoadCurve sorts the points and drops
 * repeated abscissae, makeSpline picks the method by the number of points, and EvaluateSpline
 * finds the piece and sums its polynomial.
 */
#include "model/loads/load_interpolation.h"

#include <algorithm>

namespace kx::model::loads {
namespace {

// The parabola through three points, by its value, slope and half curvature at point `at`.
void parabolaAbout(const std::vector<float> &x, const std::vector<float> &y, std::size_t at,
                   float &b, float &c)
{
    // The other two points; at must be 0 or 1, as 2 would make h2 and the divisor zero. For (0,0),
    // (1,1), (2,4) about point 0 the divisor is -2, c is 1 and b is 0.
    const std::size_t p = at == 0 ? 1 : 0, q = 2;
    const float h1 = x[p] - x[at], h2 = x[q] - x[at];
    const float k1 = y[p] - y[at], k2 = y[q] - y[at];
    const float den = h2 * h1 * h1 - h1 * h2 * h2;
    c = (h2 * k1 - h1 * k2) / den;
    b = (h1 * h1 * k2 - k1 * h2 * h2) / den;
}

// The tridiagonal spline of four or more points; b, c, d come in zeroed.
void cubicSpline(const std::vector<float> &x, const std::vector<float> &y, std::vector<float> &b,
                 std::vector<float> &c, std::vector<float> &d)
{
    const std::size_t n = x.size(), last = n - 1;
    // During the solution d holds the interval widths, b the diagonal and c the right-hand side,
    // later a sixth of the second derivative.
    d[0] = x[1] - x[0];
    c[1] = (y[1] - y[0]) / d[0];
    for (std::size_t i = 1; i < last; ++i) {
        d[i] = x[i + 1] - x[i];
        b[i] = 2.0f * (d[i - 1] + d[i]);
        c[i + 1] = (y[i + 1] - y[i]) / d[i];
        c[i] = c[i + 1] - c[i];
    }
    // End conditions: the third derivative of the cubic through the four end points.
    b[0] = -d[0];
    b[last] = -d[n - 2];
    c[0] = c[2] / (x[3] - x[1]) - c[1] / (x[2] - x[0]);
    c[0] = c[0] * d[0] * d[0] / (x[3] - x[0]);
    c[last] = c[n - 2] / (x[last] - x[n - 3]) - c[n - 3] / (x[n - 2] - x[n - 4]);
    c[last] = -c[last] * d[n - 2] * d[n - 2] / (x[last] - x[n - 4]);
    for (std::size_t i = 1; i < n; ++i) {
        const float t = d[i - 1] / b[i - 1];
        b[i] -= t * d[i - 1];
        c[i] -= t * c[i - 1];
    }
    c[last] /= b[last];
    for (std::size_t i = last; i-- > 0;)
        c[i] = (c[i] - d[i] * c[i + 1]) / b[i];
    // Needs the width in d and the unscaled c, so it comes before the loop that overwrites both.
    b[last] = (y[last] - y[n - 2]) / d[n - 2] + d[n - 2] * (c[n - 2] + 2.0f * c[last]);
    for (std::size_t i = 0; i < last; ++i) {
        // Ascending order matters: c[i + 1] must still be unscaled, and b[i] must read the width
        // before d[i] becomes a coefficient.
        b[i] = (y[i + 1] - y[i]) / d[i] - d[i] * (c[i + 1] + 2.0f * c[i]);
        d[i] = (c[i + 1] - c[i]) / d[i];
        c[i] = 3.0f * c[i];
    }
    c[last] = 3.0f * c[last];
    d[last] = d[n - 2];
}

} // namespace

SplineCoefficients makeSpline(const std::vector<float> &x, const std::vector<float> &y)
{
    SplineCoefficients s;
    const std::size_t n = std::min(x.size(), y.size());
    s.x.assign(x.begin(), x.begin() + long(n));
    s.a.assign(y.begin(), y.begin() + long(n));
    s.b.assign(n, 0.0f);
    s.c.assign(n, 0.0f);
    s.d.assign(n, 0.0f);
    if (n == 2) {
        s.b[0] = s.b[1] = (s.a[1] - s.a[0]) / (s.x[1] - s.x[0]);
    } else if (n == 3) {
        parabolaAbout(s.x, s.a, 0, s.b[0], s.c[0]);
        parabolaAbout(s.x, s.a, 1, s.b[1], s.c[1]);
        s.b[2] = s.b[1];
        s.c[2] = s.c[1];
    } else if (n >= 4) {
        cubicSpline(s.x, s.a, s.b, s.c, s.d);
    }
    return s;
}

float EvaluateSpline(const SplineCoefficients &s, float t)
{
    const std::size_t n = s.x.size();
    if (n == 0)
        return 0.0f;
    // Stands only if the search finds no interval. With abscissae 0 to 3, t = 3.5 uses entry 3 and
    // t = -1 entry 0.
    std::size_t i = t < s.x[0] ? 0 : n - 1;
    for (std::size_t k = 0; k + 1 < n; ++k)
        if (s.x[k] <= t && t <= s.x[k + 1]) {
            i = k;
            break;
        }
    const float h = t - s.x[i];
    return ((s.d[i] * h + s.c[i]) * h + s.b[i]) * h + s.a[i];
}

LoadCurve::LoadCurve(std::vector<std::pair<double, double>> pts)
{
    // The sort must be stable, or the first of two equal abscissae as given might not be the one
    // kept.
    std::stable_sort(pts.begin(), pts.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<float> x, y;
    for (const auto &p : pts)
        if (x.empty() || float(p.first) != x.back()) {
            x.push_back(float(p.first));
            y.push_back(float(p.second));
        }
    m_spline = makeSpline(x, y);
}

double LoadCurve::operator()(double t) const
{
    return EvaluateSpline(m_spline, float(t));
}

} // namespace kx::model::loads
