#pragma once
// Rules of the result windows that need no window: stored option strings, where a displaced
// node and a principal cross go on the screen, the band colours of the colour map and the
// element selection of the conditions window.

#include "post/core/post_model.h"
#include "post/core/view_geometry.h"
#include "post/resources/post_string_ids.h"
#include "post/views/colour_schemes.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace kx::post {

// The first of the seven component texts (x, y, xy, z, major, minor, equivalent) of the model's
// result mode and problem: plane or axisymmetric, stress or strain.
poststr::Id firstComponentText(ResultMode mode, bool axisymmetric);
poststr::Id firstComponentText(const PostModel &m);

// "HenkeiWindowOption": conditions and undeformed mesh, "%d,%d", default "1,1"; characters 0
// and 2 are read, anything but '0' counting as on.
struct DeformationOptions
{
    bool conditions = true;
    bool undeformedMesh = true;
};
DeformationOptions parseDeformationOptions(const std::string &text);
std::string formatDeformationOptions(const DeformationOptions &o);

// "ConditionWindowOption": conditions, mesh, node, element and material numbers, default
// "1,1,0,0,0"; characters 0, 2, 4, 6 and 8; a digit other than 0 or 1 gives on for the first
// two and off for the numbers.
using ConditionOptions = std::array<bool, 5>;
ConditionOptions parseConditionOptions(const std::string &text);
std::string formatConditionOptions(const ConditionOptions &o);

// Screen position of node n (1-based) displaced by factor c: relative (c = 33 / deformation
// value: a displacement equal to it is drawn 33 pixels long) or as a multiplier of the model
// coordinates. Mapped as every world point of a result window is (rounded, saturated).
struct PixelPoint
{
    int x = 0, y = 0;
};
PixelPoint deformedNodeOnScreen(const PostModel &model, int node, double c, bool relative,
                                const ViewTransform &view);
// The factor of the displaced mesh; 0 (nothing displaced) for a deformation value of 0 in
// relative mode.
double deformationFactor(float deformationValue, bool relative);

// A scale value the user may set over the one the results read give: theirs until one is set,
// the set one until the results are read again. A display setting, never written into the
// result model.
class ScaleReference
{
public:
    float &value(float fromResults);
    void reset() { m_value.reset(); }

private:
    std::optional<float> m_value; // none: not yet taken from the results
};

// The deformation value's two modes: relative (the value is drawn 33 pixels long) or a plain
// multiplier of the model coordinates. Each mode keeps its own value: a switch keeps the current
// value in the old mode's slot and takes the new mode's back. A step read renews the value only
// in relative mode (the step's largest displacement); in multiplier mode the multiplier stays and
// the kept relative value is dropped, so that relative mode comes back with the shown step's
// displacement. A new file goes back to relative mode with nothing kept (the multiplier's slot
// holds 10). The value is a display setting beside the mode, never written into the result model.
class DeformationScaleMode
{
public:
    static constexpr float kInitialMultiplier = 10.0f;

    bool relative() const { return m_relative; }
    // The deformation value: in relative mode the step's largest displacement until one is set,
    // in multiplier mode the multiplier.
    const float &value() const { return m_value; }
    void setValue(float value) { m_value = value; }

    // The dialog's answer: the mode, with the value it keeps for it.
    void choose(bool relative);
    // A step was read (of this file or another) whose largest displacement is `largest`.
    void stepRead(float largest);
    // The first view of a new file: relative mode with nothing kept, the value the step's.
    void newFile();

private:
    float m_value = 0.0f;
    float m_stepLargest = 0.0f;
    bool m_relative = true;
    float m_keptMultiplier = kInitialMultiplier;
    float m_keptRelative = 0.0f;
};

// The two bars of a principal cross at a Gauss point, as half lengths in pixels (x to the
// right, y upwards) for k pixels per unit value: the major value along the principal angle,
// the minor one across it.
struct PrincipalBar
{
    int halfX = 0, halfY = 0;
    double value = 0;
};
std::array<PrincipalBar, 2> principalCross(const Record &gauss, double k, ResultMode mode);
// The reference value of the crosses when none is set: the largest magnitude of the two
// principal components' ranges.
float principalReference(const RangeBlock &range);

// Colour of band k of n (s[trunc(k 20 / n)], or from the other end when reversed).
std::vector<Rgb> bandColours(const SchemeColours &scheme, int n, bool reversed);
// The colour map runs from the other end for component 6 in stress mode and components 2 and
// 6 in strain mode, except in the grey scheme.
bool bandOrderReversed(int component, ResultMode mode, int schemeIndex);

// The conditions window's element selection, kept in the model-wide element flags.
class RegionSelection
{
public:
    enum Mode { None = 0, ByMaterial = 1, ByRegion = 2 };
    // Elements first..last of region r (1-based, the sign of the first one dropped), clamped to
    // the continuum elements; empty when the region has none.
    static std::pair<int, int> elementRange(const PostModel &model, int r);

    // Selection begins with every element off.
    static void Begin(const PostModel &model, std::vector<std::uint8_t> &flags);
    // A click on region r: its elements (mode ByRegion) or those of every region of its material
    // (ByMaterial) flip. Returns the regions that changed.
    static std::vector<int> toggle(const PostModel &model, std::vector<std::uint8_t> &flags,
                                   int region, Mode mode);
    static void selectAll(const PostModel &model, std::vector<std::uint8_t> &flags);
    // Whether region r shows as selected (its first element's flag).
    static bool isSelected(const PostModel &model, const std::vector<std::uint8_t> &flags, int r);
    // Gauss-point flags (four per element) from the element flags.
    static void gaussFlagsFromElements(const PostModel &model,
                                       const std::vector<std::uint8_t> &elementFlags,
                                       std::vector<std::uint8_t> &gaussFlags);
};

} // namespace kx::post
