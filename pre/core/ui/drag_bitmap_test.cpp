// Invariant: a dragged picture shows at its place over the owner's drawing, its transparent
// pixels letting the drawing through, only inside the owner's client area, and after the drag
// the drawing shows again where it was.

#include "pre/core/ui/drag_bitmap.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

namespace kx::pre::ui {
namespace {

class Owner : public QWidget
{
public:
    CDragBitmap drag;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        drag.paint(p);
    }
};

// A 10 x 10 red square with a transparent middle column.
QPixmap mark()
{
    QImage img(10, 10, QImage::Format_ARGB32);
    img.fill(QColor(255, 0, 0));
    for (int y = 0; y < 10; ++y)
        img.setPixelColor(5, y, Qt::transparent);
    return QPixmap::fromImage(img);
}

int redPixels(const QImage &img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixelColor(x, y) == QColor(255, 0, 0);
    return n;
}

TEST(DragBitmap, ThePictureFollowsTheMouseWithinTheClientAndLeavesNothing)
{
    Owner w;
    w.resize(100, 80);
    w.show();
    auto grab = [&] { return w.grab().toImage(); };
    ASSERT_TRUE(w.drag.Begin(&w, mark(), QPoint(20, 20)));
    EXPECT_FALSE(w.drag.Begin(&w, mark(), QPoint(0, 0)));
    QImage g = grab();
    EXPECT_EQ(redPixels(g), 90);
    EXPECT_EQ(g.pixelColor(25, 25), QColor(Qt::white)) << "the transparent column";
    w.drag.Move(QPoint(95, 75)); // partly outside: its 5 x 5 upper-left part inside
    g = grab();
    EXPECT_EQ(redPixels(g), 25);
    EXPECT_EQ(g.pixelColor(22, 22), QColor(Qt::white)) << "the old place";
    w.drag.End();
    EXPECT_EQ(redPixels(grab()), 0);
}

} // namespace
} // namespace kx::pre::ui
