#pragma once
// What the axis-line window draws along the wires, contact surfaces or chosen beams, apart from
// the window: the stored records read when the view or the choice changes (never while
// drawing), the components the options ask for with their pens, the automatic scale (the
// largest value of the components it is taken over stands the reference length off its axis)
// and the curves at the scale of the picture drawn.

#include "post/views/axis_lines.h"

#include <optional>
#include <vector>

namespace kx::post {

// The components of `kind` drawn with the options: a wire its axial force; a contact surface the
// stresses switched on; a beam the forces switched on (a shear force the results do not hold
// is 0).
std::vector<int> drawnComponents(int kind, const AxisOptions &o);

// The curves of one component and the pen they take (0 to 2, the component's own but for a
// contact stress drawn alone, which takes the first).
struct ComponentCurves
{
    int component = 0;
    int pen = 0;
    std::vector<AxisCurve> curves;
};

class AxisLineCurves
{
public:
    // Read anew for `kind` (0: nothing): the records, the member lines (the chosen beams' marks
    // left in `work`) and the components; an automatic scale (0 or negative) becomes the largest
    // value of the scaled components, 1 when there is none.
    void update(const PostModel &m, int kind, const AxisOptions &o, SegmentWork &work);
    // The scale: the value drawn over the reference length; 0 (or negative) until the next
    // update sets it.
    float &scale() { return m_scale; }
    const float &scale() const { return m_scale; }
    void resetScale() { m_scale = 0; }

    int kind() const { return m_kind; }
    // The records of the kind; none when they cannot be read.
    const std::optional<std::vector<SegmentMembers>> &members() const { return m_members; }
    const std::vector<int> &components() const { return m_components; }

    // The curves of each component for a picture of `viewScale` pixels per world unit, standing
    // on `side` (+1 right of the direction of travel, -1 left); segments reversed in `work` stand
    // on the other side. Empty without records.
    std::vector<ComponentCurves> curves(const PostModel &m, double viewScale, int side,
                                        const SegmentWork &work) const;

private:
    int m_kind = 0;
    float m_scale = 0;
    std::optional<std::vector<SegmentMembers>> m_members;
    std::vector<int> m_components;
    std::vector<AxisChain> m_lines;
};

} // namespace kx::post
