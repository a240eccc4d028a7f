#pragma once
// Turning a clicked or typed point into a key point: grid snapping, snapping to key points and
// segments, creating key points and splitting the segment a new key point lands on. Shared by
// every drawing tool.

#include "model/model_data.h"
#include "model/view_transform.h"
#include "pre/core/refusal.h"
#include "pre/geometry_editor/draw_commands.h"
#include "pre/resources/pre_string_ids.h"

namespace kx::pre::draw {

constexpr int kNoIndex = 20000;

// Key point and segment (0-based, kNoIndex for none) found or created for one point.
struct SnapRecord
{
    int keyPoint = kNoIndex;
    int segment = kNoIndex;
    void clear() { *this = {}; }
    friend bool operator==(const SnapRecord &, const SnapRecord &) = default;
};

// The view and the settings point taking works with.
struct DrawEnv
{
    const model::ViewTransform &view;
    int pickSize = 3;             // pixels; world tolerance = pickSize / scale
    bool keyPointsVisible = true; // new key points get a mark
    bool gridSnap = false;        // grid snapping enabled and the point comes from the mouse
    int command = cmd::None;      // some cursor moves depend on it

    double tolerance() const { return model::PickTolerance(view, pickSize); }
};

// A point on its way through the point taking: world and device position, and whether the
// mouse cursor should be moved onto the device point afterwards.
struct TakenPoint
{
    model::FPoint world;
    model::DevicePoint device;
    bool moveCursor = false;
};

enum class Take {
    Refused = 0,  // nothing made; the message was shown
    NewPlace = 1, // a free place or one on a segment (made by SnapOrAddKeyPoint)
    Existing = 2, // an existing key point
};

// Rounds v to the nearest multiple of pitch, halves away from zero except -0.5 pitch, which goes
// to 0. A pitch that is not positive and finite, or a result out of range, leaves v alone.
float snapToGridValue(float v, float pitch);
// Both coordinates onto the grid of the view; the device point follows.
void SnapToGrid(const DrawEnv &env, TakenPoint &p);

// Finds what lies at the point without creating anything: an existing key point (Existing), or
// a new place, moved onto a segment when one is hit (NewPlace). rec.keyPoint is the key point
// found or the index a new one would get. `exact`: key points by equal coordinates, no segments.
Take SnapClickPoint(const model::ModelData &s, const DrawEnv &env, TakenPoint &p, SnapRecord &rec,
                    bool gridAllowed, bool exact);

// As SnapClickPoint, then creates the key point when there is none: on a segment the segment is
// split there (refused with prestr::SegmentLocked when its division is locked,
// prestr::CapacityExceeded when the segment table is full). `moveCursor`: move the cursor when the
// point was snapped (a grid move always does). `refusal` receives the refusal.
Take SnapOrAddKeyPoint(model::ModelData &s, const DrawEnv &env, TakenPoint &p, SnapRecord &rec,
                       bool gridAllowed, bool exact, bool moveCursor, Refusal *refusal = nullptr);

// For computed points: an existing key point with exactly these coordinates (Existing), else a
// new key point, on the first segment the point lies exactly on (which is split there) or free
// (NewPlace). Refused as SnapOrAddKeyPoint, and with prestr::CapacityExceeded when the key-point
// table is full.
Take FindOrAddKeyPointExact(model::ModelData &s, float x, float y, SnapRecord &rec,
                            Refusal *refusal = nullptr);

// A refusal: with a message as BeepMessage, without one (a degenerate figure, a value out of
// range) only a beep.
void beepRefusal(Refusal r);

// The end point of a line from (x1, y1) towards (x2, y2) held to the nearest of the eight
// directions (horizontal, vertical, diagonal).
model::FPoint ConstrainToOctant(float x1, float y1, float x2, float y2);

} // namespace kx::pre::draw
