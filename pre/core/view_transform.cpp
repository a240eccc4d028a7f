#include "pre/core/view_transform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kx::pre {

namespace {

// Truncation toward zero that saturates instead of overflowing on a far point or a huge zoom.
int32_t truncToInt(double v)
{
    if (std::isnan(v))
        return 0;
    constexpr double lo = std::numeric_limits<int32_t>::min();
    constexpr double hi = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(std::trunc(v), lo, hi));
}

} // namespace

int32_t WorldToDeviceX(const ViewTransform &v, float x)
{
    const float u = x * v.scale + static_cast<float>(v.originX) + 0.5f;
    return truncToInt(u);
}

int32_t WorldToDeviceY(const ViewTransform &v, float y)
{
    const float w =
        static_cast<float>(static_cast<int64_t>(v.height) - v.originY) - y * v.scale + 0.5f;
    return truncToInt(w);
}

DevicePoint worldToDevice(const ViewTransform &v, FPoint p)
{
    return {WorldToDeviceX(v, p.x), WorldToDeviceY(v, p.y)};
}

// The differences in 64 bits: a saturated device point of a far-away world point must not
// overflow on its way back.
float DeviceToWorldX(const ViewTransform &v, int32_t x)
{
    return static_cast<float>(static_cast<int64_t>(x) - v.originX) / v.scale;
}

float DeviceToWorldY(const ViewTransform &v, int32_t y)
{
    return static_cast<float>(static_cast<int64_t>(v.height) - v.originY - y) / v.scale;
}

FPoint deviceToWorld(const ViewTransform &v, DevicePoint p)
{
    return {DeviceToWorldX(v, p.x), DeviceToWorldY(v, p.y)};
}

DevicePoint ToDevice(FPoint p, const ViewTransform &v)
{
    double u = static_cast<double>(p.x) * v.scale + v.originX + 0.5;
    double w = static_cast<double>(static_cast<int64_t>(v.height) - v.originY) -
               static_cast<double>(p.y) * v.scale + 0.5;
    // NaN compares false both ways; treat it as the lower bound.
    u = std::isnan(u) ? -10000.0 : std::min(std::max(u, -10000.0), 10000.0);
    w = std::isnan(w) ? -10000.0 : std::min(std::max(w, -10000.0), 10000.0);
    return {static_cast<int32_t>(u), static_cast<int32_t>(w)};
}

double PickTolerance(const ViewTransform &v, int pickSize)
{
    return static_cast<double>(static_cast<float>(pickSize) / v.scale);
}

} // namespace kx::pre
