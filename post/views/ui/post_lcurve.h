#pragma once
// The axis-line window: the member forces of the shown step drawn as curves along the axes of
// the wires (axial force), the contact surfaces (shear and normal stress) or the chosen beams
// (axial force, moment, shear force), at a scale given as the value drawn over the reference
// length, with the largest and smallest values labelled.

#include "post/views/axis_line_curves.h"
#include "post/views/axis_lines.h"
#include "post/views/ui/lcurve_band.h"
#include "post/views/ui/post_wnd.h"
#include "post/views/window_rules.h"

namespace kx::post::ui {

class ResultPainter;

class CPostLCurve : public CPostWnd
{
    Q_OBJECT
public:
    explicit CPostLCurve(PostDocument &doc, PostFrameServices &frame = noFrame(),
                         QWidget *parent = nullptr);
    ~CPostLCurve() override;

    void SetViewTransform(const PostViewTransform *v) override;
    void Draw(QPainter &p, PostViewTransform &v, int mode) override;
    bool HasScaleBar() const override;
    const float *GetScaleValue() const override
    {
        return m_kind == kMemberBand ? &m_band.scaleValue() : &m_lines.scale();
    }
    void ResetForNewFile() override;
    bool OnCommand(int id) override;
    int windowNumber() const override { return WndLCurve; }
    WindowFacts commandFacts() const override;

    // 0 none, kMemberWire, kMemberContact, kMemberBeam or kMemberBand; the kind becomes 0 when
    // the model has no such members or the values are strains.
    int kind() const { return m_kind; }
    void selectKind(int kind);
    const AxisOptions &options() const { return m_options; }
    void setOptions(const AxisOptions &o);
    int side() const { return m_side; }
    // The stored records of the kind (read when the view or the choice changes).
    const std::optional<std::vector<SegmentMembers>> &members() const { return m_lines.members(); }
    // The curves of the last drawing, by pass (component) and chain.
    const std::vector<std::pair<int, std::vector<AxisCurve>>> &curves() const { return m_curves; }
    const LCurveBand &band() const { return m_band; }
    // The chosen beams and the reversed curves, one word a segment.
    const SegmentWork &segmentWork() const { return m_work; }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    bool available(int kind) const;
    void readMembers();
    void showMissingOnce();
    void editOptions();
    void editScale();
    void drawCurve(ResultPainter &rp, const PostViewTransform &v, const AxisCurve &c, int entry);
    int memberEntry(int segment) const;
    bool clickAt(QPoint at);
    // The band of solid elements (lcurve_band.cpp): the computation of the picked regions, its
    // drawing, and the mouse while picking (true when the event was the band's).
    void decideBand();
    void drawBand(ResultPainter &rp, const PostViewTransform &v);
    bool bandMouse(QEvent *e);

    int m_kind = 0;
    AxisOptions m_options{};
    int m_side = 1;
    AxisLineCurves m_lines; // what is drawn: records, components, scale
    std::vector<std::pair<int, std::vector<AxisCurve>>> m_curves;
    bool m_missingShown = false;
    SegmentWork m_work;
    LCurveBand m_band;
};

} // namespace kx::post::ui
