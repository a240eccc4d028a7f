#include "post/views/axis_line_curves.h"

#include <algorithm>
#include <cmath>

namespace kx::post {

namespace {

constexpr int kContactShearOption = 3, kContactNormalOption = 4;
constexpr int kShearComponent = 2;

std::vector<AxisChain> memberLines(const PostModel &m, int kind, SegmentWork &work)
{
    if (kind == kMemberContact)
        return contactChains(m);
    if (kind == kMemberBeam)
        return buildBeamChains(m, work);
    return buildMemberChains(m, kind);
}

// The components the automatic scale is taken over: a beam with its shear force drawn takes all
// three forces (a shear force not stored is 0), everything else the ones drawn.
std::vector<int> scaledComponents(int kind, const std::vector<int> &drawn)
{
    if (kind == kMemberBeam &&
        std::find(drawn.begin(), drawn.end(), kShearComponent) != drawn.end())
        return {0, 1, kShearComponent};
    return drawn;
}

} // namespace

std::vector<int> drawnComponents(int kind, const AxisOptions &o)
{
    std::vector<int> components;
    if (kind == kMemberWire) {
        components = {0};
    } else if (kind == kMemberContact) {
        if (o[kContactShearOption] != 0)
            components.push_back(0);
        if (o[kContactNormalOption] != 0)
            components.push_back(1);
    } else if (kind == kMemberBeam) {
        // A shear force the results do not hold is read as 0 and drawn on the axis.
        for (int c = 0; c < kMemberComponents; ++c)
            if (o[std::size_t(c)] != 0)
                components.push_back(c);
    }
    return components;
}

void AxisLineCurves::update(const PostModel &m, int kind, const AxisOptions &o, SegmentWork &work)
{
    m_kind = kind;
    m_members = kind != 0 ? memberResults(m, kind) : std::nullopt;
    m_components = drawnComponents(kind, o);
    m_lines = m_members ? memberLines(m, kind, work) : std::vector<AxisChain>{};
    // Only 0 asks for a scale: a negative one is the user's, drawing the curves on the other side.
    if (m_scale == 0 && m_members) {
        double largest = 0;
        for (int c : scaledComponents(kind, m_components))
            largest = std::max(largest, largestMember(*m_members, c));
        m_scale = largest > 0 ? float(largest) : 1.0f;
    }
}

std::vector<ComponentCurves> AxisLineCurves::curves(const PostModel &m, double viewScale, int side,
                                                    const SegmentWork &work) const
{
    std::vector<ComponentCurves> all;
    if (!m_members || !(viewScale > 0) || m_scale == 0 || !std::isfinite(m_scale))
        return all;
    const double offset = side * double(kReferenceLength) / (viewScale * m_scale);
    for (int c : m_components) {
        const int pen = m_kind == kMemberContact && m_components.size() == 1 ? 0 : c;
        all.push_back({c, pen, memberCurves(m, m_kind, m_lines, *m_members, c, offset, &work)});
    }
    return all;
}

} // namespace kx::post
