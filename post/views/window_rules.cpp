/*
 * Works out, from plain values and the model alone, what the result windows store, draw and
 * select. Option strings carry one digit at each even position, so what the formatters write the
 * parsers read back. DeformationScaleMode holds the value and mode that deformationFactor takes,
 * and the factor must go to deformedNodeOnScreen with the same mode. The selection functions keep
 * no state: they work on flag vectors the caller owns, where element number e has index e - 1.
 */
#include "post/views/window_rules.h"

#include "post/core/derived_values.h"
#include "post/resources/post_string_ids.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kx::post {

poststr::Id firstComponentText(ResultMode mode, bool axisymmetric)
{
    if (mode == ResultMode::Strain)
        return axisymmetric ? poststr::ComponentEpsilonR : poststr::ComponentEpsilonX;
    return axisymmetric ? poststr::ComponentSigmaR : poststr::ComponentSigmaX;
}

poststr::Id firstComponentText(const PostModel &m)
{
    // The sign of the type plays no part: 3 and -3 are both axisymmetric, 2 is plane.
    return firstComponentText(m.mode, std::abs(m.analysisType) >= 3);
}

DeformationOptions parseDeformationOptions(const std::string &text)
{
    // Characters are read by position, not split at the comma, and one beyond the end counts as
    // on: "0" gives conditions off and the mesh on.
    auto on = [&](std::size_t i) { return i >= text.size() || text[i] != '0'; };
    return {on(0), on(2)};
}

std::string formatDeformationOptions(const DeformationOptions &o)
{
    // Starting from a std::string makes each + an append; a char plus a literal would be pointer
    // arithmetic.
    return std::string(1, o.conditions ? '1' : '0') + "," + (o.undeformedMesh ? '1' : '0');
}

ConditionOptions parseConditionOptions(const std::string &text)
{
    ConditionOptions o{true, true, false, false, false};
    for (std::size_t k = 0; k < o.size(); ++k) {
        const std::size_t i = 2 * k;
        // Only an exact 0 or 1 replaces the default, so "1,2,3,1,9" becomes on, on, off, on, off,
        // and a short string keeps the defaults for the rest.
        if (i < text.size() && (text[i] == '0' || text[i] == '1'))
            o[k] = text[i] == '1';
    }
    return o;
}

std::string formatConditionOptions(const ConditionOptions &o)
{
    std::string s;
    for (std::size_t k = 0; k < o.size(); ++k) {
        if (k)
            s += ',';
        s += o[k] ? '1' : '0';
    }
    return s;
}

double deformationFactor(float deformationValue, bool relative)
{
    if (!relative)
        return deformationValue;
    return deformationValue != 0 ? kReferenceLength / deformationValue : 0.0;
}

void DeformationScaleMode::choose(bool relative)
{
    // Without this return, choosing the current mode again would swap in the other mode's value.
    if (relative == m_relative)
        return;
    if (m_relative) {
        m_keptRelative = m_value;
        m_value = m_keptMultiplier;
    } else {
        m_keptMultiplier = m_value;
        m_value = m_keptRelative;
    }
    m_relative = relative;
}

void DeformationScaleMode::stepRead(float largest)
{
    // Remembered in both modes, because newFile() starts from it whatever the mode was.
    m_stepLargest = largest;
    // A multiplier is no displacement: it stays, and relative mode takes this step's value.
    if (m_relative)
        m_value = largest;
    else
        m_keptRelative = largest;
}

void DeformationScaleMode::newFile()
{
    // The reset below clears the step's value too, so it is saved first. stepRead() must already
    // have run for the new file, or the previous step's displacement is taken.
    const float largest = m_stepLargest;
    *this = DeformationScaleMode{};
    m_stepLargest = m_value = largest;
}

float &ScaleReference::value(float fromResults)
{
    // Taken from the results only once: later arguments are ignored until reset(). The reference
    // returned is to the stored value, so what a caller writes through it stays.
    if (!m_value)
        m_value = fromResults;
    return *m_value;
}

PixelPoint deformedNodeOnScreen(const PostModel &m, int n, double c, bool relative,
                                const ViewTransform &v)
{
    // Node n must exist, as the index is not checked here. Displacements lie in pairs, x at 2i and
    // y at 2i + 1.
    const auto i = std::size_t(n - 1);
    // Relative mode's factor is in pixels per displacement unit: in world units it is divided
    // by the scale. The displaced point then lands where any world point of the window does.
    const double k = relative ? c / (v.scale > 0.0f ? double(v.scale) : 1.0) : c;
    const view::WorldPoint w{m.x[i] + k * m.disp[2 * i], m.y[i] + k * m.disp[2 * i + 1]};
    const view::ScreenPoint p = view::toScreen(v, w, view::PixelRule::Double);
    return {p.x, p.y};
}

std::array<PrincipalBar, 2> principalCross(const Record &p, double k, ResultMode mode)
{
    // The direction rule of the derived values: equal normal values and strain mode's tensor
    // shear included.
    const double theta =
        PrincipalAngle(float(p[2]), float(p[3]), float(p[4]), mode) * std::numbers::pi / 180.0;
    // Half the length is projected on each axis and truncated towards zero: a value of 10 at 45
    // degrees with k = 2 gives 7 and 7. A negative value turns the bar by 180 degrees, which
    // leaves it on the same line; value keeps the sign.
    auto bar = [&](double angle, double value) {
        return PrincipalBar{int(std::cos(angle) * value * k * 0.5),
                            int(std::sin(angle) * value * k * 0.5), value};
    };
    return {bar(theta, p[6]), bar(theta + std::numbers::pi / 2, p[7])};
}

float principalReference(const RangeBlock &r)
{
    // The minima count as well, since a negative one may be the largest in size: ranges of -1 to 3
    // and -7 to 0.5 give 7.
    return std::max(
        {std::fabs(r.max[6]), std::fabs(r.min[6]), std::fabs(r.max[7]), std::fabs(r.min[7])});
}

std::vector<Rgb> bandColours(const SchemeColours &scheme, int n, bool reversed)
{
    std::vector<Rgb> out;
    for (int k = 0; k < n; ++k) {
        // Integer division spreads the bands over the scheme: with n = 7, band 1 takes entry 20 /
        // 7 = 2 and band 6 entry 17, or 17 and 2 when reversed.
        const int i = std::min(kSchemeColours - 1, k * kSchemeColours / n);
        out.push_back(scheme[std::size_t(reversed ? kSchemeColours - 1 - i : i)]);
    }
    return out;
}

bool bandOrderReversed(int component, ResultMode mode, int schemeIndex)
{
    if (schemeIndex == GreySchemeIndex)
        return false;
    if (mode == ResultMode::Stress)
        return component == 6;
    return component == 2 || component == 6;
}

std::pair<int, int> RegionSelection::elementRange(const PostModel &m, int r)
{
    const Region &g = m.regions[std::size_t(r)];
    // Element numbers come from the file: keep them to the elements that exist.
    const int first = std::max(1, std::abs(int(g.firstElement)));
    // Elements 5 to 90 in a model of 6 become 5 to 6. A first above the last means an empty range,
    // so callers compare the two before indexing.
    const int last = std::min(int(g.lastElement), m.continuumCount);
    return {first, last};
}

void RegionSelection::Begin(const PostModel &, std::vector<std::uint8_t> &flags)
{
    std::fill(flags.begin(), flags.end(), 0);
}

std::vector<int> RegionSelection::toggle(const PostModel &m, std::vector<std::uint8_t> &flags,
                                         int region, Mode mode)
{
    std::vector<int> changed;
    if (region < 0 || region >= int(m.regions.size()) || mode == None)
        return changed;
    for (int r = 0; r < int(m.regions.size()); ++r) {
        // Each region flips from its own state: with region 0 on and region 2 of the same material
        // off, a click by material leaves 0 off and 2 on.
        const bool hit = mode == ByRegion ? r == region
                                          : m.regions[std::size_t(r)].material ==
                                                m.regions[std::size_t(region)].material;
        if (!hit)
            continue;
        const auto [first, last] = elementRange(m, r);
        for (int e = first; e <= last && e <= int(flags.size()); ++e)
            flags[std::size_t(e - 1)] = flags[std::size_t(e - 1)] ? 0 : 1;
        // A region that was hit is reported even if its element range is empty.
        changed.push_back(r);
    }
    return changed;
}

void RegionSelection::selectAll(const PostModel &m, std::vector<std::uint8_t> &flags)
{
    std::fill(flags.begin(), flags.begin() + std::min<long>(long(flags.size()), m.continuumCount),
              1);
}

bool RegionSelection::isSelected(const PostModel &m, const std::vector<std::uint8_t> &flags, int r)
{
    const auto [first, last] = elementRange(m, r);
    // The bounds are tested before the flag is read, so an empty region counts as not selected.
    return first <= last && first <= int(flags.size()) && flags[std::size_t(first - 1)] != 0;
}

void RegionSelection::gaussFlagsFromElements(const PostModel &m,
                                             const std::vector<std::uint8_t> &elementFlags,
                                             std::vector<std::uint8_t> &gaussFlags)
{
    std::fill(gaussFlags.begin(), gaussFlags.end(), 0);
    for (int e = 0; e < m.continuumCount && e < int(elementFlags.size()); ++e) {
        if (!elementFlags[std::size_t(e)])
            continue;
        const int type = std::abs(int(m.elements[std::size_t(e)].type));
        // Types other than 1 and 2 set no Gauss flags.
        const int points = type == 1 ? 4 : type == 2 ? 3 : 0;
        // The stride is four slots whatever the type: a type 2 element at index 1 sets slots 4 to
        // 6 and leaves 7 off.
        for (int j = 0; j < points && 4 * e + j < int(gaussFlags.size()); ++j)
            gaussFlags[std::size_t(4 * e + j)] = 1;
    }
}

} // namespace kx::post
