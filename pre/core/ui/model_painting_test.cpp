// The model drawing's generated elements: each outlined through the columns its type uses, so
// that the columns a type leaves at 1 (a valid node number) draw no line.
#include "pre/core/ui/qt_geometry_painter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace kx::pre::ui {
namespace {

TEST(PaintModel, ElementsAreOutlinedByTheirTypeNotByTheirFilledColumns)
{
    model::ModelData m;
    // Node 1 far from a six-node triangle of nodes 2 to 7.
    const model::FPoint nodes[] = {{90, 90}, {10, 10}, {30, 10}, {10, 30},
                                   {20, 10}, {20, 20}, {10, 20}};
    for (int n = 0; n < 7; ++n) {
        m.nodeX(n) = nodes[n].x;
        m.nodeY(n) = nodes[n].y;
    }
    m.nodeCount = 7;
    const int16_t row[10] = {2, 3, 4, 5, 6, 7, 1, 1, 1, 2};
    for (int c = 0; c < 10; ++c)
        m.elementAt(0, c) = row[c];
    m.elementCount = 1;

    model::ViewTransform v;
    v.originX = 0;
    v.originY = 0;
    v.scale = 1.0f;
    v.width = v.height = 100;
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        PaintModel(p, m, EditorState{}, v, paint::Mesh);
    }
    // Ink within a pixel of a world point.
    auto inkNear = [&](model::FPoint f) {
        const model::DevicePoint d = model::worldToDevice(v, f);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if ((image.pixel(d.x + dx, d.y + dy) & 0xFFFFFF) != 0xFFFFFF)
                    return true;
        return false;
    };
    EXPECT_TRUE(inkNear({25, 10})); // the triangle's base
    EXPECT_TRUE(inkNear({15, 25})); // its slanted side
    // Nothing on the way out to node 1, from a corner or back to the first node.
    EXPECT_FALSE(inkNear({50, 60}));
    EXPECT_FALSE(inkNear({50, 50}));
}

} // namespace
} // namespace kx::pre::ui
