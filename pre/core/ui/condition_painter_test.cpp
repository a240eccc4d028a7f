// The load labels as painted: labels of neighbouring value points (two segments of one chain
// meeting at a key point) must not overprint one another.
#include "pre/core/ui/condition_painter.h"

#include "pre/core/loads/condition_drawing.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace kx::pre::ui {
namespace {

struct Ink
{
    int first = -1, last = -1; // the first and last row holding any ink
    int pixels = 0;
};

// The labels painted on a 400 x 300 image with their picture `area`; with `clipped` the painter
// is clipped to the area, as the page layout clips each picture to its frame.
Ink paintedInk(const drawing::LoadDrawing &l, QRect area = QRect(0, 0, 400, 300),
               bool clipped = false)
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        if (clipped)
            p.setClipRect(area);
        paintLoads(p, EditorState{}, l, area);
    }
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                if (ink.first < 0)
                    ink.first = y;
                ink.last = y;
                ++ink.pixels;
            }
    return ink;
}

// One restraint mark painted at (20, 20) on white with a red pen and a green brush.
QImage paintedMark(unsigned flags)
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QPen(Qt::red, 1));
    p.setBrush(Qt::green);
    paintRestraintMark(p, {20, 20}, flags);
    return image;
}

TEST(RestraintMark, AMarkedSquareStandsOverABlackShadow)
{
    const QImage marked = paintedMark(drawing::kMarkedSquare);
    const int h = drawing::kMarkRadius / 2;
    for (const QPoint corner : {QPoint(20 - h, 20 - h), QPoint(20 + h, 20 - h),
                                QPoint(20 - h, 20 + h), QPoint(20 + h, 20 + h)})
        EXPECT_EQ(marked.pixelColor(corner), QColor(Qt::red)) << corner.x() << ',' << corner.y();
    EXPECT_EQ(marked.pixelColor(20 + h + 1, 20), QColor(Qt::black)) << "shadow on the right";
    EXPECT_EQ(marked.pixelColor(20, 20 + h + 1), QColor(Qt::black)) << "shadow below";
    EXPECT_EQ(marked.pixelColor(20 - h - 1, 20), QColor(Qt::white)) << "none on the left";
    EXPECT_EQ(marked.pixelColor(20, 20), QColor(Qt::white)) << "an outline, not filled";
    EXPECT_EQ(paintedMark(0x20), paintedMark(0)) << "a pin flag draws nothing";
}

std::pair<int, int> inkedRows(const drawing::LoadDrawing &l)
{
    const Ink ink = paintedInk(l);
    return {ink.first, ink.last};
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

// Three labels a label's width apart would read as one string side by side: they stack.
TEST(LoadLabels, SideBySideNeighboursStackApart)
{
    const std::vector<std::string> text{"Fσ=20.000000"};
    QImage probe(1, 1, QImage::Format_RGB32);
    QPainter measure(&probe);
    const double width =
        measure.fontMetrics().horizontalAdvance(QString::fromUtf8(text[0].c_str()));
    measure.end();
    drawing::LoadDrawing one, three;
    one.labels.push_back({{200.0, 200.0}, text});
    for (double dx : {-width, 0.0, width})
        three.labels.push_back({{200.0 + dx, 200.0}, text});
    const auto [top1, bottom1] = inkedRows(one);
    const auto [top3, bottom3] = inkedRows(three);
    ASSERT_GE(top1, 0);
    EXPECT_GE(bottom3 - top3 + 1, 3 * (bottom1 - top1 + 1)) << "three rows of labels";
}

// A picture that is a part of the page: labels near its edges stay inside it whole (the
// painter's clip to the picture takes no ink away), whichever edge they are near.
TEST(LoadLabels, StayInsideThePicture)
{
    const QRect picture(50, 60, 300, 180);
    struct At
    {
        const char *edge;
        double x, y; // the value point
    } const points[] = {
        {"top", 200, 62}, {"bottom", 200, 238}, {"left", 52, 150}, {"right", 348, 150}};
    for (const At &at : points) {
        SCOPED_TRACE(at.edge);
        drawing::LoadDrawing l;
        for (int k = 0; k < 3; ++k)
            l.labels.push_back({{at.x, at.y}, {"Fσ=20.000000", "Fτ=1.000000"}});
        const Ink clipped = paintedInk(l, picture, true);
        const Ink whole = paintedInk(l, picture, false);
        EXPECT_GT(whole.pixels, 0);
        EXPECT_EQ(clipped.pixels, whole.pixels) << "ink outside the picture";
        EXPECT_GE(whole.first, picture.top());
        EXPECT_LE(whole.last, picture.bottom());
    }
}

} // namespace
} // namespace kx::pre::ui
