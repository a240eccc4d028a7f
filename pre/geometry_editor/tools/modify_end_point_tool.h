#pragma once
// Command 4012: an end point picked and dropped elsewhere. The straight segments at it follow;
// on an arc the point slides along the arc's circle or ellipse (between two arcs of one curve it
// stops short of their far ends). A point on more than two arcs, or on two arcs of different
// curves, cannot be moved (prestr::PointOnArcs). The drop is refused
// (prestr::CannotMoveOntoExisting) onto another key point or onto a segment that does not end at
// the point, and never leaves a segment of zero length. A typed drop must lie on the arc the point
// slides on (prestr::TypedPointOffArc).
//
// While the point is held the values of the segments at it are shown, as the drawing mode for
// end-point editing chooses: each segment's value as it stands, and the value it takes with the
// point where the pointer would drop it.

#include <vector>

#include "pre/geometry_editor/tools/tool.h"
#include "pre/resources/pre_string_ids.h"

namespace kx::pre::draw {

class ModifyEndPointTool final : public Tool
{
public:
    // `displayMode`: which values show while the point is held (1042 to 1045).
    explicit ModifyEndPointTool(int displayMode = mode::PointEditShowNothing)
        : m_display(displayMode)
    {}

    int command() const override { return cmd::ModifyEndPoint; }
    int step() const override { return m_step; }
    ToolOutcome acceptPoint(model::ModelData &model, const DrawEnv &env,
                            const PointInput &p) override;
    void back() override { cancel(); }
    void cancel() override;
    Preview preview(const model::ModelData &model, const DrawEnv &env) const override;

    int keyPoint() const { return m_step ? m_key : -1; }

    // Moves key point k (0-based) towards `to` as a pick there and a drop at `to` would: on an
    // arc the point lands on the curve. Refused as the pick and the drop are (35 or 6).
    ToolOutcome moveKeyPoint(model::ModelData &model, const DrawEnv &env, int k, model::FPoint to);

    // A typed position for the picked point: on an arc it must lie on the arc within the pick
    // tolerance (20), and neither it nor the point of the arc it is taken to may lie on another
    // key point (6). `to` becomes the point of the arc. Returns the message of a refusal, if any.
    std::optional<prestr::Id> CheckTypedEndPoint(const model::ModelData &model, const DrawEnv &env,
                                                 model::FPoint &to) const;
    // Puts the picked point at `to`: false when another key point lies there, a segment that
    // does not end at the point, or the far end of one of its segments. Arcs at the point keep
    // their sense.
    bool MoveEndPointTo(model::ModelData &model, const DrawEnv &env, model::FPoint to) const;
    // The position typed for the picked point in the double click's dialog: checked, then the
    // point is moved there; a move that fails is refused with prestr::TypedPointOffArc. The edit
    // ends either way.
    ToolOutcome typedEdit(model::ModelData &model, const DrawEnv &env, model::FPoint to);

private:
    ToolOutcome pick(const model::ModelData &model, const DrawEnv &env, const PointInput &p);
    // Where the point goes for a pointer at `w`: on the first arc's curve when arcs end there.
    model::FPoint target(const model::ModelData &model, model::FPoint w) const;
    // A typed drop lies on the first arc within the pick tolerance (always, without arcs).
    bool onFirstArc(const model::ModelData &model, const DrawEnv &env, model::FPoint to) const;
    // Whether a drop at `to` turns the arcs' sense: the first arc's ends change angular order.
    bool turnsSense(const model::ModelData &model, model::FPoint to) const;
    // The sweeps (radians) the arcs at the point take with the point at `to`.
    std::vector<double> sweepsWith(const model::ModelData &model, model::FPoint to) const;
    bool showsArcs() const;
    bool showsLengths() const;
    // The labels of the segments at the point: as they stand, and with the point at `to`.
    void addLabels(Preview &pv, const model::ModelData &model, const DrawEnv &env) const;
    void addLiveLabels(Preview &pv, const model::ModelData &model, const DrawEnv &env,
                       model::FPoint to) const;

    int m_display;

    int m_step = 0;
    int m_key = -1;                // 0-based
    std::vector<int> m_neighbours; // far ends of the straight segments at the point
    std::vector<int> m_attached;   // those straight segments
    std::vector<int> m_arcs;       // the curved segments at the point (at most two)
};

} // namespace kx::pre::draw
