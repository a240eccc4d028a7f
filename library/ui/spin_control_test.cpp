// The spin paints each button's face over the whole button rectangle it computes: the frame's
// right column and bottom row lie on the rectangle's right and bottom, so the faces reach the
// client's last column and row and the two buttons share the middle line.
#include "library/ui/spin_control.h"

#include <QImage>

#include <gtest/gtest.h>

namespace kx {
namespace {

QPalette plainPalette()
{
    QPalette pal;
    pal.setColor(QPalette::Window, Qt::blue);
    pal.setColor(QPalette::Button, QColor(200, 200, 200));
    pal.setColor(QPalette::Light, Qt::white);
    pal.setColor(QPalette::Dark, QColor(128, 128, 128));
    pal.setColor(QPalette::Shadow, Qt::black);
    return pal;
}

TEST(SpinPainting, FacesCoverTheButtonRectangles)
{
    CSpin spin(spin::Vertical);
    spin.setPalette(plainPalette());
    spin.resize(16, 22);
    const QImage img = spin.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor frame(Qt::black), light(Qt::white), shadow(128, 128, 128), face(200, 200, 200);
    // Buttons (0, 0, 15, 10) and (0, 10, 15, 21), both raised: frame lines on x = 15, on the
    // lower button's bottom y = 21; the upper button's inner shadow on y = 9, the lower one's
    // highlight on the shared line y = 10 (it is drawn last), its inner shadow on y = 20.
    EXPECT_EQ(img.pixelColor(15, 5), frame);
    EXPECT_EQ(img.pixelColor(15, 16), frame);
    EXPECT_EQ(img.pixelColor(7, 21), frame);
    EXPECT_EQ(img.pixelColor(5, 9), shadow);
    EXPECT_EQ(img.pixelColor(14, 5), shadow);
    EXPECT_EQ(img.pixelColor(5, 10), light);
    EXPECT_EQ(img.pixelColor(5, 20), shadow);
    EXPECT_EQ(img.pixelColor(0, 5), light);
    EXPECT_EQ(img.pixelColor(2, 5), face);
    // The up arrow's apex and the inside of the down arrow.
    EXPECT_EQ(img.pixelColor(7, 3), frame);
    EXPECT_EQ(img.pixelColor(7, 15), frame);
}

} // namespace
} // namespace kx
