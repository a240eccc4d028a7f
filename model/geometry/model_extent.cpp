/*
 * Gathers the bounding box of the key points and segment outlines, and derives from it either a
 * scale and origin that centre the model or an answer to whether a view meets the box. Both view
 * functions start from ModelExtent and give up when it reports no extent. The box grows point by
 * point, with a flag telling widen that no point has been seen yet.
 */
#include "model/geometry/model_extent.h"

#include "model/geometry/geometry_object.h"

#include <algorithm>
#include <cmath>

namespace kx::model {

namespace {

void widen(FPoint p, FPoint &min, FPoint &max, bool &any)
{
    if (!any) {
        min = max = p;
        any = true;
        return;
    }
    min.x = std::min(min.x, p.x);
    min.y = std::min(min.y, p.y);
    max.x = std::max(max.x, p.x);
    max.y = std::max(max.y, p.y);
}

} // namespace

bool ModelExtent(const ModelData &store, FPoint &min, FPoint &max)
{
    bool any = false;
    // Without key points no segment has real ends: the model has no extent.
    if (store.keyPointCount <= 0) {
        min = max = FPoint{};
        return false;
    }
    for (int i = 0; i < store.keyPointCount; ++i)
        widen(store.KeyPointTable[i].point(), min, max, any);
    for (int i = 0; i < store.segmentCount; ++i) {
        FPoint tl, br;
        GetExtent(store, ObjRef{kObjSegment, i}, tl, br);
        // Both corners go through widen, so it makes no difference which of them holds the larger
        // y.
        widen(tl, min, max, any);
        widen(br, min, max, any);
    }
    if (!any)
        min = max = FPoint{};
    return any;
}

bool fitViewToModel(ViewTransform &v, const ModelData &store)
{
    FPoint min, max;
    if (!ModelExtent(store, min, max) || v.width <= 0 || v.height <= 0)
        return false;
    // A point or a line still gets a visible neighbourhood.
    const float span = std::max({max.x - min.x, max.y - min.y, 1e-3f});
    // For an extent 100 wide and 0 high, span is 100 and margin 5, so w is 110 and h is 1 + 10 =
    // 11. The 1% floor keeps a flat side from having no size of its own.
    const float margin = span * 0.05f;
    const float w = std::max(max.x - min.x, span * 0.01f) + 2 * margin;
    const float h = std::max(max.y - min.y, span * 0.01f) + 2 * margin;
    const float s = static_cast<float>(view::boundScale(
        std::min(static_cast<float>(v.width) / w, static_cast<float>(v.height) / h),
        view::scaleBounds(view::WorldBox{min.x, min.y, max.x, max.y})));
    // The negated test also rejects NaN. v has not been written yet, so a failure leaves it as it
    // was.
    if (!(s > 0.0f) || !std::isfinite(s))
        return false;
    const float cx = (min.x + max.x) / 2, cy = (min.y + max.y) / 2;
    v.scale = s;
    v.originX = view::clampOrigin(view::toPixel(static_cast<float>(v.width / 2) - cx * s));
    v.originY = view::clampOrigin(view::toPixel(static_cast<float>(v.height / 2) - cy * s));
    return true;
}

bool viewShowsModel(const ViewTransform &v, const ModelData &store)
{
    FPoint min, max;
    if (!ModelExtent(store, min, max))
        return false;
    const int32_t left = WorldToDeviceX(v, min.x), right = WorldToDeviceX(v, max.x);
    // World y grows upwards and device y downwards, so max.y gives the top edge.
    const int32_t top = WorldToDeviceY(v, max.y), bottom = WorldToDeviceY(v, min.y);
    return right >= 0 && left < v.width && bottom >= 0 && top < v.height;
}

} // namespace kx::model
