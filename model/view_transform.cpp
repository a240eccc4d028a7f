/*
 * Forwards the window's coordinate conversions to the shared view library, with the same pixel
 * rule in both directions; the point versions go through the single-axis ones.
 */
#include "model/view_transform.h"

namespace kx::model {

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

double PickTolerance(const ViewTransform &v, int pickSize)
{
    // A zero, negative or NaN scale falls back to 1, which keeps the division defined; 9 pixels at
    // scale 3.6 give 2.5 model units.
    const float scale = v.scale > 0.0f ? v.scale : 1.0f;
    return static_cast<double>(static_cast<float>(pickSize) / scale);
}

} // namespace kx::model
