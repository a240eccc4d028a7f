/*
 * Snaps a sequence's first point against a read-only model and hands back the snap record, the
 * anchor and any cursor move.
 */
#include "pre/geometry_editor/tools/tool.h"

namespace kx::pre::draw {

ToolOutcome Tool::takeStart(const model::ModelData &model, const DrawEnv &env, const PointInput &p,
                            SnapRecord &rec, model::FPoint &anchor)
{
    TakenPoint taken{p.world, p.device, false};
    rec.clear();
    SnapClickPoint(model, env, taken, rec, true, false);
    // Read only after snapping, which may have shifted the point from p.world.
    anchor = taken.world;
    ToolOutcome out{ToolOutcome::Result::Taken, {}, {}};
    if (taken.moveCursor)
        out.cursorTo = taken.device;
    return out;
}

} // namespace kx::pre::draw
