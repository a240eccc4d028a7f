#pragma once
// Command 4004: a circular arc, in one of two input modes.
//
// Two points and a centre (1034): the first two clicks give the chord (nothing is made yet; a
// chord that would join two points already joined is refused with prestr::DuplicateSegment and the
// sequence is dropped), the third chooses the centre on the chord's bisector. The arc then runs
// counter-clockwise from the first point to the second, as the preview showed.
//
// Centre and two ends (1037): the first click is the centre, the second the first end (the
// radius), the third gives the direction of the second end. The mouse's path about the centre
// decides which way the arc runs.
//
// The crossing arc 4009 takes the centre and two ends the same way; its arc is then crossed with
// the range (crossing_tools.h) and the command ends.

#include <string>

#include "pre/core/editor_state.h"
#include "pre/geometry_editor/tools/range_transform_tool.h"

namespace kx::pre::draw {

// The sense an arc of mode 1037 takes after the mouse moved from angle `previous` to `current`
// about the centre, the first end lying at `start` (radians in [0, 2 pi)): crossing the start
// angle clockwise makes it clockwise (-1), counter-clockwise makes it counter-clockwise (1).
int arcDirectionAfterMove(double previous, double current, double start, int direction);
// The angle swept from `start` to `end` in that sense, in (0, 2 pi].
double arcSweep(int direction, double start, double end);
// Whether a chord between these device points is too short to choose an arc over.
bool chordTooShort(model::DevicePoint a, model::DevicePoint b);
// Whether an arc over the chord between two points as SnapClickPoint found them would join key
// points a segment joins already: both existing and joined (or one and the same), both new on one
// segment, or one existing and the other on a segment that ends there.
bool chordJoined(const model::ModelData &model, const SnapRecord &start, const SnapRecord &end);
// The sweep label of the arc previews ("%6.2f°"), the same in every numeric locale.
std::string sweepLabel(double radians);

// The previews of an arc by two points and a centre (mode 1034 of 4004 and 4009), the ends given
// in world and device points. While the chord is drawn: the first end's mark (when key points are
// shown) and, once the mouse moved, the line to the pointer. While the centre is chosen: the marks
// of both ends, the arc about the centre the pointer chooses on the chord's bisector, its two
// radii and its sweep; nothing while the pointer gives no centre.
Preview arcChordPreview(const DrawEnv &env, model::DevicePoint first, model::DevicePoint pointer,
                        bool moved);
Preview arcCentrePreview(const DrawEnv &env, model::FPoint first, model::DevicePoint firstDevice,
                         model::FPoint second, model::DevicePoint secondDevice,
                         model::DevicePoint pointer);

class ArcTool final : public RangeClickTool
{
public:
    // With `range` (not owned, outliving the tool) the tool is the crossing arc 4009.
    explicit ArcTool(int inputMode, Selection *range = nullptr) : m_mode(inputMode), m_range(range)
    {}

    int command() const override { return m_range ? cmd::CrossingArc : cmd::Arc; }
    int step() const override { return m_step; }
    bool keepsPartOnRefusal() const override { return m_range == nullptr; }
    ToolOutcome acceptPoint(model::ModelData &model, const DrawEnv &env,
                            const PointInput &p) override;
    void moveTo(const DrawEnv &env, model::DevicePoint p, bool shift) override;
    void back() override;
    void cancel() override;
    Preview preview(const model::ModelData &model, const DrawEnv &env) const override;
    Prompt prompt() const override;
    // In the centre phase of mode 1034 the pointer stays on the chord's perpendicular bisector
    // (on the arc's centre); after the first end in mode 1037 on the circle (on the arc's end).
    std::optional<model::DevicePoint> heldCursor() const override { return m_held; }

    int direction() const { return m_direction; }
    bool finished() const override { return m_finished; }

private:
    ToolOutcome chordEnd(const model::ModelData &model, const DrawEnv &env, const PointInput &p);
    ToolOutcome centreClick(model::ModelData &model, const DrawEnv &env, const PointInput &p);
    ToolOutcome firstEnd(const model::ModelData &model, const DrawEnv &env, const PointInput &p);
    ToolOutcome secondEnd(model::ModelData &model, const DrawEnv &env, const PointInput &p);
    Preview endsPreview(const DrawEnv &env) const;
    // The centre of the arc through the chord and the pointer (mode 1034), on the device.
    std::optional<model::DevicePoint> centreDevice(const DrawEnv &env) const;

    ToolOutcome crossArc(model::ModelData &model, const DrawEnv &env, model::FPoint second);
    ToolOutcome refuse(Refusal refusal) const;

    int m_mode;
    Selection *m_range; ///< Not owned; null for the plain arc.
    bool m_finished = false;
    int m_step = 0;
    bool m_guidePicked = false; // 1037: a centre and first end were picked
    model::FPoint m_anchor;     // 1034: the first chord end; 1037: the centre
    model::FPoint m_second;     // 1034: the second chord end; 1037: the first end
    model::DevicePoint m_anchorDevice;
    model::DevicePoint m_secondDevice;
    SnapRecord m_startSnap;
    SnapRecord m_endSnap;
    // Mode 1037 after the first end.
    float m_radius = 0.0f;
    double m_startAngle = 0.0;
    double m_previousAngle = 0.0;
    double m_endAngle = 0.0;
    int m_direction = 1;
    std::optional<model::DevicePoint> m_held; // where the last move put the pointer
};

} // namespace kx::pre::draw
