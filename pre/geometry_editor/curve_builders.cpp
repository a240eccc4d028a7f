/*
 * Builds circles, ellipses and elliptic arcs out of key points and segments in the model store.
 * Circles and whole ellipses share one helper, which finds or makes four points a quarter apart
 * and hands neighbouring pairs to a join function that adds the right kind of arc. Two clicks
 * become an ellipse record without touching the store, while the dialog's values are checked and
 * then built, as a whole ellipse when the angles are too close. A refusal can leave points or arcs
 * already made, so the caller has to run the builders in an edit it can roll back.
 */
#include "pre/geometry_editor/curve_builders.h"

#include <cmath>
#include <functional>

#include "library/host/host.h"
#include "library/host/message_box.h"
#include "model/geometry/angles.h"
#include "model/geometry/cir_ell.h"
#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/geometry_editor/point_taking.h"
#include "pre/geometry_editor/typed_numbers.h"
#include "pre/resources/pre_string_ids.h"

namespace kx::pre::draw {

namespace {

// The dialog's degrees to radians, with the program's pi.
constexpr double kProgramPi = 3.1415929794311523;

using Join = std::function<Outcome(model::ModelData &, int, int)>;

// Finds or makes the four points and joins each neighbouring pair not yet joined.
Outcome fourQuarters(model::ModelData &s, const model::FPoint (&points)[4], const Join &join)
{
    auto fail = [](Refusal r) { return Outcome::Refused(r); };
    int k[4];
    for (int i = 0; i < 4; ++i) {
        if (!model::isStorableFloat(points[i].x) || !model::isStorableFloat(points[i].y)) {
            beepRefusal(kRefusedBadValue);
            return fail(kRefusedBadValue);
        }
        SnapRecord rec;
        Refusal refusal;
        // No beep here, unlike the other exits: the call gives its own, and a second would break
        // the one beep per refusal that the tests count.
        if (FindOrAddKeyPointExact(s, points[i].x, points[i].y, rec, &refusal) == Take::Refused)
            return fail(refusal);
        k[i] = rec.keyPoint;
    }
    for (int i = 0; i < 4; ++i) {
        const int a = k[i];
        const int b = k[(i + 1) % 4];
        // A figure so small that two of its points fall on one key point is no figure.
        if (a == b) {
            beepRefusal(kRefusedDegenerate);
            return fail(kRefusedDegenerate);
        }
        if (FindSegmentByEnds0(s, a, b) != kNone)
            continue;
        if (const Outcome o = join(s, a, b); !o.ok()) {
            beepRefusal(o.refusal);
            return fail(o.refusal);
        }
    }
    return Outcome::Done();
}

} // namespace

Outcome CreateCircleByCentreRadius(model::ModelData &s, float cx, float cy, float r)
{
    if (!model::isStorableFloat(cx) || !model::isStorableFloat(cy) || !model::isStorableFloat(r) ||
        !(r > 0.0f)) {
        beepRefusal(kRefusedBadValue);
        return Outcome::Refused(kRefusedBadValue);
    }
    model::FPoint points[4];
    for (int i = 0; i < 4; ++i)
        points[i] = circlePointAt(cx, cy, r, kQuarterPointAngles[i]);
    return fourQuarters(s, points, [cx, cy](model::ModelData &m, int a, int b) {
        return AddArcSegment(m, cx, cy, a, b);
    });
}

Outcome CreateFullEllipse(model::ModelData &s, const model::CEllipse &e)
{
    // With centre (200, 200), axis end (300, 200) and ratio 0.5 the first point, at 45 degrees, is
    // about (270.7, 235.4).
    const model::CCirEll curve(e);
    model::FPoint points[4];
    for (int i = 0; i < 4; ++i)
        points[i] = curve.PointAtAngle(kQuarterPointAngles[i], 0.0f);
    const Outcome o = fourQuarters(s, points, [&e](model::ModelData &m, int a, int b) {
        return CreateEllipticArc(m, e, a, b);
    });
    if (o.ok())
        s.noteChange(model::ChangeKind::Geometry);
    return o;
}

std::optional<model::CEllipse> ellipseFromClicks(int mode, model::FPoint first,
                                                 model::FPoint second)
{
    const double x1 = first.x, y1 = first.y, x2 = second.x, y2 = second.y;
    // Equal x would divide by zero below, and equal y would give a ratio of 0.
    if (x1 == x2 || y1 == y2)
        return std::nullopt;
    const double w = std::fabs(x1 - x2);
    model::CEllipse e;
    // Height over width is the ratio of the semi-axes in each mode, since halving both sides of a
    // box cancels out. It may exceed 1: clicks (0, 0) and (10, 20) give 2.
    e.ratio = static_cast<float>(std::fabs(y1 - y2) / w);
    switch (mode) {
    case mode::EllipseCorners:
        e.cx = static_cast<float>((x1 + x2) / 2.0);
        e.cy = static_cast<float>((y1 + y2) / 2.0);
        e.axisX = static_cast<float>(std::max(x1, x2));
        break;
    case mode::EllipseCentreAxes:
        e.cx = first.x;
        e.cy = first.y;
        // The axis end is put to the right of the centre even for a click on the left: (0, 0) then
        // (-40, 10) gives axis end (40, 0) and ratio 0.25.
        e.axisX = static_cast<float>(x1 + w);
        break;
    case mode::EllipseAxisEnds: {
        // The corner from which counter-clockwise leads from the first click to the second.
        const bool upRightOrDownLeft = (x1 < x2 && y1 < y2) || (x1 > x2 && y1 > y2);
        // Clicks (0, 0) and (10, 20) put the centre at (0, 20); (10, 0) and (0, 20) put it at (0,
        // 0).
        e.cx = upRightOrDownLeft ? first.x : second.x;
        e.cy = upRightOrDownLeft ? second.y : first.y;
        e.axisX = static_cast<float>(e.cx + w);
        break;
    }
    default:
        return std::nullopt;
    }
    e.axisY = e.cy;
    // Narrowing to float can overflow a coordinate or bring a tiny ratio down to 0, so the
    // finished record is checked, not the clicks.
    if (!model::isStorableFloat(e.cx) || !model::isStorableFloat(e.cy) ||
        !model::isStorableFloat(e.axisX) || !model::isStorableFloat(e.ratio) || !(e.ratio > 0.0f))
        return std::nullopt;
    return e;
}

Outcome createEllipseFromInput(model::ModelData &s, const EllipseInput &in, float scale)
{
    auto refuse = [] {
        MessageBoxById(prestr::BadEllipseInput, prestr::WarningCaption, mb::Ok | mb::IconAsterisk,
                       true);
        return Outcome::Refused(prestr::BadEllipseInput);
    };
    // Must come before the cast to int64_t below, which is undefined for NaN or infinity.
    for (double v : {in.cx, in.cy, in.axisX, in.axisY, in.ratio, in.startAngle, in.endAngle})
        if (!isTypedNumber(v))
            return refuse();
    const double semiAxis = std::hypot(in.axisX - in.cx, in.axisY - in.cy);
    // The cast truncates, so 2.9 pixels counts as 2 and is refused.
    if (static_cast<int64_t>(semiAxis * scale) <= 2 || in.ratio < 0.01)
        return refuse();

    model::CEllipse e;
    e.cx = static_cast<float>(in.cx);
    e.cy = static_cast<float>(in.cy);
    e.axisX = static_cast<float>(in.axisX);
    e.axisY = static_cast<float>(in.axisY);
    e.ratio = static_cast<float>(in.ratio);

    // Angles 2 degrees apart or closer, as typed, ask for the whole ellipse. Angles a whole
    // number of turns apart (0 and 360) name one point: an "arc" between them would join a key
    // point to itself, so they give the whole ellipse too.
    auto oneTurn = [](double deg) {
        // fmod keeps the sign, so -90 stays -90 and needs a turn added to become 270; 370 becomes
        // 10.
        double d = std::fmod(deg, 360.0);
        return d < 0.0 ? d + 360.0 : d;
    };
    const double start = oneTurn(in.startAngle);
    const double end = oneTurn(in.endAngle);
    // The first test uses the typed angles, so 359 and 0 are 359 apart and give an arc of one
    // degree.
    if (std::fabs(in.startAngle - in.endAngle) <= 2.0 || start == end)
        return CreateFullEllipse(s, e);

    const model::CCirEll curve(e);
    const model::FPoint ps =
        curve.PointAtAngle(curve.ParamOfAngle(start * kProgramPi / 180.0), 0.0f);
    const model::FPoint pe = curve.PointAtAngle(curve.ParamOfAngle(end * kProgramPi / 180.0), 0.0f);
    if (!model::isStorableFloat(ps.x) || !model::isStorableFloat(ps.y) ||
        !model::isStorableFloat(pe.x) || !model::isStorableFloat(pe.y))
        return refuse();
    SnapRecord startRec, endRec;
    Refusal refusal;
    if (FindOrAddKeyPointExact(s, ps.x, ps.y, startRec, &refusal) == Take::Refused ||
        FindOrAddKeyPointExact(s, pe.x, pe.y, endRec, &refusal) == Take::Refused)
        return Outcome::Refused(refusal);
    // On a small ellipse two different angles can still land on one key point.
    if (startRec.keyPoint == endRec.keyPoint)
        return refuse();
    if (const Outcome o = CreateEllipticArc(s, e, startRec.keyPoint, endRec.keyPoint); !o.ok()) {
        beepRefusal(o.refusal);
        return o;
    }
    s.noteChange(model::ChangeKind::Geometry);
    return Outcome::Done();
}

} // namespace kx::pre::draw
