#pragma once
// The contour window: iso-lines of one stress or strain component averaged to the nodes, up to
// 15 levels in 15 line colours, over the model outline, with a legend of the level values.

#include "post/views/ui/component_wnd.h"

namespace kx::post::ui {

// Line colour of contour level k (0-14).
QColor ContourColour(int k);

class CPostConter : public CComponentWnd
{
    Q_OBJECT
public:
    explicit CPostConter(PostDocument &doc, QWidget *parent = nullptr);

    void Draw(QPainter &p, PostViewTransform &v, int mode) override;

protected:
    QColor RowColour(int k) const override { return ContourColour(k); }
};

} // namespace kx::post::ui
