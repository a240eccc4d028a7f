#pragma once
// The pre-processor's view record and its mapping between world coordinates (model units, y up)
// and device pixels (y down) of one model window. The arithmetic is the shared view library's,
// in single precision truncated toward zero as every drawing, pick and stored view of the
// pre-processor was made; the window keeps one record and paints with it.

#include <cstdint>

#include "library/view/view.h"
#include "model/model_data.h"

namespace kx::model {

using DevicePoint = view::ScreenPoint;
using DeviceRect = view::ScreenRect;

inline constexpr view::PixelRule kPixelRule = view::PixelRule::Single;

// One model window's view, a 48-byte record: the shared view's fields (origin, client size,
// scale) first, the drawing window's grid after them.
struct ViewTransform : view::View
{
    ViewTransform()
    {
        originX = 50;
        originY = 50;
        scale = 3.6f;
    }
    float grid1[2] = {0.0f, 0.0f};
    float grid2[2] = {10.0f, 10.0f};
    float gridSpacingX = 10.0f;
    float gridSpacingY = 10.0f;
    int32_t gridFlag = 0;
};
static_assert(sizeof(ViewTransform) == 48);

// trunc(float(x * scale + origin x + 0.5)), truncation toward zero.
int32_t WorldToDeviceX(const ViewTransform &v, float x);
// trunc(float((height - origin y) - y * scale + 0.5)).
int32_t WorldToDeviceY(const ViewTransform &v, float y);
DevicePoint worldToDevice(const ViewTransform &v, FPoint p);
// (device x - origin x) / scale as a float.
float DeviceToWorldX(const ViewTransform &v, int32_t x);
// (height - origin y - device y) / scale as a float.
float DeviceToWorldY(const ViewTransform &v, int32_t y);
FPoint deviceToWorld(const ViewTransform &v, DevicePoint p);

// Where a world point lands before the pixel rounding, in double precision: for drawings
// clipped in floating point, so that a far point keeps its direction from the window.
inline view::ScreenPointF devicePosition(const ViewTransform &v, double x, double y)
{
    return view::screenPosition(v, {x, y}, view::PixelRule::Double);
}

// World pick tolerance: pickSize (pixels) / scale; a view without a scale yet picks as scale 1,
// as it maps.
double PickTolerance(const ViewTransform &v, int pickSize);

} // namespace kx::model
