#pragma once
// Full circles and ellipses as four quarter arcs, the ellipse that two clicks give in each click
// mode, and the ellipse typed into the ellipse dialog. A point refused half-way (a locked segment
// through it, a full table) refuses the whole figure: the builder stops there and the refusable
// edit it runs in (EditScope::rollback) takes back the points already made, so no arc is ever
// joined to a key point that was not made.

#include "pre/resources/pre_string_ids.h"
#include <optional>

#include "model/model_data.h"
#include "pre/core/geometry_ops/lookups.h"

namespace kx::pre::draw {

// The circle about (cx, cy) with radius r: the points at 45, 135, 225 and 315 degrees are found
// (exactly) or made, cutting a segment they lie on, and joined by quarter arcs where no segment
// joins them yet. Refusals beep with their message.
Outcome CreateCircleByCentreRadius(model::ModelData &s, float cx, float cy, float r);

// The same for an ellipse record: its points at the parametric angles 45, 135, 225 and 315
// degrees, joined by elliptic quarter arcs with copies of the record.
Outcome CreateFullEllipse(model::ModelData &s, const model::CEllipse &e);

// The ellipse two clicks give in click mode 1076 (corners of its box), 1077 (ends of both
// semi-axes) or 1078 (centre, then the corner of its box). Empty when the clicks share an x or
// a y, so that no ellipse follows.
std::optional<model::CEllipse> ellipseFromClicks(int mode, model::FPoint first,
                                                 model::FPoint second);

// The values of the ellipse dialog; angles in degrees.
struct EllipseInput
{
    double cx = 0.0;
    double cy = 0.0;
    double axisX = 0.0;
    double axisY = 0.0;
    double ratio = 1.0;
    double startAngle = 0.0;
    double endAngle = 0.0;
};

// What the dialog's values make: an elliptic arc counter-clockwise from the start to the end
// angle when they are more than 2 degrees apart (after both are brought into one turn, so 0 and
// 360 are the same angle), otherwise the full ellipse. Refused with prestr::BadEllipseInput when a
// value is not finite or out of range, the semi-axis is 2 pixels or shorter at `scale`, or the
// ratio is below 0.01 (a beep and a warning box); refusals of its points as CreateFullEllipse.
Outcome createEllipseFromInput(model::ModelData &s, const EllipseInput &in, float scale);

} // namespace kx::pre::draw
