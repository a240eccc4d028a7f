/*
 * Derives the equivalent value, the principal pair and the principal angle from a Gauss point's
 * components. ElementPass stores the equivalent value in the model's own records; the principal
 * functions only return theirs. These two take the mode, because a strain shear counts by half.
 */
#include "post/core/derived_values.h"

#include <cmath>

namespace kx::post {

namespace {
// Slightly above 180/pi: the factor the angles have always been shown with.
constexpr double kDegreesPerRadian = 57.2958279088;
} // namespace

float EquivalentValue(float x, float y, float s, float z)
{
    const float m = (x + y + z) / 3.0f;
    const float dx = x - m, dy = y - m, dz = z - m;
    // With x = 7 and the rest 0 the deviators are 14/3, -7/3 and -7/3, so j2 is 49/3 and the
    // result 7.
    const float j2 = 0.5f * (dx * dx + dy * dy + dz * dz) + s * s;
    return float(std::sqrt(3.0f * j2));
}

Principal PrincipalValues(float x, float y, float s, ResultMode mode)
{
    // The factor applies to the squared shear, so 0.25 halves it: a strain shear of 2 gives r = 1.
    const float k = mode == ResultMode::Strain ? 0.25f : 1.0f;
    const float h = (x - y) / 2.0f;
    const float r = float(std::sqrt(k * s * s + h * h));
    const float centre = (x + y) / 2.0f;
    return {centre + r, centre - r};
}

float PrincipalAngle(float x, float y, float s, ResultMode mode)
{
    const float shear = mode == ResultMode::Strain ? s * 0.5f : s;
    const float d = x - y;
    // Without shear, atan2(0, 0) would yield 0 here instead of 45.
    if (d == 0.0f)
        return shear < 0.0f ? -45.0f : 45.0f;
    return float(0.5 * std::atan2(double(shear), double(d) * 0.5) * kDegreesPerRadian);
}

void ElementPass(PostModel &model)
{
    for (int e = 0; e < model.continuumCount && e < int(model.elements.size()); ++e) {
        const int t = model.element(e).type;
        if (t < Quad8 || t > Infinite5)
            continue;
        for (int k = 0; k < gaussPointsOfType(t); ++k) {
            Record &r = model.gauss[std::size_t(kGaussSlots * e + k)];
            r[8] = EquivalentValue(float(r[2]), float(r[3]), float(r[4]), float(r[5]));
        }
    }
}

} // namespace kx::post
