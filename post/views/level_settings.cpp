/*
 * Checks and stores the value range and level count of each window component, and decides which
 * range is shown. Typed entries run from applyLevelTexts through applyLevels to checkLevels, and
 * the settings change only once all of these pass. updateRangeFromData copies the data's range
 * into the current component, and showsConstantLevel relies on that copy being exact. Window
 * component c sits at index c + 2 of a RangeBlock, while the settings arrays are indexed by c
 * itself.
 */
#include "post/views/level_settings.h"

#include "library/resources/library_string_ids.h"
#include "library/strings/string_table.h"
#include "platform/text/number_text.h"
#include "post/resources/post_string_ids.h"

#include <algorithm>
#include <cmath>

namespace kx::post {

LevelLimits limitsOf(LevelKind kind)
{
    return kind == LevelKind::Contour ? LevelLimits{1, 15} : LevelLimits{2, 20};
}

ComponentSettings ComponentSettings::defaults(LevelKind kind)
{
    ComponentSettings s;
    const int n = limitsOf(kind).maxCount;
    // kUnsetLevel marks a component nothing was stored for; displayedRange tests the minimum for
    // it and updateRangeFromData the step.
    s.minimum.fill(kUnsetLevel);
    s.maximum.fill(kUnsetLevel);
    s.step.fill(kUnsetLevel);
    s.countAsFloat.fill(float(n));
    s.count.fill(n);
    return s;
}

LevelCheck checkLevels(double minimum, double maximum, int count, LevelKind kind)
{
    // Written so that a NaN fails too.
    if (!(maximum > minimum) || !std::isfinite(minimum) || !std::isfinite(maximum))
        return LevelCheck::MinimumNotBelowMaximum;
    // The range is tested before the count, so an entry wrong in both reports the range.
    const LevelLimits l = limitsOf(kind);
    if (count > l.maxCount || count < l.minCount)
        return LevelCheck::LevelCountOutOfRange;
    return LevelCheck::Ok;
}

std::string levelCheckMessage(LevelCheck check)
{
    switch (check) {
    case LevelCheck::Ok:
        return {};
    case LevelCheck::LevelCountOutOfRange:
        return kx::text(poststr::TooManyDivisions);
    case LevelCheck::MinimumNotBelowMaximum:
        return kx::text(poststr::MinimumAboveMaximum);
    case LevelCheck::NotANumber:
        return kx::text(libstr::EnterNumber);
    }
    return {};
}

LevelCheck applyLevels(ComponentSettings &s, int component, double minimum, double maximum,
                       int count, bool fixRange, LevelKind kind)
{
    // Turned away before the component can index the arrays.
    if (component < 0 || component >= kLevelComponents)
        return LevelCheck::MinimumNotBelowMaximum;
    const LevelCheck check = checkLevels(minimum, maximum, count, kind);
    if (check != LevelCheck::Ok)
        return check;
    const auto c = std::size_t(component);
    s.current = component;
    s.minimum[c] = float(minimum);
    s.maximum[c] = float(maximum);
    s.count[c] = count;
    s.countAsFloat[c] = float(count);
    // n levels span n - 1 steps: 0 to 8 with 5 levels gives 2. A single level would divide by
    // zero, so the earlier step stays.
    if (count > 1)
        s.step[c] = float((maximum - minimum) / (count - 1));
    s.automaticRange = !fixRange;
    return LevelCheck::Ok;
}

LevelCheck applyLevelTexts(ComponentSettings &s, int component, std::string_view minimum,
                           std::string_view maximum, std::string_view count, bool fixRange,
                           LevelKind kind)
{
    double lo = 0.0, hi = 0.0;
    int32_t n = 0;
    // All three texts must parse before anything is applied, so a bad field leaves the settings as
    // they were.
    if (!platform::parseWholeDouble(minimum, lo) || !platform::parseWholeDouble(maximum, hi) ||
        !platform::parseWholeInt(count, n))
        return LevelCheck::NotANumber;
    return applyLevels(s, component, lo, hi, n, fixRange, kind);
}

std::pair<float, float> displayedRange(const ComponentSettings &s, int component,
                                       const RangeBlock &range)
{
    const auto c = std::size_t(component);
    if (s.automaticRange || s.minimum[c] == kUnsetLevel)
        return {range.min[c + 2], range.max[c + 2]};
    return {s.minimum[c], s.maximum[c]};
}

void updateRangeFromData(ComponentSettings &s, const RangeBlock &range, bool newFile)
{
    const auto c = std::size_t(s.current);
    // A new file overrides a fixed range once: automaticRange is not touched, so the range taken
    // here then holds as the fixed one.
    if (!(s.automaticRange || newFile || s.step[c] == kUnsetLevel))
        return;
    s.minimum[c] = range.min[c + 2];
    s.maximum[c] = range.max[c + 2];
    // For data from -10 to 30 and 5 levels the step is 40 / 4 = 10.
    if (s.count[c] != 1)
        s.step[c] = (s.maximum[c] - s.minimum[c]) / float(s.count[c] - 1);
}

double familyLargest(const RangeBlock &range)
{
    // Stays 0 when no component has values.
    double largest = 0;
    for (std::size_t c = 2; c < 2 + kLevelComponents; ++c) {
        // A component without values keeps the range's start values (minimum above maximum).
        if (!(range.min[c] <= range.max[c]) || !std::isfinite(range.min[c]) ||
            !std::isfinite(range.max[c]))
            continue;
        largest =
            std::max({largest, std::fabs(double(range.min[c])), std::fabs(double(range.max[c]))});
    }
    return largest;
}

bool isConstantComponent(const RangeBlock &range, int component)
{
    const auto c = std::size_t(component + 2);
    // A spread of 1.6e-6 beside a largest value of 100 is within 0.01 and so constant; -100 to -99
    // is not. The comparison includes equality so that an all-zero family, 0 against 0, counts as
    // constant.
    return std::fabs(double(range.max[c]) - double(range.min[c])) <=
           kConstantFraction * familyLargest(range);
}

bool showsConstantLevel(const ComponentSettings &s, const RangeBlock &range)
{
    const auto c = std::size_t(s.current);
    // Exact float comparison works because updateRangeFromData copies the data's limits unchanged.
    return s.minimum[c] == range.min[c + 2] && s.maximum[c] == range.max[c + 2] &&
           isConstantComponent(range, s.current);
}

double constantComponentValue(const RangeBlock &range, int component)
{
    const auto c = std::size_t(component + 2);
    // Widened before adding, so that two large floats cannot overflow the sum.
    return (double(range.min[c]) + double(range.max[c])) / 2;
}

} // namespace kx::post
