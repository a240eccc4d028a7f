#include "post/views/scale_settings.h"

#include <cmath>

namespace kx::post {

bool isMagnificationAllowed(double value)
{
    // Compared in float, as the window keeps its scale: 0.1 itself must pass.
    const float v = float(value);
    return v >= float(kMinMagnification) && v <= float(kMaxMagnification);
}

bool isScaleReferenceAllowed(double value)
{
    return std::isfinite(value) && value >= 0;
}

} // namespace kx::post
