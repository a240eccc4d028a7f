#pragma once
// The operations every geometry object shares (outline points, extent, device rectangle and
// polygon), dispatched on an object reference, and the drawing interface that the window layer
// implements. Geometry holds data and arithmetic only; painting belongs to the windows.

#include <vector>

#include "model/model_data.h"
#include "model/view_transform.h"

namespace kx::model {

// Bits of the point-list flags.
constexpr unsigned kPointsReverse = 1;
constexpr unsigned kPointsOmitFirst = 2;
constexpr unsigned kPointsOmitLast = 4;

// Appends the object's outline points. Key points have none; regions ignore the flags.
void GetPoints(const ModelData &store, const ObjRef &obj, std::vector<FPoint> &out, unsigned flags);
// Top-left = (smallest x, largest y), bottom-right = (largest x, smallest y); (0, 0) for both
// when the object has no points.
void GetExtent(const ModelData &store, const ObjRef &obj, FPoint &topLeft, FPoint &bottomRight);
// Normalised device rectangle of the extent; a key point gives the square of half-size pickSize.
DeviceRect GetDeviceRect(const ModelData &store, const ObjRef &obj, const ViewTransform &v,
                         int pickSize);
// The outline points (flags 0) in device coordinates.
std::vector<DevicePoint> GetDevicePolygon(const ModelData &store, const ObjRef &obj,
                                          const ViewTransform &v);

// Outline of region index r: loops 0 to 3, each entry's segment without its last point
// (reversed for a negative entry); an entry 0 ends the whole list.
void regionPoints(const ModelData &store, int r, std::vector<FPoint> &out);
// Union of the extents of the loop segments (an entry 0 takes segment 0).
void regionExtent(const ModelData &store, int r, FPoint &topLeft, FPoint &bottomRight);

// What the window layer implements to draw geometry objects; the core never paints.
class GeometryPainter
{
public:
    virtual ~GeometryPainter() = default;
    // Bare geometry with the current pen and brush.
    virtual void Draw(const ModelData &store, const ObjRef &obj, const ViewTransform &v) = 0;
    // As selected.
    virtual void DrawHighlighted(const ModelData &store, const ObjRef &obj,
                                 const ViewTransform &v) = 0;
    // Plainly, with the marks of its end points (confirmation view) or the material fill.
    virtual void DrawMarked(const ModelData &store, const ObjRef &obj, const ViewTransform &v) = 0;
};

} // namespace kx::model
