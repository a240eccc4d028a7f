#pragma once

#include "library/strings/string_table.h"
#include "post/resources/post_string_ids.h"
// Checks of the scale values the result windows take from the scale dialog.

namespace kx::post {

inline constexpr double kMinMagnification = 0.1;
inline constexpr double kMaxMagnification = 99.0;

// The magnification command's range, both ends included.
bool isMagnificationAllowed(double value);

// A deformation value: the window divides by it, so it must be a finite number; 0 (no deformed
// mesh) is meaningful, a negative value would draw every displacement the wrong way round.
bool isScaleReferenceAllowed(double value);

} // namespace kx::post
