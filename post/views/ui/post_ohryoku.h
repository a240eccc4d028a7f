#pragma once
// The principal stress window: at every Gauss point a cross of the two principal values along
// their directions, tensile and compressive in their own colours, over the model outline. In
// strain mode the same picture shows principal strains.

#include "post/views/ui/post_wnd.h"

namespace kx::post::ui {

class CPostOhryoku : public CPostWnd
{
    Q_OBJECT
public:
    explicit CPostOhryoku(PostDocument &doc, PostFrameServices &frame = noFrame(),
                          QWidget *parent = nullptr);

    void Draw(QPainter &p, PostViewTransform &v, int mode) override;
    bool HasScaleBar() const override { return true; }
    const float *GetScaleValue() const override { return &principalValue(); }
    bool IsElementVisible(const DrawTarget &t, int element) const override;
    void onNotice(int message) override;
    // DisplayScale.
    bool OnCommand(int id) override;
    int windowNumber() const override { return WndOhryoku; }

    // DisplayScale: the value drawn 33 pixels long; 0 derives it from the ranges again.
    bool setPrincipalReference(float value);
    // The reference value drawn: the one set since the results were read, else theirs.
    float &principalValue() const;
    // The window title for the result mode.
    QString titleText() const;

    void DrawPrincipalCrosses(QPainter &p, const PostViewTransform &v);
};

} // namespace kx::post::ui
