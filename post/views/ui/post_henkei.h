#pragma once
// The deformation window: the mesh at its displaced nodes over the undeformed mesh and the
// analysis conditions, or one displacement arrow per node. The deformation value is drawn
// 33 pixels long (relative mode) or multiplies the displacements (multiplier mode).

#include "post/views/ui/post_wnd.h"
#include "post/views/window_rules.h"

namespace kx::post::ui {

class CPostHenkei : public CPostWnd
{
    Q_OBJECT
public:
    explicit CPostHenkei(PostDocument &doc, PostFrameServices &frame = noFrame(),
                         QWidget *parent = nullptr);
    ~CPostHenkei() override; // keeps the options and mesh colours

    void SetViewTransform(const PostViewTransform *v) override;
    void Draw(QPainter &p, PostViewTransform &v, int mode) override;
    bool HasScaleBar() const override { return true; }
    const float *GetScaleValue() const override;
    void DrawScaleBar(QPainter &p, const float *value, const QRect &client) override;
    // DisplayScale, Vectors, ScaleMode and DisplayOptions.
    bool OnCommand(int id) override;
    int windowNumber() const override { return WndHenkei; }
    WindowFacts commandFacts() const override;

    // DisplayScale: a new deformation value from the scale dialog; false (nothing changes)
    // for a value the drawing cannot use.
    bool setDeformationValue(float value);
    float deformationValue() const { return *GetScaleValue(); }
    // ScaleMode: relative or multiplier mode through the mode dialog; each mode keeps its
    // own value.
    bool relativeScale() const { return document().deformationMode().relative(); }
    void setRelativeScale(bool relative);
    void chooseScaleMode();
    // DisplayScale: the deformation value through the scale dialog, captioned by the mode.
    void changeDeformationValue();
    // Vectors.
    bool vectorMode() const { return m_vectorMode; }
    void toggleVectorMode();
    // DisplayOptions.
    const DeformationOptions &options() const { return m_options; }
    void setOptions(const DeformationOptions &o);

private:
    DeformationOptions m_options;
    bool m_vectorMode = false;
};

} // namespace kx::post::ui
