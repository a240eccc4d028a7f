#include "post/views/arrow_settings.h"

#include "library/settings/typed_setting.h"
#include "post/views/post_settings.h"

#include <cmath>
#include <numbers>

namespace kx::post {
namespace {

class ArrowSettingsGroup : public SettingsGroup
{
public:
    ArrowSettingsGroup() : SettingsGroup(RegRoot::CurrentUser, PostProcessorKey) {}
    IntSetting Angle{this, "Yajirushi\\Angle", kDefaultArrowAngle, 0, kMaxArrowAngle};
    IntSetting Thickness{this, "Yajirushi\\Thickness", kDefaultArrowLength, 0, kMaxArrowLength};
    BoolSetting FixedHead{this, "Yajirushi\\FixedHead", false};
    BoolSetting FillHead{this, "Yajirushi\\FillHead", false};
};

} // namespace

ArrowHeadSettings readArrowHead()
{
    const ArrowSettingsGroup g;
    return {g.Angle.value(), g.Thickness.value(), g.FixedHead.value(), g.FillHead.value()};
}

long writeArrowHead(const ArrowHeadSettings &s)
{
    const ArrowSettingsGroup g;
    long rc = g.Angle.setValue(s.angle);
    if (rc == 0)
        rc = g.Thickness.setValue(s.length);
    if (rc == 0)
        rc = g.FixedHead.setValue(s.fixedHead);
    if (rc == 0)
        rc = g.FillHead.setValue(s.fillHead);
    return rc;
}

ArrowHead arrowHeadAt(WorldPoint tail, WorldPoint tip, double headLength, int angleDegrees)
{
    const double back = std::atan2(tail.y - tip.y, tail.x - tip.x);
    const double half = angleDegrees * std::numbers::pi / 360.0;
    return {
        {tip.x + headLength * std::cos(back + half), tip.y + headLength * std::sin(back + half)},
        {tip.x + headLength * std::cos(back - half), tip.y + headLength * std::sin(back - half)}};
}

ArrowSample arrowSampleGeometry(int w, int h, int angleDegrees, int lengthPercent)
{
    ArrowSample s;
    s.tail = {5.0, h - 5.0};
    s.tip = {w - 5.0, 5.0};
    s.head = arrowHeadAt(s.tail, s.tip, (w / 2.0) * lengthPercent / 100.0, angleDegrees);
    s.shaftEnd = {(s.head.left.x + s.head.right.x) / 2, (s.head.left.y + s.head.right.y) / 2};
    return s;
}

} // namespace kx::post
