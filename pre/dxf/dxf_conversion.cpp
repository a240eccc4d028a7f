#include "pre/dxf/dxf_conversion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "library/strings/string_table.h"
#include "library/strings/text_format.h"
#include "model/geometry/segment_geometry.h"
#include "platform/text/number_text.h"
#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/resources/pre_string_ids.h"

namespace kx::pre::dxf {

namespace {

constexpr double kPi = 3.14159265359;
constexpr double kMergeDistance = 1e-5;

struct Refused
{
    std::string message;
};

std::string capacityMessage()
{
    return kx::formatText(prestr::DxfOverCapacity, int(kMaxKeyPoints), int(kMaxSegments),
                          int(kMaxCircles));
}

class Converter
{
public:
    Converter(model::ModelData &s, const Scales &scales)
        : m_s(s), m_f(scales.cadScale / scales.dxfScale), m_refX(scales.refX), m_refY(scales.refY),
          m_modelSegments(s.segmentCount)
    {}

    void add(const Primitive &p)
    {
        const auto &v = p.v;
        switch (p.kind) {
        case Primitive::Kind::Point:
            keyPoint(mapX(v[0]), mapY(v[1]));
            break;
        case Primitive::Kind::Line:
            line(mapX(v[0]), mapY(v[1]), mapX(v[2]), mapY(v[3]));
            break;
        case Primitive::Kind::Arc:
            if (arc(circle(v), v[3], v[4]))
                ++counts.arcs;
            break;
        case Primitive::Kind::EllipticArc:
            if (arc(ellipse(v), v[5], v[6]))
                ++counts.arcs;
            break;
        case Primitive::Kind::Circle:
        case Primitive::Kind::Ellipse: {
            static constexpr double kSplit[5] = {45.0, 135.0, 225.0, 315.0, 45.0};
            const Curve c = p.kind == Primitive::Kind::Circle ? circle(v) : ellipse(v);
            bool made = false;
            for (int i = 0; i < 4; ++i)
                made |= arc(c, kSplit[i], kSplit[i + 1]);
            if (made)
                ++counts.circles;
            break;
        }
        }
    }

    Counts counts;
    double farthest = 0.0; // largest coordinate of an added key point

private:
    // A circle or an ellipse of the drawing in model units: the point at the parametric angle t is
    // the centre + cos t A + ratio sin t (A turned a quarter counter-clockwise), A the first
    // semi-axis; a circle's A is (r, 0) and its ratio 1.
    struct Curve
    {
        bool isCircle;
        double cx, cy, ax, ay, ratio;

        void pointAt(double t, double &x, double &y) const
        {
            const double c = std::cos(t), s = std::sin(t);
            x = cx + c * ax - s * ratio * ay;
            y = cy + c * ay + s * ratio * ax;
        }
    };
    Curve circle(const std::array<double, 7> &v) const
    {
        return {true, mapX(v[0]), mapY(v[1]), v[2] * m_f, 0.0, 1.0};
    }
    Curve ellipse(const std::array<double, 7> &v) const
    {
        return {false, mapX(v[0]), mapY(v[1]), v[2] * m_f, v[3] * m_f, v[4]};
    }

    // Products and sums in extended precision from the stored single-precision settings.
    double mapX(double x) const
    {
        return static_cast<double>(static_cast<long double>(x) * m_f + m_refX);
    }
    double mapY(double y) const
    {
        return static_cast<double>(static_cast<long double>(y) * m_f + m_refY);
    }

    int keyPoint(double x, double y)
    {
        if (!model::isStorableFloat(x) || !model::isStorableFloat(y))
            throw Refused{kx::text(prestr::DxfOutOfRange)};
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        if (!std::isfinite(fx) || !std::isfinite(fy))
            throw Refused{kx::text(prestr::DxfOutOfRange)};
        const int k = findKeyPointNear(m_s, m_s.keyPointCount, fx, fy);
        if (k >= 0)
            return k;
        if (AddKeyPoint(m_s, {fx, fy}) < 0)
            throw Refused{capacityMessage()};
        ++counts.keyPoints;
        farthest = std::max({farthest, std::fabs(x), std::fabs(y)});
        return m_s.keyPointCount - 1;
    }

    // The same arc: from a to b on the same circle or ellipse (the arc from b to a is the other
    // part).
    bool arcJoins(int a, int b, const model::CurveRef::Kind kind, const model::CEllipse &e) const
    {
        return FindSegmentByEnds(m_s, a + 1, b + 1, [&](int i) {
                   const model::segment &g = m_s.SegmentTable[i];
                   if (g.type != model::kSegmentCurve || g.curve.kind != kind ||
                       g.startKeyPoint != a + 1 || g.endKeyPoint != b + 1)
                       return false;
                   const auto near = [](float p, float q) {
                       return std::fabs(p - q) < kMergeDistance;
                   };
                   if (kind == model::CurveRef::Circle) {
                       const model::CCircle &c = m_s.CircleTable[g.curve.index];
                       return near(c.cx, e.cx) && near(c.cy, e.cy);
                   }
                   const model::CEllipse &o = m_s.EllipseTable[g.curve.index];
                   return near(o.cx, e.cx) && near(o.cy, e.cy) && near(o.axisX, e.axisX) &&
                          near(o.axisY, e.axisY) && near(o.ratio, e.ratio);
               }) != 0;
    }

    // Cuts curved segment j at a key point in its middle.
    void cutAtMiddle(int j)
    {
        const model::FPoint mid = model::SegmentGeom(m_s, j).PointAt(0.5);
        const int k = keyPoint(mid.x, mid.y);
        const Outcome o = SplitSegmentAtKeyPoint(m_s, j + 1, k + 1);
        if (!o.ok() && o.refusal != kRefusedDegenerate)
            throw Refused{capacityMessage()};
    }

    void line(double x1, double y1, double x2, double y2)
    {
        const int a = keyPoint(x1, y1);
        const int b = keyPoint(x2, y2);
        if (a == b)
            return;
        // Segments before the import come first in the table, so a model segment joining the
        // ends is the one found: the line is not made, and that segment (perhaps locked or
        // loaded) is left whole.
        const int j = std::abs(FindSegmentByEnds(m_s, a + 1, b + 1)) - 1;
        if (j >= 0 && (j < m_modelSegments || !m_s.SegmentTable[j].isCurve()))
            return;
        // A line on the ends of an arc of this import: both stay, the arc cut at its middle, so
        // that no two segments join the same two key points.
        if (!addStraightSegment(m_s, a, b).ok())
            throw Refused{capacityMessage()};
        ++counts.segments;
        if (j >= 0)
            cutAtMiddle(j);
    }

    // The arc of c from parametric angle `start` to `end` (degrees, counter-clockwise). True when
    // a segment was made.
    bool arc(const Curve &c, double start, double end)
    {
        const double s = normalizedDegrees(start);
        const double e = normalizedDegrees(end);
        const auto keyPointAt = [&](double degrees) {
            double x, y;
            c.pointAt(degrees * kPi / 180.0, x, y);
            return keyPoint(x, y);
        };
        const int a = keyPointAt(s);
        const int b = keyPointAt(e);
        if (a == b)
            return false;
        for (double v : {c.cx, c.cy, c.cx + c.ax, c.cy + c.ay})
            if (!model::isStorableFloat(v))
                throw Refused{kx::text(prestr::DxfOutOfRange)};
        model::CEllipse record;
        record.cx = static_cast<float>(c.cx);
        record.cy = static_cast<float>(c.cy);
        record.axisX = static_cast<float>(c.cx + c.ax);
        record.axisY = static_cast<float>(c.cy + c.ay);
        record.ratio = static_cast<float>(c.ratio);
        const auto kind = c.isCircle ? model::CurveRef::Circle : model::CurveRef::Ellipse;
        const auto add = [&](int p, int q, uint16_t wrap) {
            const Outcome o = c.isCircle ? AddArcSegment(m_s, record.cx, record.cy, p, q, wrap)
                                         : CreateEllipticArc(m_s, record, p, q, wrap);
            if (!o.ok())
                throw Refused{capacityMessage()};
        };
        if (arcJoins(a, b, kind, record))
            return false;
        if (FindSegmentByEnds0(m_s, a, b) == kNone) {
            add(a, b, e < s ? 1 : 0);
            return true;
        }
        // Another segment joins the same ends (a line, or the other part of a circle, in the
        // model or of this import): that one is left whole and this arc is made in two halves
        // meeting at its middle; halves made before are not made again.
        double sweep = e - s;
        if (sweep <= 0.0)
            sweep += 360.0;
        const int m = keyPointAt(s + sweep / 2.0);
        if (m == a || m == b)
            return false;
        bool made = false;
        for (auto [p, q] : {std::pair{a, m}, std::pair{m, b}}) {
            if (arcJoins(p, q, kind, record))
                continue;
            add(p, q, kComputeWrap);
            made = true;
        }
        return made;
    }

    model::ModelData &m_s;
    const float m_f; // the single-precision quotient of the two scales
    const float m_refX, m_refY;
    const int m_modelSegments; // segments in the model before the import
};

// Gives back the changes an outer command had noted before the import began.
void renote(model::ModelData &s, model::ChangeSet pending)
{
    if (pending.empty())
        return;
    if (!pending.pageLayoutOnly())
        s.noteChange(model::ChangeKind::DataOnly);
    for (model::ChangeKind k :
         {model::ChangeKind::Geometry, model::ChangeKind::Regions, model::ChangeKind::Divisions,
          model::ChangeKind::Materials, model::ChangeKind::PageLayout})
        if (pending.contains(k))
            s.noteChange(k);
}

} // namespace

int findKeyPointNear(const model::ModelData &s, int n, float x, float y)
{
    for (int i = 0; i < n; ++i) {
        const float dx = s.KeyPointTable[i].x - x;
        const float dy = s.KeyPointTable[i].y - y;
        if (std::fabs(dx) < kMergeDistance && std::fabs(dy) < kMergeDistance)
            return i;
    }
    return -1;
}

ConversionResult convertPrimitives(model::ModelData &s, const std::vector<Primitive> &primitives,
                                   const Scales &scales)
{
    ConversionResult r;
    if (!(scales.dxfScale > 0.0f) || !(scales.cadScale > 0.0f)) {
        r.message = kx::text(prestr::DxfScalesNotPositive);
        return r;
    }
    // Records are appended, and a curve on the ends of a new line is cut (its region sides
    // following): keeping these tables is enough to undo a refused import.
    const auto keyPoints = s.KeyPointTable;
    const auto segments = s.SegmentTable;
    const auto circles = s.CircleTable;
    const auto ellipses = s.EllipseTable;
    const auto regions = s.RegionTable;
    const int16_t kpCount = s.keyPointCount, segCount = s.segmentCount, cirCount = s.circleCount,
                  ellCount = s.ellipseCount;
    const model::ChangeSet pending = s.takePendingChanges();
    Converter c(s, scales);
    try {
        for (const Primitive &p : primitives)
            c.add(p);
    } catch (const Refused &f) {
        s.KeyPointTable = keyPoints;
        s.SegmentTable = segments;
        s.CircleTable = circles;
        s.EllipseTable = ellipses;
        s.RegionTable = regions;
        s.keyPointCount = kpCount;
        s.segmentCount = segCount;
        s.circleCount = cirCount;
        s.ellipseCount = ellCount;
        (void)s.takePendingChanges();
        renote(s, pending);
        r.message = f.message;
        return r;
    }
    renote(s, pending);
    // Marked as changed even when every object was there already.
    s.noteChange(model::ChangeKind::Geometry);
    r.ok = true;
    r.counts = c.counts;
    if (c.farthest > kLargeCoordinate) {
        // Printed whole: a far point may lie beyond what an integer type holds.
        char far[64];
        std::snprintf(far, sizeof far, "%.0f", c.farthest);
        r.message = kx::formatText(prestr::DxfFarCoordinate, far);
    }
    return r;
}

} // namespace kx::pre::dxf
