#pragma once
// The working copy of a linear load while its dialog is open: the value points of the load with
// their point on the segment, the coordinate mode, the interpolation and the inclination. The
// edited load changes only when the dialog is confirmed. Value points inside the segment are not
// offered: the solver input takes a load on a segment as linear between its two ends, and a
// curved load along a segment is the arbitrary load's.

#include "model/model_data.h"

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
std::pair<int, int> valueCaptions(int coordinateMode);

class LinearLoadEdit
{
public:
    // `edited`: the segment's load, or a new one made for it.
    LinearLoadEdit(const ModelData &d, const C2DQLoad &edited);

    const std::vector<LoadRow> &rows() const { return m_rows; }
    void setValues(int row, double value1, double value2);
    // Removes an inner value point (a load read from an older model may have some).
    bool removeRow(int row);

    int coordinateMode = 0; // 0 local, 1 global
    int interpolationMode = 1;
    double inclinationDeg = 0.0;

    // True when every value is zero (the user is asked before such a load is kept).
    bool allZero() const;
    // The edited values as a load (no chain); a local load has no inclination.
    C2DQLoad result() const;

private:
    std::vector<LoadRow> m_rows;
};

} // namespace kx::pre::loadcmd
