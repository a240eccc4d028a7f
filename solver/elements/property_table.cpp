/*
 * Evaluates and integrates tables whose columns hold points with x in ascending order. TBLIGR
 * takes its samples from TBLINT through valueOrZero, so the integral also holds the end values
 * beyond the table. A `first` table without points integrates to zero. The table index and point
 * count are checked before a point is read.
 */
#include "solver/elements/property_table.h"

#include <algorithm>

namespace kx::solver {

namespace {

int pointCount(const PropertyTableSet &t, int k)
{
    KX_SOLVER_CHECK(k >= 1 && k <= t.count.size() && k <= t.x.cols(),
                    "table index " << k << " outside 1.." << t.count.size());
    const int n = t.count(k);
    KX_SOLVER_CHECK(n <= t.x.rows() && n <= t.y.rows(),
                    "table " << k << " has " << n << " points, room for " << t.x.rows());
    return n;
}

// An empty table leaves y at 0 here, so an empty weight table multiplies the integrand by 1.
double valueOrZero(const PropertyTableSet &t, int k, double x)
{
    double y = 0.0;
    TBLINT(t, k, x, y);
    return y;
}

} // namespace

bool TBLINT(const PropertyTableSet &t, int k, double x, double &y)
{
    const int n = pointCount(t, k);
    if (n < 1)
        return false;
    if (x <= t.x(1, k)) {
        y = t.y(1, k);
        return true;
    }
    if (x >= t.x(n, k)) {
        y = t.y(n, k);
        return true;
    }
    // Both end cases have returned, so the search stops at a point not below x whose predecessor
    // is below it. That keeps x1 - x0 above zero even where two points share an x.
    int i = 2;
    while (i < n && t.x(i, k) < x)
        ++i;
    const double x0 = t.x(i - 1, k);
    const double x1 = t.x(i, k);
    y = t.y(i - 1, k) + (x - x0) * (t.y(i, k) - t.y(i - 1, k)) / (x1 - x0);
    return true;
}

void TBLIGR(const PropertyTableSet &first, const PropertyTableSet &second, int k, double a,
            double b, double &integral, bool weighted)
{
    integral = 0.0;
    if (a == b)
        return;
    const double lo = std::min(a, b);
    const double hi = std::max(a, b);
    const double sign = a <= b ? 1.0 : -1.0;
    auto f = [&](double x) {
        double v = valueOrZero(first, k, x);
        if (weighted)
            v *= 1.0 + valueOrZero(second, k, x);
        return v;
    };
    const int n = pointCount(first, k);
    // j1 is the first point above lo and j2 the last one below hi; 0 means there is none.
    int j1 = 0;
    for (int i = 1; i <= n; ++i)
        if (first.x(i, k) > lo) {
            j1 = i;
            break;
        }
    int j2 = 0;
    for (int i = n; i >= 1; --i)
        if (first.x(i, k) < hi) {
            j2 = i;
            break;
        }
    double sum = 0.0;
    // Without a point strictly inside, one midpoint covers the range. With points at 0, 1 and 2,
    // the range 0.2 to 0.6 gives j1 = 2 and j2 = 1.
    if (j1 >= 1 && j2 >= 1 && j1 <= j2) {
        const double xa = first.x(j1, k);
        const double xb = first.x(j2, k);
        sum = (xa - lo) * f((lo + xa) / 2.0);
        for (int i = j1; i < j2; ++i) {
            const double x0 = first.x(i, k);
            const double x1 = first.x(i + 1, k);
            sum += (x1 - x0) * f((x0 + x1) / 2.0);
        }
        sum += (hi - xb) * f((xb + hi) / 2.0);
    } else {
        sum = (hi - lo) * f((lo + hi) / 2.0);
    }
    integral = sign * sum;
}

} // namespace kx::solver
