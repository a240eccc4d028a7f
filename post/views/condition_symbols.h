#pragma once
// Where the restraint symbols and load arrows of the analysis conditions go on the screen: the
// conditions and deformation windows draw these lists, and tests read them. All positions are
// client pixels of the view (y downwards).

#include "post/core/post_model.h"
#include "post/core/view_geometry.h"

#include <vector>

namespace kx::post {

// Colour entries of the condition drawing.
inline constexpr int kRestraintEntry = 8;
inline constexpr int kLoadedSegmentEntry = 16;
inline constexpr int kNormalLoadEntry = 6;
inline constexpr int kTangentialLoadEntry = 7;
inline constexpr int kDistributedLoadEntry = 8;
inline constexpr int kContactEntry = 27, kBeamEntry = 28, kWireEntry = 29;

// Load arrows in pixels: the largest load's shaft, the head, and how far an arrow along its
// line is moved on.
inline constexpr double kLargestLoadPixels = 18;
inline constexpr double kArrowHead = 9;
inline constexpr double kArrowOffset = 10;

struct SymbolPoint
{
    double x = 0, y = 0;
};

struct SupportMark
{
    int x = 0, y = 0;
    int code = 0; // 1 fixed in x, 2 in y, 3 both, 5 the small square
};

struct MemberLine
{
    int segment = 0; // 0-based
    int entry = 0;   // colour entry (27 contact, 28 beam, 29 wire) or 0 for a restrained line
};

struct SupportSymbols
{
    std::vector<SupportMark> marks;
    std::vector<MemberLine> lines;     // drawn before the marks
    std::vector<int> endArrowSegments; // segments with arrows at their pinned ends
};
SupportSymbols supportSymbolsOf(const PostModel &model, const ViewTransform &view);

// One load arrow: it points from `tail` to `tip`.
struct LoadArrow
{
    SymbolPoint tail, tip;
    int entry = 0;
};

// The arrow of a load drawing call: the body (a 9-pixel head and a shaft of |length|) lies
// along `angle` (radians, screen y downwards) behind the tip at (x, y); a negative length turns
// it round so that it starts at the point and points away; `offset` moves the start 10 pixels
// along `angle` and turns the length round. None when the length is below 1e-6 in magnitude.
std::optional<LoadArrow> loadArrowAt(double angle, double x, double y, double length, bool offset,
                                     int entry);

struct LoadSymbols
{
    double pixelsPerLoad = 0;              // 18 pixels for the largest load, 0 without loads
    std::vector<int> loadedSegments;       // segment loads (entry 16)
    std::vector<int> distributedSegments;  // distributed loads (the caller's entry)
    std::vector<SymbolPoint> pointSquares; // point loads (when regions are not filled)
    std::vector<LoadArrow> arrows;
};
LoadSymbols loadSymbolsOf(const PostModel &model, const ViewTransform &view, bool regionFill);

} // namespace kx::post
