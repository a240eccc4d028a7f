// The load labels as painted: labels of neighbouring value points (two segments of one chain
// meeting at a key point) must not overprint one another.
#include "pre/core/ui/condition_painter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace kx::pre::ui {
namespace {

// The rows of the picture holding any ink: their first and last.
std::pair<int, int> inkedRows(const drawing::LoadDrawing &l)
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        paintLoads(p, EditorState{}, l);
    }
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return {first, last};
}

TEST(LoadLabels, NeighbouringLabelsStackInsteadOfOverprinting)
{
    const std::vector<std::string> text{"Fσ=20.000000"};
    drawing::LoadDrawing one;
    one.labels.push_back({{200.0, 200.0}, text});
    const auto [top1, bottom1] = inkedRows(one);
    ASSERT_GE(top1, 0);
    for (double dx : {0.0, 12.0}) { // at one point, and a station apart
        SCOPED_TRACE(dx);
        drawing::LoadDrawing two = one;
        two.labels.push_back({{200.0 + dx, 200.0}, text});
        const auto [top2, bottom2] = inkedRows(two);
        EXPECT_EQ(bottom2, bottom1) << "the first label stays above its point";
        EXPECT_GE(bottom1 - top2 + 1, 2 * (bottom1 - top1 + 1)) << "the second stands above it";
    }
    // Labels far apart stay on their own points.
    drawing::LoadDrawing apart = one;
    apart.labels.push_back({{20.0, 200.0}, text});
    EXPECT_EQ(inkedRows(apart), inkedRows(one));
}

} // namespace
} // namespace kx::pre::ui
