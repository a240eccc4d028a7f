/*
 * Answers from the controller's state which value the running command takes next, testing the
 * special cases first and falling back to a point.
 */
#include "pre/geometry_editor/numeric_input.h"

#include "pre/geometry_editor/draw_controller.h"
#include "pre/geometry_editor/tools/range_transform_tool.h"

namespace kx::pre::draw {

NumericInput numericInputFor(const DrawController &c)
{
    if (c.command() == cmd::None)
        return NumericInput::Nothing;
    if (c.asksForRadius())
        return NumericInput::Radius;
    // A null or different tool makes the cast null and falls through to Point.
    if (const auto *t = dynamic_cast<const RangeTransformTool *>(c.rangeTool())) {
        if (t->awaitsTarget())
            return NumericInput::Target;
        if (t->awaitsAngle())
            return NumericInput::RotationAngle;
        if (t->command() == cmd::MirrorCopy && t->step() == 0)
            return NumericInput::MirrorAxis;
    }
    return NumericInput::Point;
}

} // namespace kx::pre::draw
