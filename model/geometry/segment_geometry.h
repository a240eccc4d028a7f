#pragma once
// The operations of a segment: straight segments compute them from their two key points, curved
// ones forward them to their circle or ellipse record.

#include <utility>
#include <vector>

#include "model/geometry/cir_ell.h"
#include "model/model_data.h"
#include "model/view_transform.h"

namespace kx::model {

class SegmentGeom
{
public:
    SegmentGeom(const ModelData &store, int index);

    const segment &Record() const { return *m_seg; }
    bool isCurve() const;
    CCirEll curve() const { return CCirEll(m_store, m_seg->curve); }
    FPoint A() const; // start key point
    FPoint B() const; // end key point

    FPoint PointAt(double t) const;
    double GetReferenceParam() const;
    FPoint GetReferencePoint() const { return {m_seg->refX, m_seg->refY}; }
    double ParamOfPoint(FPoint p) const;
    double Length(int recompute) const;
    int HitTest(FPoint &p, double tolerance) const;
    FPoint ProjectInMiddle(FPoint &foot, FPoint &p, float fraction) const;
    double DirectionAt(FPoint p) const;
    FPoint Project(FPoint p) const;
    FPoint PointAtXY(float x, float y, int mode) const;
    void GetPoints(std::vector<FPoint> &out, unsigned flags) const;
    void GetExtent(FPoint &topLeft, FPoint &bottomRight) const;
    // End points of the straight line drawn `offset` pixels to the right of A -> B on screen.
    std::pair<DevicePoint, DevicePoint> offsetLine(const ViewTransform &v, float offset) const;

private:
    const ModelData &m_store;
    const segment *m_seg;
};

// Length (1) first, so that an ellipse refreshes its cached length, then the reference point
// := PointAt (t).
void SetReferenceAt(ModelData &store, int index, double t);

} // namespace kx::model
