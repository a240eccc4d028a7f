#pragma once
// The arrow-head settings of the vector drawings (displacement arrows, load arrows of the
// result windows) and the head geometry they give. The windows start from 20 degrees
// and 70 per cent; the arrow dialog leaves 16 degrees and 1 per cent where nothing is stored.

#include "post/core/post_settings.h"
#include "post/core/yield_zone.h"

#include <array>

namespace kx::post {

struct ArrowHeadSettings
{
    int angle = kDefaultArrowAngle;
    int length = kDefaultArrowLength;
    bool fixedHead = false; // kept for the dialog only
    bool fillHead = false;  // kept for the dialog only
    bool operator==(const ArrowHeadSettings &) const = default;
};

// From the post key ("Yajirushi\..."); a missing value gives its default and a stored value
// outside its range reads as the nearest bound.
ArrowHeadSettings readArrowHead();
// As the windows read it again after the arrow dialog: a missing angle or length gives 16
// degrees and 1 per cent.
ArrowHeadSettings readArrowHeadAfterDialog();
long writeArrowHead(const ArrowHeadSettings &s);

// The head at `tip` of an arrow coming from `tail`: its two back corners, each `headLength`
// from the tip at half the opening angle on either side of the backward direction.
struct ArrowHead
{
    WorldPoint left, right;
};
ArrowHead arrowHeadAt(WorldPoint tail, WorldPoint tip, double headLength, int angleDegrees);

// The sample the arrow dialog shows in a w x h area: from (5, h - 5) to the tip (w - 5, 5),
// head length (w / 2) x length / 100, the shaft ending at the middle of the head's base.
struct ArrowSample
{
    WorldPoint tail, tip, shaftEnd;
    ArrowHead head;
};
ArrowSample arrowSampleGeometry(int w, int h, int angleDegrees, int lengthPercent);

} // namespace kx::post
