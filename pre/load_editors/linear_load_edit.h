#pragma once
// The working copy of a distributed load while its dialog is open: the value points of the load
// with their point on the chain, the coordinate mode, the interpolation and the inclination.
// Value points are added, moved and removed between the two ends, kept in position order; the
// ends stay. The edited load changes only when the dialog is confirmed.

#include "model/model_data.h"
#include "pre/load_editors/arbitrary_load_edit.h"
#include "pre/resources/pre_string_ids.h"

#include <vector>

namespace kx::pre::loadcmd {

struct LoadRow
{
    double position = 0.0;
    float x = 0.0f;
    float y = 0.0f;
    double value2 = 0.0; // normal (local) or vertical (global)
    double value1 = 0.0; // shear (local) or horizontal (global)
};

// Captions of the value columns by coordinate mode: normal, shear (local) / vertical,
// horizontal (global).
std::pair<prestr::Id, prestr::Id> valueCaptions(int coordinateMode);

class LinearLoadEdit
{
public:
    static constexpr int kMaxRows = 99;

    // `edited`: the segment's load, or a new one made for it.
    LinearLoadEdit(const model::ModelData &d, const model::C2DQLoad &edited);

    const std::vector<LoadRow> &rows() const { return m_rows; }
    void setValues(int row, double value1, double value2);
    // A value point at `position`: kNoRefusal when added (the new row selected),
    // prestr::SamplePointDuplicate when a point is at that position already (the ends too) or it
    // lies outside the chain, prestr::SamplePointsTooMany when the rows are full.
    Refusal addPoint(const model::ModelData &d, double position, double value1, double value2);
    // Row `row` takes the values, and an inner row the position: kNoRefusal, or
    // prestr::SamplePointDuplicate as when adding.
    Refusal editRow(const model::ModelData &d, int row, double position, double value1,
                    double value2);
    // Removes an inner value point; the row to select then, -1 (nothing removed) for the ends.
    int removeRow(int row);
    // The row selected by the last add or edit.
    int selected() const { return m_selected; }
    // True when the chain carries a mesh and no node of it lies at the point of `position`: the
    // solver input gives a distributed load at the nodes, so such a value point is not held
    // where it is put, only interpolated between the nodes.
    bool betweenNodes(const model::ModelData &d, double position) const;

    // The point of the chain at a position (clamped to 0..1), with that position.
    LoadRow pointAt(const model::ModelData &d, double position) const;
    // The point of the chain with the given x (mode 0) or y (mode 1), with its position.
    LoadRow pointAtCoordinate(const model::ModelData &d, float x, float y, int mode) const;

    int coordinateMode = 0; // 0 local, 1 global
    int interpolationMode = 1;
    double inclinationDeg = 0.0;
    // How typed coordinates are put onto the chain: 0 y from x, 1 x from y, 2 chosen.
    int correctionMethod = 2;

    // True when every value is zero (the user is asked before such a load is kept).
    bool allZero() const;
    // The edited values as a load (no chain); a local load has no inclination.
    model::C2DQLoad result() const;

private:
    bool pointExistsAt(double position, int skip) const;
    // Puts the rows in position order and selects the one that was at `row`.
    void sortRows(int row);

    model::C2DQLoad m_chain; // the edited load's chain, for its points
    std::vector<LoadRow> m_rows;
    int m_selected = 0;
};

} // namespace kx::pre::loadcmd
