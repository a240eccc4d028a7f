#pragma once
// A short-lived calculator for one elliptic segment, as region recognition uses it: the arc as a
// polyline, crossings of a vertical line with the arc, and the directions at its ends. It works in
// the ellipse's frame with a >= b and always runs counter-clockwise from start to end.

#include <vector>

#include "pre/core/model_data.h"

namespace kx::pre {

class CEllArc
{
public:
    // Segment index (0-based) of an elliptic segment of the store.
    CEllArc(const ModelData &store, int segmentIndex);
    // An ellipse record and its segment's end points, wherever they are kept.
    CEllArc(const CEllipse &ellipse, FPoint start, FPoint end, int segmentIndex = -1);

    FPoint WorldToLocal(float x, float y) const;
    FPoint LocalToWorld(float u, float v) const;
    FPoint ToUnit(float u, float v) const { return {u / a_, v / b_}; }
    FPoint FromUnit(float p, float q) const { return {a_ * p, b_ * q}; }
    double ParamOf(float x, float y) const;
    float PolarAngleOf(float x, float y) const;
    FPoint PointAt(double t) const;
    // The polyline from start to end, pieces of at most 10 degrees of parametric angle.
    std::vector<FPoint> EllipticArcPoints() const;
    // Crossings of the arc with the vertical line through x that lie above y: 0, 1 or 2.
    int PointTests(float x, float y) const;
    void EndDirections();

    int SegmentIndex() const { return segmentIndex_; }
    float A() const { return a_; }
    float B() const { return b_; }
    float Phi() const { return phi_; }
    float StartAngle() const { return startAngle_; }
    float EndAngle() const { return endAngle_; }
    float StartDirection() const { return startDirection_; }
    float EndDirection() const { return endDirection_; }

private:
    int16_t segmentIndex_;
    FPoint centre_;
    float a_ = 0.0f, b_ = 0.0f, phi_ = 0.0f, cosPhi_ = 1.0f, sinPhi_ = 0.0f;
    float startAngle_ = 0.0f, endAngle_ = 0.0f;
    float startDirection_ = 0.0f, endDirection_ = 0.0f;
    FPoint start_, end_;
};

} // namespace kx::pre
