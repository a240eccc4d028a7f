/*
 * Turns clicks into changes of the selected range through a step counter, m_step. A first click,
 * skipped where the constructor starts at step 1, fixes m_reference; the last one changes the
 * model in acceptPoint() and sets m_finished. Between the two, preview() and readouts() work out
 * the same displacement, angle or reflection from the cursor and leave the model alone. The mirror
 * copy takes one click and goes on through setMirrorAxis() to step 2, then commitMirror().
 */
#include "pre/geometry_editor/tools/range_transform_tool.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "library/strings/string_table.h"
#include "model/geometry/angles.h"
#include "model/geometry/segment_geometry.h"
#include "pre/core/geometry_ops/edit_ops.h"
#include "pre/geometry_editor/draw_figures.h"
#include "pre/geometry_editor/intersections.h"
#include "pre/geometry_editor/range_ops.h"
#include "pre/geometry_editor/tools/range_tool.h"
#include "pre/resources/pre_string_ids.h"

namespace kx::pre::draw {

namespace {

// The rotation's readout turns radians into degrees with pi to six places.
constexpr double kReadoutDegreesPerRadian = 180.0 / 3.141593;
// The cursor is put this far to the right of a rotation's centre, so the turn starts at 0.
constexpr int kRotationHandle = 100;
// The length (pixels) of the arm the turn is shown from.
constexpr int kRotationArm = 20;

} // namespace

RangeTransformTool::RangeTransformTool(int command, Selection &selection,
                                       const model::ModelData &model, int referenceMode)
    : m_command(command), m_sel(&selection)
{
    if ((command == cmd::MoveRange || command == cmd::CopyRange) &&
        referenceMode == mode::RangeDefaultReference) {
        // Taken once here: the reference stays where it is if the selection changes later.
        m_reference = rangeReference(model, selection);
        // With the reference known, the first click is already the target. m_firstStep records
        // that, so back() ends the command instead of falling to a step 0 it never had.
        m_step = m_firstStep = 1;
    }
}

RangeTransformTool::RangeTransformTool(ClipGeometry clip, Selection &selection)
    : m_command(cmd::Paste), m_sel(&selection), m_step(1), m_firstStep(1), m_clip(std::move(clip)),
      m_clipDrawing(std::make_unique<model::ModelData>())
{
    // Points closer than this are one, as the clip's segments share their ends.
    constexpr double kSamePlace = 1e-4;
    // Reads m_clip, as `clip` has been moved from. Laid out at the origin, the drawing needs no
    // offset of its own: in preview() the cursor's world position is itself the displacement.
    pasteGeometry(*m_clipDrawing, m_clip, 0.0f, 0.0f, kSamePlace);
    // Merging points can leave the drawing with fewer key points than the clip lists; the smaller
    // count keeps the indices inside its table.
    const int points = std::min<int>(int(m_clip.points.size()), m_clipDrawing->keyPointCount);
    for (int k = 0; k < points; ++k)
        m_clipAll.keyPoints.push_back(static_cast<int16_t>(k));
    for (int j = 0; j < m_clipDrawing->segmentCount; ++j)
        m_clipAll.segments.push_back(static_cast<int16_t>(j));
}

model::FPoint RangeTransformTool::cursorWorld(const DrawEnv &env) const
{
    return model::deviceToWorld(env.view, m_cursor);
}

double RangeTransformTool::rotationAngle(model::FPoint world) const
{
    const float dx = world.x - m_reference.x, dy = world.y - m_reference.y;
    // A point on the centre has no direction, so it counts as no turn. Otherwise, with the centre
    // at (100, 100), a cursor at (100, 200) gives (0, 100), a quarter turn.
    if (dx == 0.0f && dy == 0.0f)
        return 0.0;
    return model::NormalizeAngle(model::VectorAngle(dx, dy));
}

ToolOutcome RangeTransformTool::acceptPoint(model::ModelData &model, const DrawEnv &env,
                                            const PointInput &p)
{
    const ToolOutcome taken{ToolOutcome::Result::Taken, {}, {}};
    // Ends the command on success only: after a refusal m_step and m_finished keep their values,
    // so another point can be tried.
    auto done = [&](const Outcome &o) {
        if (!o.ok())
            return ToolOutcome::refused(o.refusal);
        m_finished = true;
        m_step = 0;
        return taken;
    };
    switch (m_command) {
    case cmd::MoveRange:
    case cmd::CopyRange: {
        if (m_step == 0) {
            SnapRecord rec;
            ToolOutcome out = takeStart(model, env, p, rec, m_reference);
            m_step = 1;
            // Until the pointer moves again, preview() shows just the marker and readouts()
            // nothing, rather than a displacement from an old cursor position.
            m_moved = false;
            return out;
        }
        const float dx = p.world.x - m_reference.x, dy = p.world.y - m_reference.y;
        // As a drop of a dragged range: a move also sets the straight segments' middles again.
        const RangeRelease r = dropSelection(model, *m_sel, m_command == cmd::CopyRange, dx, dy);
        // Moved and Copied both count as done; a refusal alone is passed on, with its reason.
        return done(r.result == RangeRelease::Result::Refused ? Outcome::Refused(r.refusal)
                                                              : Outcome::Done());
    }
    case cmd::RotateRange: {
        if (m_step == 0) {
            SnapRecord rec;
            takeStart(model, env, p, rec, m_reference);
            m_step = 1;
            m_moved = false;
            const model::DevicePoint c = model::worldToDevice(env.view, m_reference);
            ToolOutcome out = taken;
            // Level with the centre, so the direction is 0: a centre at device (100, 300) puts the
            // cursor at (200, 300). m_cursor is set as well, because preview() must agree before
            // any mouse move arrives.
            out.cursorTo = model::DevicePoint{c.x + kRotationHandle, c.y};
            m_cursor = *out.cursorTo;
            return out;
        }
        const double angle =
            m_typedAngle ? model::NormalizeAngle(*m_typedAngle) : rotationAngle(p.world);
        // A typed angle serves one point, even if the rotation is then refused; the next point
        // turns by its own direction again.
        m_typedAngle.reset();
        // No turn, as from a click on the centre itself, finishes the command without touching the
        // model.
        if (angle == 0.0)
            return done(Outcome::Done());
        return done(rotateSelection(model, *m_sel, m_reference.x, m_reference.y, float(angle)));
    }
    case cmd::Paste:
        // The tolerance for joining points follows the view's scale here, unlike the fixed one
        // used for the preview's drawing.
        return done(
            pasteGeometry(model, m_clip, p.world.x, p.world.y, pasteTolerance(env.view.scale)));
    case cmd::MirrorCopy: {
        // While the axis question is open further points are ignored, so the reference cannot
        // shift under it.
        if (m_step != 0)
            return ToolOutcome::ignored();
        SnapRecord rec;
        ToolOutcome out = takeStart(model, env, p, rec, m_reference);
        m_step = 1;
        return out;
    }
    default:
        return ToolOutcome::ignored();
    }
}

int RangeTransformTool::setMirrorAxis(const model::ModelData &model, bool vertical)
{
    m_vertical = vertical;
    const float c = vertical ? m_reference.x : m_reference.y;
    // For a line from x = 100 to 200, a vertical axis at 150 gives 0 and returns to step 0 for a
    // new click; one at 250 gives 1 and goes on to step 2.
    const int side = canMirrorAbout(model, *m_sel, vertical, c);
    m_step = side == 0 ? 0 : 2;
    m_axisShown = side != 0;
    return side;
}

Outcome RangeTransformTool::commitMirror(model::ModelData &model, const DrawEnv &env)
{
    if (m_command != cmd::MirrorCopy || m_step != 2)
        return Outcome::Done();
    const float c = m_vertical ? m_reference.x : m_reference.y;
    const Outcome o = mirrorCopy(model, *m_sel, m_vertical, c, env);
    // Ends the command even when mirrorCopy() refuses, unlike a refused point in acceptPoint();
    // the caller learns of it from the returned outcome.
    m_finished = true;
    m_step = 0;
    m_axisShown = false;
    return o;
}

void RangeTransformTool::back()
{
    // A move with the default reference starts at 1, so back from step 1 cancels it; with a
    // clicked reference it starts at 0, and step 1 goes back to choosing that point.
    if (m_step <= m_firstStep) {
        cancel();
        return;
    }
    // The mirror's question is no step of its own: back from it forgets the axis point too.
    m_step = m_command == cmd::MirrorCopy ? 0 : m_step - 1;
    m_axisShown = false;
    m_moved = false;
}

void RangeTransformTool::cancel()
{
    m_step = 0;
    // Step 0 alone would look like a tool waiting for its first click; the flag tells the owner
    // that the command is over.
    m_finished = true;
    m_axisShown = false;
    m_moved = false;
}

Prompt RangeTransformTool::prompt() const
{
    switch (m_command) {
    case cmd::MoveRange:
    case cmd::CopyRange:
        return m_step == 0 ? prestr::ReferencePointPrompt : prestr::TargetPointPrompt;
    case cmd::RotateRange:
        return m_step == 0 ? Prompt(prestr::RotationCentrePrompt)
                           : Prompt::numbered(cmd::RotateRange);
    case cmd::MirrorCopy:
        return m_step == 2 ? prestr::MirrorAxisQuestion : prestr::MirrorAxisPrompt;
    default:
        return Prompt::numbered(m_command);
    }
}

Preview RangeTransformTool::preview(const model::ModelData &model, const DrawEnv &env) const
{
    Preview pv;
    if (m_step == 0 || m_finished)
        return pv;
    const model::FPoint at = cursorWorld(env);
    switch (m_command) {
    case cmd::MoveRange:
    case cmd::CopyRange: {
        const model::DevicePoint r = model::worldToDevice(env.view, m_reference);
        pv.shapes.push_back(
            {PreviewShape::Kind::Marker, r, r, brush::GuidePoint, PreviewShape::Pen::Rubber});
        if (!m_moved)
            break;
        // The same subtraction as in acceptPoint(), so the range is drawn where a click at the
        // cursor would put it.
        const float dx = at.x - m_reference.x, dy = at.y - m_reference.y;
        addMovedSelection(pv, model, env, *m_sel, dx, dy);
        break;
    }
    case cmd::RotateRange: {
        const model::DevicePoint c = model::worldToDevice(env.view, m_reference);
        pv.shapes.push_back(
            {PreviewShape::Kind::Marker, c, c, brush::GuidePoint, PreviewShape::Pen::Rubber});
        pv.shapes.push_back(
            {PreviewShape::Kind::Line, c, m_cursor, brush::KeyPoint, PreviewShape::Pen::Rubber});
        // m_moved is not asked for here: acceptPoint() has put m_cursor on the handle, so the
        // angle is valid, and 0, from the start.
        const float angle = float(rotationAngle(at));
        // The turn shown between a short arm to the right of the centre and the arm to the cursor.
        const model::DevicePoint arm{c.x + kRotationArm, c.y};
        pv.shapes.push_back(
            {PreviewShape::Kind::Line, c, arm, brush::KeyPoint, PreviewShape::Pen::Rubber});
        PreviewShape turn{PreviewShape::Kind::Arc, c, arm, brush::KeyPoint};
        turn.rx = turn.ry = kRotationArm;
        // The sweep is in degrees: pi/2 becomes about 90.
        turn.sweep = angle * 180.0 / model::kPiF;
        pv.shapes.push_back(turn);
        const model::FPoint ce = m_reference;
        addMappedSelection(pv, model, env, *m_sel, [=](model::FPoint p) {
            return RotatePointAbout(p.x, p.y, ce.x, ce.y, angle);
        });
        break;
    }
    case cmd::Paste:
        // The clipboard's geometry with its lower-left corner on the cursor.
        addMovedSelection(pv, *m_clipDrawing, env, m_clipAll, at.x, at.y);
        break;
    case cmd::MirrorCopy: {
        // Set by setMirrorAxis() once the axis is known to clear the range; before that there is
        // no direction to draw.
        if (!m_axisShown)
            break;
        // The axis is drawn across the whole window, as it has no ends; just its fixed coordinate
        // comes from the reference.
        const model::DevicePoint r = model::worldToDevice(env.view, m_reference);
        if (m_vertical)
            pv.shapes.push_back({PreviewShape::Kind::Line, model::DevicePoint{r.x, 0},
                                 model::DevicePoint{r.x, env.view.height}, brush::KeyPoint,
                                 PreviewShape::Pen::Rubber});
        else
            pv.shapes.push_back({PreviewShape::Kind::Line, model::DevicePoint{0, r.y},
                                 model::DevicePoint{env.view.width, r.y}, brush::KeyPoint,
                                 PreviewShape::Pen::Rubber});
        // Reflection takes a coordinate to 2c - p: with c = 250, x = 100 lands at (250 - 100) * 2
        // + 100 = 400. The other coordinate is kept.
        const bool vertical = m_vertical;
        const float c = vertical ? m_reference.x : m_reference.y;
        addMappedSelection(pv, model, env, *m_sel, [=](model::FPoint p) {
            if (vertical)
                p.x = (c - p.x) * 2.0f + p.x;
            else
                p.y = (c - p.y) * 2.0f + p.y;
            return p;
        });
        break;
    }
    default:
        break;
    }
    return pv;
}

std::vector<Readout> RangeTransformTool::readouts(const model::ModelData &,
                                                  const DrawEnv &env) const
{
    std::vector<Readout> out;
    if (m_step == 0 || m_finished || !m_moved)
        return out;
    const model::FPoint at = cursorWorld(env);
    switch (m_command) {
    case cmd::MoveRange:
    case cmd::CopyRange: {
        // The displacement, 5 pixels below the point that is moved.
        const model::DevicePoint a = model::worldToDevice(env.view, m_reference);
        // World y grows upwards and device y downwards: from a reference at device (100, 300), a
        // cursor at (130, 280) reads dx 30, dy 20 at a scale of one unit per pixel.
        out.push_back({formatValues(prestr::MoveReadout, double(at.x) - m_reference.x,
                                    double(at.y) - m_reference.y),
                       {a.x, a.y + 5}});
        break;
    }
    case cmd::RotateRange: {
        // The angle, 5 pixels below the centre of the rotation.
        const model::DevicePoint c = model::worldToDevice(env.view, m_reference);
        out.push_back(
            {formatValues(prestr::RotationReadout, rotationAngle(at) * kReadoutDegreesPerRadian),
             {c.x, c.y + 5}});
        break;
    }
    // Paste and mirror copy have no value to show.
    default:
        break;
    }
    return out;
}

} // namespace kx::pre::draw
