#pragma once
// The section window: a horizontal, vertical or inclined line laid across the model with the
// mouse or a typed coordinate, and one component drawn along it as a curve standing on the line
// (a stress or strain component, or a nodal displacement), with axes and a two-way scale bar.

#include "post/resources/post_string_ids.h"
#include "post/views/section_input.h"
#include "post/views/section_sampling.h"
#include "post/views/ui/post_wnd.h"
#include "post/views/window_command_ids.h"

namespace kx::post::ui {

class CPostDanmen : public CPostWnd
{
    Q_OBJECT
public:
    explicit CPostDanmen(PostDocument &doc, PostFrameServices &frame = noFrame(),
                         QWidget *parent = nullptr);

    void SetViewTransform(const PostViewTransform *v) override;
    void Draw(QPainter &p, PostViewTransform &v, int mode) override;
    bool HasScaleBar() const override { return true; }
    const float *GetScaleValue() const override { return m_steps; }
    void DrawScaleBar(QPainter &p, const float *value, const QRect &client) override;
    void ResetForNewFile() override;
    bool IsComponentCommand(int id) const override
    {
        return (id >= cmd::component(0) && id <= cmd::component(5)) || id == cmd::SectionUx ||
               id == cmd::SectionUy;
    }
    poststr::Id GetStatusTextId() const override;
    std::vector<std::pair<int, QString>> menuTexts() const override;
    bool OnCommand(int id) override;
    int windowNumber() const override { return WndDanmen; }
    WindowFacts commandFacts() const override;

    const SectionInput &input() const { return m_input; }
    // 0-5 stress or strain components, 6 and 7 the displacements (the
    // component commands, SectionUx and SectionUy).
    int component() const { return m_component; }
    void selectComponent(int component);
    // The samples of the current section (computed at the next paint when stale).
    const SectionSamples &samples();
    // The graph's maximum value and the scale bar's steps (x step, value step).
    float graphMaximum() const { return m_maximum; }

    // The input as the mouse gives it (also for tests): a release at a client point.
    void releaseAt(QPoint client);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void scrolled(int dx, int dy) override;

private:
    void startInput(SectionKind kind);
    void numericInput();
    void setMaximum();
    void setSteps();
    void sectionDefined();
    void drawGraph(QPainter &p, const PostViewTransform &v, const SectionGraph &g, int entry,
                   int width, bool axes);

    SectionInput m_input;
    int m_component = 0;
    bool m_autoMaximum = true, m_autoSteps = true;
    float m_maximum = 0;
    float m_steps[2] = {0, 0}; // x step, value step
    int m_stepPixels[2] = {1, 1};
    SectionSamples m_samples;
    bool m_samplesValid = false;
    // The result mode the graph's maximum and steps were derived in.
    ResultMode m_graphMode = ResultMode::Stress;
};

} // namespace kx::post::ui
