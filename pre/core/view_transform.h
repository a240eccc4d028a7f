#pragma once
// The mapping between world coordinates (model units, y up) and device pixels (y down) of one
// model window. Only the arithmetic lives here; the window keeps one and paints with it.

#include <cstdint>

#include "pre/core/model_data.h"

namespace kx::pre {

struct DevicePoint
{
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const DevicePoint &a, const DevicePoint &b)
    {
        return a.x == b.x && a.y == b.y;
    }
};

struct DeviceRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    friend bool operator==(const DeviceRect &a, const DeviceRect &b)
    {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
};

// One model window's view: 48 bytes in the original record, copied whole into the view history.
struct ViewTransform
{
    int32_t originX = 50; // device x of world x = 0
    int32_t originY = 50; // pixels from the client bottom up to world y = 0
    int32_t height = 0;   // client height
    int32_t width = 0;    // client width
    float scale = 3.6f;   // pixels per world unit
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

// The point conversion of the geometry objects: as worldToDevice, in double precision, each
// coordinate clamped to [-10000, 10000] before truncation.
DevicePoint ToDevice(FPoint p, const ViewTransform &v);

// World pick tolerance: pickSize (pixels) / scale.
double PickTolerance(const ViewTransform &v, int pickSize);

} // namespace kx::pre
