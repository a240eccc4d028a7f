#pragma once
// What the boundary-condition and load windows draw, in device pixels of one view: restraint
// marks along restrained segments and at restrained key points, pin triangles, load arrows along
// loaded segments and at loaded key points, and the value labels. Marks and arrows stand about
// 30 pixels apart; only those within the clip rectangle (with a margin for their size) are
// made, so their number is bounded by the window's size whatever the zoom.

#include "model/model_data.h"
#include "model/view_transform.h"

#include <array>
#include <string>
#include <vector>

namespace kx::pre::drawing {

constexpr double kStationSpacing = 30.0; // pixels between marks or arrows
constexpr double kArrowLength = 18.0;    // shaft of the largest load value
constexpr double kArrowHead = 9.0;
constexpr int kMarkRadius = 6;
constexpr int kClipMargin = 40; // marks, arrows and labels reaching into the window
constexpr int kLabelLift = 8;   // a label's bottom above its value point

// A device point before the pixel rounding: everything here is clipped in double precision.
using DeviceF = view::ScreenPointF;

// A station on a segment: device point and segment parameter (0 at the start key point).
struct Station
{
    DeviceF p;
    double t = 0.0;
};

// Where the stations of a straight segment fall on their pixels: load arrows truncate each one,
// restraint marks (and the squares of a marked segment) add 0.4 of a pixel first.
enum class StationRule { LoadArrows, RestraintMarks };

// The stations of segment `seg` inside `clip` (inflated by kClipMargin), in whole pixels, from
// start to end: on a straight segment n + 1 with n = max(2, trunc(length in pixels / 30)),
// trunc(length / n) pixels apart but for the last; on a curve at equal steps of the angle that 30
// pixels of arc span on the curve's radius (an ellipse's first half axis), at least three.
std::vector<Station> segmentStations(const model::ModelData &d, int seg,
                                     const model::ViewTransform &v, const model::DeviceRect &clip,
                                     StationRule rule);

// An arrow from its tail to its tip, the head at the tip.
struct Arrow
{
    DeviceF tail;
    DeviceF tip;
};
// The closed outline of an arrow: shaft two pixels wide, head 9 pixels long and 6 wide. Empty
// for an arrow shorter than a millionth of a pixel.
std::vector<DeviceF> arrowOutline(const Arrow &a);

// The flag of a mark that is a small shadowed square: a marked segment or key point.
constexpr unsigned kMarkedSquare = 0x10;

struct RestraintMark
{
    model::DevicePoint p;
    unsigned flags = 0; // bit 0 x fixed, bit 1 y fixed, kMarkedSquare
};
struct Triangle
{
    std::array<DeviceF, 3> corners; // tip first
};
struct RestraintDrawing
{
    std::vector<RestraintMark> marks;
    std::vector<Triangle> pins;
};
// Surface restraints, pins and point restraints of the model.
RestraintDrawing restraintDrawing(const model::ModelData &d, const model::ViewTransform &v,
                                  const model::DeviceRect &clip);
// The squares of the marked segments (flag 0x10), along each one at its stations, and of the
// marked key points (flag 0x10), all with flags kMarkedSquare.
std::vector<RestraintMark> markedSquares(const model::ModelData &d, const model::ViewTransform &v,
                                         const model::DeviceRect &clip);
// The pin triangles of one segment: tips at its pinned end key points, bases 16 pixels inside.
std::vector<Triangle> pinTriangles(const model::ModelData &d, int seg,
                                   const model::ViewTransform &v);

struct Label
{
    DeviceF p; // the value point: the label stands centred above it
    std::vector<std::string> lines;
};
struct LoadDrawing
{
    std::vector<Arrow> normal;    // normal or vertical components
    std::vector<Arrow> shear;     // shear or horizontal components
    std::vector<Arrow> point;     // point loads
    std::vector<DeviceF> squares; // point-load squares
    std::vector<Label> labels;
    // The outlines of the regions near the window while there are labels: the labels keep off
    // their fill.
    std::vector<std::vector<DeviceF>> regions;
};
// The largest absolute load value of the load list.
double largestLoadValue(const model::ModelData &d);
// The largest absolute load value of the load tables: point loads, segment loads and arbitrary
// loads.
double largestTableLoadValue(const model::ModelData &d);
// Every load of the list and every arbitrary load, the list scaled so that its largest value
// gets an 18-pixel shaft, the arbitrary loads so that the load tables' largest does.
LoadDrawing loadDrawing(const model::ModelData &d, const model::ViewTransform &v,
                        const model::DeviceRect &clip);

// "Fx=3.000000": the value with six decimals, whatever the locale.
std::string valueLabel(const std::string &name, double value);

} // namespace kx::pre::drawing
