/*
 * Turns a view transform and stored segments into pixel positions and label text, without keeping
 * any state between calls. Grid lines come from one bounded search that serves both directions
 * through a sign, since device y runs against world y. Label text passes through one number
 * formatter, and a segment's label takes its angle from the sweep calculation. Results are
 * returned by value, and the model store is only read.
 */
#include "pre/geometry_editor/draw_figures.h"

#include "library/text/number_format.h"
#include "model/geometry/angles.h"
#include "model/geometry/cir_ell.h"
#include "pre/resources/pre_string_ids.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace kx::pre::draw {

namespace {

// Lines at trunc(i * step) + base for i != 0 that fall inside [0, limit], without visiting the
// lines outside (a far origin would otherwise mean billions of steps).
std::vector<int32_t> linesInside(double step, double base, double sign, int32_t limit)
{
    std::vector<int32_t> out;
    // Written as a negated comparison so that a NaN step is rejected along with zero, negative and
    // sub-pixel ones.
    if (!(step >= 1.0) || !std::isfinite(step) || !std::isfinite(base))
        return out;
    // Device position p(i) = base + sign * trunc(i * step); visible when 0 <= p <= limit.
    double lo = sign > 0 ? (0.0 - base) / step : (base - limit) / step;
    double hi = sign > 0 ? (limit - base) / step : (base - 0.0) / step;
    if (hi < lo || hi < -1e12 || lo > 1e12)
        return out;
    // Truncation can move a line by up to a pixel, so the range is widened by one index at each
    // end and the test on p decides. With step 40, base 50, sign 1 and limit 400, lo is -1.25 and
    // hi 8.75, so i runs from -3 to 10 and -1 to 8 survive, giving 10 to 370.
    const double first = std::floor(std::max(lo, -1e12)) - 1.0;
    const double last = std::ceil(std::min(hi, 1e12)) + 1.0;
    if (last - first > double(limit) + 8.0)
        return out; // cannot happen with step >= 1; keeps a damaged view harmless
    // The index stays a double because it can reach about 1e12, beyond int32_t.
    for (double i = first; i <= last; i += 1.0) {
        if (i == 0.0)
            continue; // the axis takes the place of line 0
        const double p = base + sign * std::trunc(i * step);
        if (p >= 0.0 && p <= limit)
            out.push_back(int32_t(p));
    }
    return out;
}

} // namespace

std::string formatFixed(const std::string &format, double value)
{
    const size_t at = format.find('%');
    if (at == std::string::npos)
        return format;
    int width = 0, precision = 0, kind = numkind::Fixed;
    const int letter =
        ParseNumberFormat(std::string_view(format).substr(at), &width, &precision, &kind);
    // A value too long for the buffer, such as 1e100 with its 101 digits, makes to_chars fail and
    // prints as "***".
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed,
                                 std::clamp(precision, 0, 10));
    std::string number = r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("***");
    // Width only pads on the left; a longer number is kept whole.
    if (int(number.size()) < width)
        number.insert(0, size_t(width) - number.size(), ' ');
    // The letter's position counts from the '%', hence the added offset. The cap keeps substr from
    // throwing when that lands past the end.
    const size_t rest = std::min(format.size(), at + size_t(letter) + 1);
    return format.substr(0, at) + number + format.substr(rest);
}

std::string formatValues(const std::string &pattern, std::initializer_list<double> values)
{
    // Each field up to its "f" goes through the one fixed-format routine of the drawing.
    std::string out;
    auto v = values.begin();
    std::size_t i = 0;
    while (i < pattern.size()) {
        const std::size_t at = pattern.find('%', i);
        const std::size_t end = at == std::string::npos ? at : pattern.find('f', at);
        // Once the values run out, the remaining pattern is copied as it stands, fields included.
        // Surplus values are ignored.
        if (end == std::string::npos || v == values.end()) {
            out += pattern.substr(i);
            break;
        }
        out += pattern.substr(i, at - i);
        out += formatFixed(pattern.substr(at, end + 1 - at), *v++);
        i = end + 1;
    }
    return out;
}

GridLines computeGridLines(const model::ViewTransform &v, float aspectX, float offsetY)
{
    GridLines g;
    const double s = v.scale;
    const double stepX = double(v.gridSpacingX) * s * aspectX;
    const double stepY = double(v.gridSpacingY) * s;
    // x = trunc(i * gx * s * F) + ox.
    g.vertical = linesInside(stepX, v.originX, 1.0, v.width);
    // y = h - trunc((i * gy - y0) * s) - oy; the offset shifts every line by the same amount.
    const double shift = double(offsetY) * s;
    g.horizontal = linesInside(stepY, double(v.height) - v.originY + shift, -1.0, v.height);
    g.axisX = model::WorldToDeviceX(v, 0.0f);
    g.axisY = model::WorldToDeviceY(v, 0.0f);
    // Stricter than the line test, which accepts both 0 and the limit.
    g.yAxis = g.axisX >= 1 && g.axisX < v.width;
    g.xAxis = g.axisY >= 1 && g.axisY < v.height;
    return g;
}

double segmentSweep(const model::ModelData &store, int segment)
{
    if (segment < 0 || segment >= store.segmentCount)
        return 0.0;
    const auto &seg = store.SegmentTable[segment];
    if (seg.type != model::kSegmentCurve || seg.curve.kind == model::CurveRef::None)
        return 0.0;
    const model::CCirEll curve(store, seg.curve);
    if (!curve.isValid())
        return 0.0;
    double a1 = 0.0, a2 = 0.0;
    curve.GetArcAngles(a1, a2, 1);
    // The plain difference works only because the angles follow the arc: 315° to 45° must come out
    // as 90°, not 270°.
    return std::fabs(a2 - a1);
}

SegmentLabel segmentValueLabel(const model::ModelData &store, int segment,
                               const model::ViewTransform &v)
{
    SegmentLabel l;
    if (segment < 0 || segment >= store.segmentCount)
        return l;
    const auto &seg = store.SegmentTable[segment];
    int left;
    if (seg.type == model::kSegmentCurve) {
        l.text =
            formatValues(prestr::SweepLabel, segmentSweep(store, segment) * 180.0 / model::kPiF);
        left = 30;
    } else {
        const double length = model::distance(model::keyPointOf(store, seg.startKeyPoint),
                                              model::keyPointOf(store, seg.endKeyPoint));
        l.text = formatFixed("%6.2f", length);
        left = 20;
    }
    // Subtracting in double avoids integer overflow when the mapped x is already saturated.
    l.x = view::toPixel(double(model::WorldToDeviceX(v, seg.refX)) - left);
    l.y = model::WorldToDeviceY(v, seg.refY);
    return l;
}

PreviewShape segmentValueLabelShape(const model::ModelData &store, int segment,
                                    const model::ViewTransform &v)
{
    SegmentLabel l = segmentValueLabel(store, segment, v);
    PreviewShape s{PreviewShape::Kind::Label, {l.x, l.y}, {}};
    s.text = std::move(l.text);
    return s;
}

DeviceLine guideLineAcross(const model::ViewTransform &v, model::FPoint a, model::FPoint b)
{
    // Doubles hold the cross products below; 1e30 times 3e29 would overflow a float.
    const double x1 = a.x, y1 = a.y, x2 = b.x, y2 = b.y;
    const int32_t w = v.width, h = v.height;
    const auto X = [&v](double x) { return model::WorldToDeviceX(v, float(x)); };
    const auto Y = [&v](double y) { return model::WorldToDeviceY(v, float(y)); };
    // Also takes two coincident points, which give a vertical line, so the divisions below never
    // see both differences zero.
    if (x1 == x2)
        return {X(x1), 0, X(x2), h};
    if (y1 == y2)
        return {0, Y(y1), w, Y(y2)};
    const view::WorldBox shown = view::visibleBox(v, model::kPixelRule);
    // Dividing by the larger difference keeps the slope within -1 to 1. Steep lines are solved for
    // x at the top and bottom edges, with yMax paired with device row 0.
    if (std::fabs(y1 - y2) >= std::fabs(x1 - x2)) {
        const double k = (x1 - x2) / (y1 - y2);
        const double c = (x2 * y1 - x1 * y2) / (y1 - y2);
        return {X(k * shown.yMax + c), 0, X(k * shown.yMin + c), h};
    }
    // For (0, 0) and (4, 1), m is 0.25, so at scale 1 with a zero origin, x = 400 gives y = 100,
    // which is row 200 of 300.
    const double m = (y1 - y2) / (x1 - x2);
    const double c = (y2 * x1 - y1 * x2) / (x1 - x2);
    return {0, Y(m * shown.xMin + c), w, Y(m * shown.xMax + c)};
}

} // namespace kx::pre::draw
