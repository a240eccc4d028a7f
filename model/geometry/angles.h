#pragma once
// Angle constants and the small plane helpers that the geometry family shares. The constants are
// the single-precision values the stored models were built with; comparisons use them as they are.

#include "model/model_data.h"

namespace kx::model {

constexpr double kPiF = 3.1415929794311523;     // pi rounded to float
constexpr double kTwoPiF = 6.283185958862305;   // 2 pi rounded to float
constexpr double kHalfPiF = 1.5707964897155762; // pi / 2 rounded to float
constexpr double kThreeHalfPiF = 4.7123894691467285;
constexpr double kPiOver64F = 0.049087390303611755;
constexpr double kTenDegreesF = 0.174532949924469;

// Direction of (dx, dy) in [0, 2 pi); the zero vector gives 3 pi / 2.
float VectorAngle(float dx, float dy);

// Brings an angle into [0, 2 pi) with the float 2 pi.
double NormalizeAngle(double angle);

// Snaps p onto segment a-b when it lies closer than `tolerance` to it (strictly) and its foot is
// within the segment or less than the tolerance beyond an end. Returns 1 and moves p, else 0.
int SnapPointToSegment(FPoint a, FPoint b, FPoint &p, double tolerance);

// Distance in double precision.
double distance(FPoint a, FPoint b);

} // namespace kx::model
