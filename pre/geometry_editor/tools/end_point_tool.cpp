#include "pre/geometry_editor/tools/end_point_tool.h"
#include "pre/resources/pre_string_ids.h"

namespace kx::pre::draw {

ToolOutcome EndPointTool::acceptPoint(model::ModelData &model, const DrawEnv &env,
                                      const PointInput &p)
{
    TakenPoint taken{p.world, p.device, false};
    SnapRecord rec;
    Refusal refusal;
    if (SnapOrAddKeyPoint(model, env, taken, rec, true, false, true, &refusal) == Take::Refused)
        return ToolOutcome::refused(refusal);
    m_anchor = p.world;
    // A key point taken as it was counts as a change of the geometry too.
    model.noteChange(model::ChangeKind::Geometry);
    ToolOutcome out{ToolOutcome::Result::Taken, {}, {}};
    if (taken.moveCursor)
        out.cursorTo = taken.device;
    return out;
}

} // namespace kx::pre::draw
