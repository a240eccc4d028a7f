#pragma once
// Command 4020, the value display: a click on a key point shows its coordinates, on a segment its
// length, direction (or sweep) and end points, written beside the object on the drawing or, in
// the message-box mode, as the text of a box the window shows.

#include <string>

#include "pre/geometry_editor/tools/range_transform_tool.h"

namespace kx::pre::draw {

class ValueDisplayTool final : public RangeClickTool
{
public:
    // `displayMode`: mode::ValuesOnDrawing or mode::ValuesInDialog.
    explicit ValueDisplayTool(int displayMode) : m_mode(displayMode) {}

    int command() const override { return cmd::ShowValues; }
    // 1 while a display is up.
    int step() const override { return m_kind == Kind::None ? 0 : 1; }
    ToolOutcome acceptPoint(model::ModelData &model, const DrawEnv &env,
                            const PointInput &p) override;
    void back() override { cancel(); }
    void cancel() override { m_kind = Kind::None; }
    Preview preview(const model::ModelData &model, const DrawEnv &env) const override;
    std::vector<Readout> readouts(const model::ModelData &model, const DrawEnv &env) const override;
    // The command stays until another is chosen.
    bool finished() const override { return false; }

    // The box text of the last click in the message-box mode (empty: no box), once.
    std::string takeBoxText();

private:
    enum class Kind { None, KeyPoint, Segment };
    bool valid(const model::ModelData &model) const;

    int m_mode;
    Kind m_kind = Kind::None;
    int m_index = -1;
    std::string m_box;
};

} // namespace kx::pre::draw
