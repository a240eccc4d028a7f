#pragma once
// The range commands of the drawing window that act on the selection at once: delete, cut,
// mirror copy, gather and rotate, with the checks that keep region boundaries and members intact.
// Each answers an Outcome; a refusal leaves the model as it was.

#include "model/model_data.h"
#include "pre/core/editor_state.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/geometry_editor/geometry_clipboard.h"
#include "pre/geometry_editor/point_taking.h"
#include "pre/resources/pre_string_ids.h"

namespace kx::pre::draw {

// True when a selected segment bounds at least `minRegionUse` regions or carries a beam, wire or
// contact member.
bool selectionTouchesRegions(const model::ModelData &s, const Selection &sel, int minRegionUse);

// Deletes the selection unless a selected segment bounds a region or is a member (8).
Outcome deleteRange(model::ModelData &s, Selection &sel);

// Cut: the whole selection goes to `clip`, then what can go is deleted. Refused
// (prestr::RegionSegmentUndeletable, `clip` untouched) when a selected segment bounds two regions
// or is a member. `keptRegionSegments` is set when segments bounding one region stayed behind (the
// caller then beeps with prestr::RegionSegmentUndeletable).
Outcome cutRange(model::ModelData &s, Selection &sel, ClipGeometry &clip, bool &keptRegionSegments);

// 0: nothing selected or the axis passes through the range; 1: the axis lies at or beyond the
// range's high side; 2: at or below its low side.
int canMirrorAbout(const model::ModelData &s, const Selection &sel, bool vertical, float c);

// Appends the mirror image of the selection about the vertical line x = c (or the horizontal
// line y = c). Each mirrored point is taken as a drawn point is (SnapOrAddKeyPoint, never on the
// grid): a key point within the pick tolerance is reused, one on a segment cuts it. A pair of key
// points already joined gets no second segment. A full table stops the copy after the last
// complete segment (5), a point on a locked segment where it lands (32, shown by the point
// taking, which answers kRefusedSilently); what was made stays.
Outcome mirrorCopy(model::ModelData &s, const Selection &sel, bool vertical, float c,
                   const DrawEnv &env);

// Gathers the selection into one key point at (x, y). Refused with 4047 when a selected segment,
// or one outside the range that ends on it, bounds a region or is a member, and with 4050 when an
// arc outside the range ends on it. A segment outside the range with both ends on it goes too.
Outcome gatherRange(model::ModelData &s, Selection &sel, float x, float y);

// Rotates the selection about (cx, cy) by `angle` radians, counter-clockwise. Every key point
// turns once however many selected segments share it; arc centres and ellipse axis points turn
// with them, and a circular arc whose end angles change order has its direction flag toggled.
Outcome rotateSelection(model::ModelData &s, const Selection &sel, float cx, float cy, float angle);

// The range's default reference point: its leftmost x and lowest y (world).
model::FPoint rangeReference(const model::ModelData &s, const Selection &sel);

} // namespace kx::pre::draw
