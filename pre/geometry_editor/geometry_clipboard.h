#pragma once
// The drawing window's geometry clipboard: a selection of key points and segments, kept relative
// to the lower-left corner of its bounding box, written as one little-endian block that travels
// through the system clipboard (also to another running pre-processor) and pasted back at a
// point. The decoder trusts nothing in the block: any other program may put bytes under the
// format.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "model/model_data.h"
#include "pre/core/editor_state.h"
#include "pre/core/geometry_ops/lookups.h"

namespace kx::pre::draw {

// The system clipboard's name of the block.
inline constexpr std::string_view kGeometryClipMimeType = "application/x-pre-drawing-geometry";

// Layout of the block: a header, K point records, S segment records.
namespace clip_layout {
constexpr std::size_t Width = 0;  // int16: bounding-box width, truncated toward zero
constexpr std::size_t Height = 2; // int16: bounding-box height, truncated toward zero
constexpr std::size_t Points = 4; // int16: K, free key points
constexpr std::size_t Segs = 6;   // int16: S, segments
constexpr std::size_t HeaderSize = 8;
constexpr std::size_t PointSize = 8; // float x, float y
// Segment record (40 bytes).
constexpr std::size_t SegStartX = 0;
constexpr std::size_t SegStartY = 4;
constexpr std::size_t SegEndX = 8;
constexpr std::size_t SegEndY = 12;
constexpr std::size_t SegType = 16;      // uint16: 1 straight, 2 curved
constexpr std::size_t SegDirection = 18; // uint16: the curve record's direction flag, 0 or 1
constexpr std::size_t SegCentreX = 20;   // centre of the circle or ellipse
constexpr std::size_t SegCentreY = 24;
constexpr std::size_t SegAxisX = 28; // a point on the first axis of an ellipse
constexpr std::size_t SegAxisY = 32;
constexpr std::size_t SegRatio = 36; // ellipse axis ratio; 0 for circles and straight segments
constexpr std::size_t SegSize = 40;
} // namespace clip_layout

// Refusal of a clipboard block that is damaged, oversized or from something else.
// (Not 4120: that id is the zoom-back command, whose prompt the status bar shows.)

struct ClipSegment
{
    model::FPoint start;
    model::FPoint end;
    uint16_t type = model::kSegmentStraight;
    uint16_t direction = 0;
    model::FPoint centre; // shifted like the points even where unused
    model::FPoint axis;
    float ratio = 0.0f; // not 0: an elliptic arc

    friend bool operator==(const ClipSegment &, const ClipSegment &) = default;
};

struct ClipGeometry
{
    float width = 0.0f;
    float height = 0.0f;
    std::vector<model::FPoint> points; // free key points
    std::vector<ClipSegment> segments;

    bool empty() const { return points.empty() && segments.empty(); }
};

// The selection relative to its bounding box (taken over the key points and the segments' end
// points only). Invalid selection entries are skipped.
ClipGeometry copySelection(const model::ModelData &s, const Selection &sel);

std::vector<std::byte> encodeClip(const ClipGeometry &g);

// The geometry of a block; refused (prestr::ClipboardDamaged) unless its size is exactly that of
// its counts, the counts fit the tables, every coordinate is finite and within the reach of a
// drawing, every type and direction is one the store knows, no segment has both ends at one place
// and both ends of a circular arc lie on its circle.
Outcome decodeClip(std::span<const std::byte> block, ClipGeometry &out);

// Pastes `g` with its lower-left corner at (x0, y0). Points within `tolerance` (world units) of a
// key point reuse it; a segment whose two key points are already joined is not added again.
// Coordinates that leave float range are refused (kRefusedBadValue) before anything is added.
// Without room for what it needs (5) it stops part-way: run it in a refusable edit, which takes
// the part back, as the paste command does.
Outcome pasteGeometry(model::ModelData &s, const ClipGeometry &g, float x0, float y0,
                      double tolerance);

// The tolerance a paste matches points with: a tenth of a world unit, as whole pixels (at least
// one) at the view's scale.
double pasteTolerance(float scale);

// Whether Paste is offered, decided without waiting on the clipboard's owner: where learning the
// formats means asking the owner (X11), an owner that does not answer (stopped or busy) holds
// the window until the request times out. Formats at hand (our own data, or a platform that
// announces them with the change) are taken as they are; another owner's are asked only when
// the user pastes, so until then its clipboard may hold a drawing (a second pre-processor's copy
// does).
class PasteAvailability
{
public:
    // The clipboard changed and its formats are at hand: `drawing` is whether ours is among them.
    void formatsKnown(bool drawing) { m_state = drawing ? State::Drawing : State::NoDrawing; }
    // The clipboard changed to an owner that would have to be asked.
    void formatsNotAsked() { m_state = State::NotAsked; }
    // What a paste found when it asked the owner.
    void asked(bool drawing) { formatsKnown(drawing); }
    bool offered() const { return m_state != State::NoDrawing; }

private:
    enum class State { NotAsked, Drawing, NoDrawing };
    State m_state = State::NotAsked;
};

} // namespace kx::pre::draw
