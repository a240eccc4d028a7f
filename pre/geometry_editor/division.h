#pragma once
// Command 4011: the selected segments, ordered into one open path, are divided at points spaced
// evenly, by a length pitch or by an angle pitch, and straight wires of a given length may stand
// on the division points (anchors, nails). The command takes no clicks: its dialog asks for the
// spacing, previews the points and wires, and on OK the path is split and the wires are added.
//
// The split keeps every region side right: a divided segment is cut in place, so a region that
// names it names its pieces in order. The needs in key points, segments and curve records are
// counted before the preview, so a division that cannot fit is refused before anything is made,
// and the making itself is all-or-nothing.

#include "pre/resources/pre_string_ids.h"
#include <optional>
#include <vector>

#include "model/model_data.h"
#include "model/view_transform.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/geometry_editor/preview.h"

namespace kx::pre::draw {

// Dialog control ids of the three spacing methods.
namespace division {
constexpr int EqualSpacing = 1017;
constexpr int LengthPitch = 1018;
constexpr int AnglePitch = 1019;
} // namespace division

// One segment of a path: 0-based index, +1 when the path runs from its start to its end key
// point, -1 when it runs from end to start.
struct PathStep
{
    int segment = 0;
    int direction = 1;
    friend bool operator==(const PathStep &, const PathStep &) = default;
};

// Orders segments (0-based) into one open path through their shared key points, starting at a
// free end. Empty when there is no segment, or the segments close a loop, leave a gap or branch.
std::optional<std::vector<PathStep>> ChainSegmentsIntoPath(const model::ModelData &s,
                                                           const std::vector<int> &segments);

// The dialog's values.
struct DivisionValues
{
    int method = division::EqualSpacing;
    double value = 3.0; // the count of wires or points for equal spacing, else the pitch
                        // (degrees for the angle pitch)
    double wireLength = 0.0;
    bool segmentsOnly = false; // divide only: no wires
};

struct DivisionPoint
{
    model::FPoint at;
    int keyPoint = -1;  // 0-based key point the point lies on, or -1
    int pathIndex = -1; // the path step whose segment it lies inside (-1 on a key point)
    std::optional<model::FPoint> wireEnd;
};

class Division
{
public:
    // Takes the selected segments (0-based). Refused with 34 for a segment that is locked or
    // bounds exactly one region, with 70 when they are not one open path.
    Outcome begin(const model::ModelData &s, const std::vector<int16_t> &selected);

    // Spaces the points for these values. Refused with 69 when they give nothing to divide, with
    // 5 when the points would not fit the tables (the model is never touched). A second preview
    // with unchanged pitch and wire length turns the path round, so the wires change sides.
    // `snapTolerance`: a point this close (in x and in y) to a key point of the path lies on it.
    Outcome preview(const model::ModelData &s, const DivisionValues &values, double snapTolerance);
    const std::vector<PathStep> &path() const { return m_path; }
    const std::vector<DivisionPoint> &points() const { return m_points; }

    // Makes what the last successful preview showed: key points, wires and the path split at
    // the points. Refused with 5 before anything is made when the tables have no room; a later
    // refusal leaves what was made for the caller's refusable edit to take back.
    Outcome create(model::ModelData &s) const;

    // The points and wires of the last preview, for the window's overlay.
    Preview overlay(const model::ViewTransform &v) const;

private:
    model::FPoint wireDirection(const model::ModelData &s, int pathIndex, model::FPoint p) const;
    std::optional<model::FPoint> wireEndAt(const model::ModelData &s, int pathIndex,
                                           model::FPoint p) const;
    std::optional<model::FPoint> wireEndAtKeyPoint(const model::ModelData &s, int pathIndex,
                                                   bool atStart) const;
    double measure(const model::ModelData &s, int pathIndex) const;
    double divideStep(const model::ModelData &s, int pathIndex, double carry, double tol);
    int startKeyPoint(const model::ModelData &s) const; // S, 0-based
    int endKeyPoint(const model::ModelData &s) const;   // E, 0-based

    std::vector<PathStep> m_path;
    std::vector<DivisionPoint> m_points;
    int m_method = division::EqualSpacing;
    double m_pitch = 0.0;
    double m_wireLength = 0.0;
    int m_interior = 0;
    double m_previousPitch = 0.0;
    double m_previousWire = 0.0;
    bool m_flip = false;
    bool m_previewed = false;
};

} // namespace kx::pre::draw
