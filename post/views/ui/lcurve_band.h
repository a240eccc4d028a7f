#pragma once
// The band of the axis-line window: analysis regions picked with the mouse, the band computed
// from them on a double-click or "決定", and its axis with the curves of the axial force and the
// moment drawn over the model.

#include "post/core/view_geometry.h"
#include "post/views/axis_band.h"

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QPainter;

namespace kx::post::ui {

class ResultPainter;

class LCurveBand
{
public:
    // 0 after a band that could not be computed (no picking until the kind is chosen again),
    // 1 picking regions, 3 samples computed.
    enum State { Stopped = 0, Picking = 1, Computed = 3 };

    // Picks cleared, picking again; the scale is chosen again at the next drawing.
    void reset();
    int state() const { return m_state; }
    int pickCount() const { return m_count; }
    bool picked(int region) const;
    const std::vector<BandSample> &samples() const { return m_samples; }
    // The value drawn over the reference length (0 or negative: the largest value, at the next
    // drawing).
    float &scaleValue() { return m_scaleValue; }
    const float &scaleValue() const { return m_scaleValue; }

    // A left click at `at` while picking: the first region not yet picked that contains it and
    // is one element thick along its length; -1 when none.
    int pick(const PostModel &m, WorldPoint at);
    // Computes the band of the picked regions, showing the boxes of what fails, and writes the
    // samples to `sampleFile` (when named). True when the band is shown.
    bool decide(const PostModel &m, const std::string &sampleFile);
    // A computed band follows the values shown (another step): its samples are taken again from
    // the same regions; a band that no longer gives a curve goes back to picking.
    void refresh(const PostModel &m, const std::string &sampleFile);

    // While picking: the regions filled, the picked ones in the highlight, the region
    // boundaries. Computed: the outline, the band's axis and the curves of the options on
    // (axial force, moment), each handed to `drawCurve` with its colour entry.
    void draw(ResultPainter &rp, const ViewTransform &v,
              const std::array<int, kAxisOptions> &options,
              const std::function<void(const AxisCurve &, int entry)> &drawCurve);
    // The curves of the last drawing: component (0 axial force, 1 moment) and curve.
    const std::vector<std::pair<int, AxisCurve>> &curves() const { return m_curves; }

private:
    int m_state = Picking;
    int m_count = 0;
    std::vector<char> m_picked;
    std::vector<BandSample> m_samples;
    float m_scaleValue = 0;
    std::vector<std::pair<int, AxisCurve>> m_curves;
};

} // namespace kx::post::ui
