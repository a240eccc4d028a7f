#pragma once
// Circle and ellipse records seen as curves: the operations of a curved segment, forwarded from
// the segment. A `CCirEll` is a light view over one record of the store's circle or ellipse table;
// it reads the record, its owning segment and that segment's key points.

#include <vector>

#include "model/model_data.h"

namespace kx::model {

// The point of key point |number| (1-based, sign ignored); the origin when out of range.
FPoint keyPointOf(const ModelData &s, int number);

class CCirEll
{
public:
    CCirEll(const ModelData &store, CurveRef ref);
    // An ellipse record that no segment owns yet (a figure being built): the frame, points and
    // angles work; the end points are the origin.
    explicit CCirEll(const CEllipse &record);

    bool isCircle() const { return m_ref.kind == CurveRef::Circle; }
    bool isEllipse() const { return m_ref.kind == CurveRef::Ellipse; }
    bool isValid() const { return m_circle != nullptr || m_ellipse != nullptr; }
    CurveRef ref() const { return m_ref; }

    // Fields common to both records.
    int16_t ownerIndex() const;
    int16_t wrapFlag() const;
    FPoint centre() const;

    // The owning segment's end key points (world coordinates).
    FPoint startPoint() const;
    FPoint EndPoint() const;

    // Slots.
    float AngleOfXY(float x, float y) const;
    FPoint PointAtAngle(double angle, float offset) const;
    double Radius() const;
    double AngleOfPoint(FPoint p) const;
    double ParamOfAngle(double angle) const;
    double LengthBetween(double angle1, double angle2) const;
    double ArcLength(int recompute) const;
    FPoint PointAtParam(double t) const;
    double GetReferenceParam() const;
    double ParamOfPoint(FPoint p) const;
    int HitTest(FPoint &p, double tolerance) const;
    double DirectionAt(FPoint p) const;
    FPoint Project(FPoint p) const;
    FPoint PointAtXY(float x, float y, int mode) const;
    FPoint ProjectInMiddle(FPoint &foot, FPoint &p, float fraction) const;
    void GetPoints(std::vector<FPoint> &out, unsigned flags) const;
    // The points of the arc from p1 to p2 as it is drawn at `scale` pixels per unit, `offset`
    // pixels to the right of the direction p1 -> p2: chords of 10 degrees, shorter as the arc
    // grows on screen (about 32 pixels at most on the radius).
    void arcDrawingPoints(std::vector<FPoint> &out, double scale, FPoint p1, FPoint p2,
                          float offset) const;

    // +1 for a counter-clockwise arc, -1 otherwise; angles adjusted by the wrap flag.
    int GetArcAngles(double &angle1, double &angle2, int order) const;
    // Circle only: start and end angle by arccos, wrap-adjusted, in start/end order.
    void ArcAngles(double &startAngle, double &endAngle, double *radius) const;
    // Ellipse only.
    double MajorAxis() const;
    double MinorAxis() const;

    // Frame of the record (CurveWorldToLocal / CurveLocalToWorld).
    FPoint WorldToLocal(float x, float y) const;
    FPoint LocalToWorld(float u, float v) const;
    // Intersects the line P1-P2 with the record's ellipse in its own frame; 0, 1 or 2.
    int IntersectLineCurve(FPoint &p1, FPoint &p2, int convert) const;

private:
    void setUpFrame();
    double axisAngle() const;
    void parametricEnds(double &ts, double &te) const;

    const ModelData *m_store; ///< Not owned; null for a bare record.
    CurveRef m_ref;
    const CCircle *m_circle = nullptr;
    const CEllipse *m_ellipse = nullptr;
    // Frame of an ellipse, fixed for the life of this short-lived view.
    double m_phi = 0.0, m_cosPhi = 1.0, m_sinPhi = 0.0, m_major = 0.0;
};

} // namespace kx::model
