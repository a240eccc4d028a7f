#pragma once
// The figures of the drawing window computed without a painter: the grid paper's lines, the
// segment value labels and the guide line across the window. The window paints what these
// return; the tests check the numbers. Device values come out clamped, so a far zoom never turns
// an out-of-range float into an integer.

#include "library/strings/text_format.h"
#include "model/model_data.h"
#include "model/view_transform.h"
#include "pre/geometry_editor/preview.h"

#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

namespace kx::pre::draw {

struct GridLines
{
    std::vector<int32_t> vertical;   // device x of each dotted vertical line
    std::vector<int32_t> horizontal; // device y of each dotted horizontal line
    bool xAxis = false;              // the horizontal world axis (y = 0) is drawn
    bool yAxis = false;              // the vertical world axis (x = 0) is drawn
    int32_t axisX = 0;               // device x of world x = 0
    int32_t axisY = 0;               // device y of world y = 0
};

// The grid paper of a client area v.width x v.height. A spacing below one pixel drops its lines
// (the axes stay); only lines inside the client area are listed. `aspectX` stretches the x
// spacing, `offsetY` shifts the horizontal lines (world units).
GridLines computeGridLines(const model::ViewTransform &v, float aspectX = 1.0f,
                           float offsetY = 0.0f);

// A printf-style fixed format with one "%W.Pf" (as "%6.2f°") filled with `value`, whatever the
// process's numeric locale.
std::string formatFixed(const std::string &format, double value);

// The text of `pattern` with each "%.2f" or "%<width>.2f" replaced by the next value, always with
// a decimal point whatever the locale says.
std::string formatValues(const std::string &pattern, std::initializer_list<double> values);
// The same for a table text, whose conversions are checked against the values when compiling.
template <class... D>
std::string formatValues(kx::FormatText<std::type_identity_t<D>...> text, D... values)
{
    return formatValues(text.format(), {double(values)...});
}

// The value label of a segment: its text and the device point of the text's upper-left corner.
struct SegmentLabel
{
    std::string text; // UTF-8
    int32_t x = 0;
    int32_t y = 0;
};

// A straight segment shows its length ("%6.2f", 20 pixels left of its reference point), a curve
// the sweep of its arc in degrees (prestr::SweepLabel, 30 pixels left).
SegmentLabel segmentValueLabel(const model::ModelData &store, int segment,
                               const model::ViewTransform &v);
// That label as a shape of a command's figure.
PreviewShape segmentValueLabelShape(const model::ModelData &store, int segment,
                                    const model::ViewTransform &v);

// The sweep of a curved segment in radians, taken the way the arc runs (an arc passing angle 0
// included); 0 for a straight segment or a missing curve record.
double segmentSweep(const model::ModelData &store, int segment);

// The straight line through two world points drawn across the whole client area.
struct DeviceLine
{
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
DeviceLine guideLineAcross(const model::ViewTransform &v, model::FPoint a, model::FPoint b);

} // namespace kx::pre::draw
