#pragma once
// The working copy of an arbitrary load while its dialog is open: two to ten sampling points on
// one straight segment, the first and last at its key points, each with a normal and a shear
// value. Points come from clicks on the segment or typed coordinates corrected onto it; they are
// kept in order along the segment. Confirming writes the segment's record of the arbitrary-load
// table; nothing reaches the model before that.

#include "model/model_data.h"
#include "model/view_transform.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/resources/pre_string_ids.h"

#include <vector>

namespace kx::pre::loadcmd {

struct SamplePoint
{
    float x = 0.0f;
    float y = 0.0f;
    float normal = 0.0f; // σn
    float shear = 0.0f;  // τs
    friend bool operator==(const SamplePoint &, const SamplePoint &) = default;
};

// Moves a typed point onto straight segment `seg`: x kept (mode 0), y kept (mode 1), or the
// steeper coordinate kept (mode 2), then clamped to the segment's box.
model::FPoint constrainPointToSegment(const model::ModelData &d, int seg, float x, float y,
                                      int mode);

// The correction of typed points kept in the settings: 0, 1 or 2; anything else is 0.
int adjustModeFromSetting(int32_t stored);

class ArbitraryLoadEdit
{
public:
    static constexpr int kMaxPoints = kArbitraryLoadPoints;

    // The segment's record when it has one, else its two key points with zero values.
    ArbitraryLoadEdit(const model::ModelData &d, int seg);

    int segment() const { return m_seg; }
    const std::vector<SamplePoint> &points() const { return m_points; }
    int selected() const { return m_selected; }
    void select(int row) { m_selected = row; }
    bool isInnerRow(int row) const { return row > 0 && row + 1 < int(m_points.size()); }
    int mode = 2; // correction of typed points

    // A click at world point `p`: kRefusedSilently when it misses the segment or lies at one of
    // its ends, otherwise kNoRefusal (point added and selected) or the refusal's message.
    Refusal clickAt(const model::ModelData &d, model::FPoint p, const model::ViewTransform &v,
                    int pickSize);
    // A typed point (corrected onto the segment): kNoRefusal added and selected, or the message.
    Refusal addTyped(const model::ModelData &d, SamplePoint p);
    // Edits row `row`: values always, coordinates of an inner row (corrected). kNoRefusal or the
    // message.
    Refusal edit(const model::ModelData &d, int row, SamplePoint p);
    // Sets the two values of row `row` (typed into the grid); the point stays where it is.
    void setValues(int row, float normal, float shear);
    // Removes an inner row; false for the end rows.
    bool remove(int row);

    // kNoRefusal when the load can be written, prestr::SamplePointsTooFew with fewer than three
    // points, prestr::AskAllLoadsZero when every value is zero (the user is asked).
    Refusal check() const;
    // Writes the record (found or appended) and marks the segment; refused when the table is full.
    Refusal commit(model::ModelData &d) const;

private:
    Refusal insert(const model::ModelData &d, SamplePoint p, int skip);
    bool collides(const model::ModelData &d, SamplePoint p, int skip) const;

    int m_seg;
    model::FPoint m_start;
    std::vector<SamplePoint> m_points;
    int m_selected = 0;
};

} // namespace kx::pre::loadcmd
