#pragma once
// A short-lived calculator for one elliptic segment, as region recognition uses it: the arc as a
// polyline, crossings of a vertical line with the arc, and the directions at its ends. It works in
// the ellipse's frame with a >= b and always runs counter-clockwise from start to end.

#include <vector>

#include "model/model_data.h"

namespace kx::model {

class CEllArc
{
public:
    // Segment index (0-based) of an elliptic segment of the store.
    CEllArc(const ModelData &store, int segmentIndex);
    // An ellipse record and its segment's end points, wherever they are kept.
    CEllArc(const CEllipse &ellipse, FPoint start, FPoint end, int segmentIndex = -1);

    FPoint WorldToLocal(float x, float y) const;
    FPoint LocalToWorld(float u, float v) const;
    FPoint ToUnit(float u, float v) const { return {u / m_a, v / m_b}; }
    FPoint FromUnit(float p, float q) const { return {m_a * p, m_b * q}; }
    double ParamOf(float x, float y) const;
    float PolarAngleOf(float x, float y) const;
    FPoint PointAt(double t) const;
    // The polyline from start to end, pieces of at most 10 degrees of parametric angle.
    std::vector<FPoint> EllipticArcPoints() const;
    // Crossings of the arc with the vertical line through x that lie above y: 0, 1 or 2.
    int PointTests(float x, float y) const;
    void EndDirections();

    float A() const { return m_a; }
    float B() const { return m_b; }
    float phi() const { return m_phi; }
    float startAngle() const { return m_startAngle; }
    float endAngle() const { return m_endAngle; }
    float startDirection() const { return m_startDirection; }
    float endDirection() const { return m_endDirection; }

private:
    int16_t m_segmentIndex;
    FPoint m_centre;
    float m_a = 0.0f, m_b = 0.0f, m_phi = 0.0f, m_cosPhi = 1.0f, m_sinPhi = 0.0f;
    float m_startAngle = 0.0f, m_endAngle = 0.0f;
    float m_startDirection = 0.0f, m_endDirection = 0.0f;
    FPoint m_start, m_end;
};

} // namespace kx::model
