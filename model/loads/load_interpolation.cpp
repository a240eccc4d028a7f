#include "model/loads/load_interpolation.h"

#include <algorithm>

namespace kx::model::loads {

LoadCurve::LoadCurve(std::vector<std::pair<double, double>> pts)
{
    std::stable_sort(pts.begin(), pts.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &p : pts)
        if (m_x.empty() || p.first != m_x.back()) {
            m_x.push_back(p.first);
            m_y.push_back(p.second);
        }
    const std::size_t n = m_x.size();
    m_b.assign(n, 0.0);
    m_c.assign(n, 0.0);
    m_d.assign(n, 0.0);
    if (n < 2)
        return;
    const auto &x = m_x;
    const auto &y = m_y;
    if (n == 2) {
        m_b[0] = (y[1] - y[0]) / (x[1] - x[0]);
        return;
    }
    if (n == 3) {
        // One parabola, written as two pieces that share its coefficients.
        const double s0 = (y[1] - y[0]) / (x[1] - x[0]);
        const double s1 = (y[2] - y[1]) / (x[2] - x[1]);
        const double c = (s1 - s0) / (x[2] - x[0]);
        m_c[0] = m_c[1] = c;
        m_b[0] = s0 - c * (x[1] - x[0]);
        m_b[1] = m_b[0] + 2 * c * (x[1] - x[0]);
        return;
    }
    // Natural cubic spline: second derivatives m from the tridiagonal system, m[0] = m[n-1] = 0.
    std::vector<double> sub(n, 0), diag(n, 1), sup(n, 0), rhs(n, 0), m(n, 0);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double h0 = x[i] - x[i - 1], h1 = x[i + 1] - x[i];
        sub[i] = h0;
        diag[i] = 2 * (h0 + h1);
        sup[i] = h1;
        rhs[i] = 6 * ((y[i + 1] - y[i]) / h1 - (y[i] - y[i - 1]) / h0);
    }
    for (std::size_t i = 2; i + 1 < n; ++i) {
        const double w = sub[i] / diag[i - 1];
        diag[i] -= w * sup[i - 1];
        rhs[i] -= w * rhs[i - 1];
    }
    for (std::size_t i = n - 1; i-- > 1;)
        m[i] = (rhs[i] - sup[i] * m[i + 1]) / diag[i];
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const double h = x[i + 1] - x[i];
        m_b[i] = (y[i + 1] - y[i]) / h - h * (2 * m[i] + m[i + 1]) / 6;
        m_c[i] = m[i] / 2;
        m_d[i] = (m[i + 1] - m[i]) / (6 * h);
    }
}

double LoadCurve::operator()(double t) const
{
    if (m_x.empty())
        return 0.0;
    if (m_x.size() == 1 || t <= m_x.front())
        return m_y.front();
    if (t >= m_x.back())
        return m_y.back();
    const std::size_t i = std::upper_bound(m_x.begin(), m_x.end(), t) - m_x.begin() - 1;
    const double h = t - m_x[i];
    return m_y[i] + h * (m_b[i] + h * (m_c[i] + h * m_d[i]));
}

} // namespace kx::model::loads
