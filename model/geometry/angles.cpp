/*
 * Works out plane directions, angle reduction and point-to-segment snapping for the geometry code.
 * Differences are widened to double in the distances and slopes, while directions and snapped
 * points come back as float.
 */
#include "model/geometry/angles.h"

#include <cmath>

namespace kx::model {

float VectorAngle(float dx, float dy)
{
    if (dx == 0.0f)
        return dy <= 0.0f ? static_cast<float>(kThreeHalfPiF) : static_cast<float>(kHalfPiF);
    if (dy == 0.0f)
        return dx > 0.0f ? 0.0f : static_cast<float>(kPiF);
    // The arctangent of |q| is a first-quadrant angle, which the signs then mirror into place:
    // (-1, 1) gives q = -1, t = pi/4 and the result 3 pi/4.
    const float q = dy / dx;
    const double t = std::atan(std::fabs(static_cast<double>(q)));
    double a;
    if (dx > 0.0f)
        a = q > 0.0f ? t : kTwoPiF - t;
    else
        a = q < 0.0f ? kPiF - t : kPiF + t;
    return static_cast<float>(a);
}

double NormalizeAngle(double angle)
{
    if (!std::isfinite(angle))
        return 0.0;
    // A loop of subtractions would take forever on a huge angle; fmod gives the same class.
    if (std::fabs(angle) > 64.0 * kTwoPiF)
        angle = std::fmod(angle, kTwoPiF);
    while (angle >= kTwoPiF)
        angle -= kTwoPiF;
    while (angle < 0.0)
        angle += kTwoPiF;
    return angle;
}

double distance(FPoint a, FPoint b)
{
    return std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
}

int SnapPointToSegment(FPoint a, FPoint b, FPoint &p, double tolerance)
{
    FPoint f;
    if (a.x == b.x) {
        f = {a.x, p.y};
    } else if (a.y == b.y) {
        f = {p.x, a.y};
    } else {
        // Foot by slope and intercept.
        const double m = (static_cast<double>(b.y) - a.y) / (static_cast<double>(b.x) - a.x);
        const double c = a.y - m * a.x;
        const double fx = (p.x + m * (p.y - c)) / (1.0 + m * m);
        f = {static_cast<float>(fx), static_cast<float>(m * fx + c)};
    }
    const double d = distance(p, f);
    const double len = distance(a, b);
    const double da = distance(f, a);
    const double db = distance(f, b);
    // A foot past b makes da exceed len by the overshoot. With a = (0,0), b = (10,0), p =
    // (10.3,0.1) and tolerance 0.5, p moves to (10.3,0), not back to b.
    if (d < tolerance && da - len < tolerance && db - len < tolerance) {
        p = f;
        return 1;
    }
    return 0;
}

} // namespace kx::model
