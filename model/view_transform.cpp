#include "model/view_transform.h"

#include <algorithm>
#include <cmath>

namespace kx::pre {

int32_t WorldToDeviceX(const ViewTransform &v, float x)
{
    return view::screenX(v, x, kPixelRule);
}

int32_t WorldToDeviceY(const ViewTransform &v, float y)
{
    return view::screenY(v, y, kPixelRule);
}

DevicePoint worldToDevice(const ViewTransform &v, FPoint p)
{
    return {WorldToDeviceX(v, p.x), WorldToDeviceY(v, p.y)};
}

float DeviceToWorldX(const ViewTransform &v, int32_t x)
{
    return static_cast<float>(view::worldX(v, x, kPixelRule));
}

float DeviceToWorldY(const ViewTransform &v, int32_t y)
{
    return static_cast<float>(view::worldY(v, y, kPixelRule));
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
