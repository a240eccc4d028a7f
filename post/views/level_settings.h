#pragma once
// The component settings of the contour and colour map windows: per component the value range
// and the number of levels (contour lines) or bands, the current component and whether the
// range follows the data. Checked as the level dialog enters them; every run starts from the
// defaults.

#include "post/core/post_model.h"
#include "post/core/post_settings.h"

#include <array>
#include <cfloat>
#include <string>
#include <string_view>

namespace kx::post {

inline constexpr int kLevelComponents = 7; // the window components 0-6
inline constexpr float kUnsetLevel = FLT_MAX;

enum class LevelKind { Contour, ColourMap };

struct LevelLimits
{
    int minCount, maxCount;
};
// Contour: 1 to 15 lines; colour map: 2 to 20 bands.
LevelLimits limitsOf(LevelKind kind);

struct ComponentSettings
{
    std::array<float, kLevelComponents> minimum{}, maximum{}, countAsFloat{}, step{};
    std::array<int, kLevelComponents> count{};
    int current = 0;
    bool automaticRange = true;

    // Minimum, maximum and step unset; 15 levels (contour) or 20 bands (colour map).
    static ComponentSettings defaults(LevelKind kind);
};

enum class LevelCheck {
    Ok,
    LevelCountOutOfRange,   // "分割数が多すぎます", too few as well
    MinimumNotBelowMaximum, // "最小値が最大値より大きいです"
    NotANumber,             // a field holds more than one number ("12abc")
};
LevelCheck checkLevels(double minimum, double maximum, int count, LevelKind kind);
// The message for a refused entry (empty for Ok).
std::string levelCheckMessage(LevelCheck check);

// What the level dialog enters for one component: checked first, the block changed only when
// the check passes. The step is recomputed unless there is a single level.
LevelCheck applyLevels(ComponentSettings &s, int component, double minimum, double maximum,
                       int count, bool fixRange, LevelKind kind);
// The same from the dialog's fields as typed: each must hold one number and nothing else.
LevelCheck applyLevelTexts(ComponentSettings &s, int component, std::string_view minimum,
                           std::string_view maximum, std::string_view count, bool fixRange,
                           LevelKind kind);

// The range shown for `component` when the dialog switches to it: the data range unless the
// range is fixed and the component has a stored one.
std::pair<float, float> displayedRange(const ComponentSettings &s, int component,
                                       const RangeBlock &range);

// The window's range update before it draws: the current component's minimum and maximum
// from the data when the range is automatic, or, with the range fixed, after a new file or
// while no step is set; the step follows unless there is one level.
void updateRangeFromData(ComponentSettings &s, const RangeBlock &range, bool newFile);

// A component whose data spread by less than this fraction of the largest value of its family
// (every stress, or every strain, of the step) is constant: levels over the data's range would
// only trace round-off. Shown over that range it is drawn as one level at the middle of its
// data; a range the user typed, however narrow, is drawn as it is.
inline constexpr double kConstantFraction = 1e-4;
// The largest absolute value of the window components 0-6 in `range`.
double familyLargest(const RangeBlock &range);
// Whether window component `component` (0-6) is constant in the data of `range`, and its value.
bool isConstantComponent(const RangeBlock &range, int component);
double constantComponentValue(const RangeBlock &range, int component);
// Whether the current component of `s` is shown as constant: constant in its data, and the range
// shown the data's own.
bool showsConstantLevel(const ComponentSettings &s, const RangeBlock &range);

} // namespace kx::post
