#pragma once
// The curve through the value points of an arbitrary load: one point gives a constant, two a
// line, three the parabola through them, more a natural cubic spline. Points are taken in order
// of their abscissa (a load laid from a segment's end has them descending); of equal abscissae
// the first is kept. Outside the points the end values hold.

#include <utility>
#include <vector>

namespace kx::model::loads {

class LoadCurve
{
public:
    explicit LoadCurve(std::vector<std::pair<double, double>> points);
    double operator()(double t) const;

private:
    // Per piece i on [x[i], x[i+1]]: y[i] + b[i] h + c[i] h^2 + d[i] h^3, h = t - x[i].
    std::vector<double> m_x, m_y, m_b, m_c, m_d;
};

} // namespace kx::model::loads
