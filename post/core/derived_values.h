#pragma once
// Values derived from the stress or strain components of one Gauss point: the equivalent
// (Mises) value, the principal values and the principal direction. Single-precision steps as
// the result windows have always shown them.

#include "post/core/post_model.h"

namespace kx::post {

float EquivalentValue(float x, float y, float s, float z);

struct Principal
{
    float major = 0, minor = 0;
};
// `s` is the shear as stored: the stress, or the engineering shear strain in strain mode.
Principal PrincipalValues(float x, float y, float s, ResultMode mode);

// Direction of the major principal axis in degrees, in (-90, 90]. Equal normal values give
// -45 with a negative shear, else 45; in strain mode the tensor shear (half the engineering
// strain) decides.
float PrincipalAngle(float x, float y, float s, ResultMode mode);

// Component 8 (equivalent value) of every Gauss point of the continuum elements of types 1-3.
void ElementPass(PostModel &model);

} // namespace kx::post
