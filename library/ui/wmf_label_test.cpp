// The picture label fills itself with a picture that has a view box and draws one without at its
// own size inside its frame; the library's own pictures are found by name.
#include "library/ui/wmf_label.h"

#include <QImage>

#include <gtest/gtest.h>

namespace kx::ui {
namespace {

QImage grab(QWidget *w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

const char *kRedSquare = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"%1>
<rect x="0" y="0" width="10" height="10" fill="#ff0000"/></svg>)";

TEST(PictureLabel, FillsWithAViewBoxAndKeepsItsSizeWithout)
{
    CWMFlabel scaled, plain;
    for (CWMFlabel *l : {&scaled, &plain})
        l->resize(60, 40);
    ASSERT_TRUE(scaled.loadPicture(QString(kRedSquare).arg(" viewBox=\"0 0 10 10\"").toUtf8()));
    ASSERT_TRUE(plain.loadPicture(QString(kRedSquare).arg("").toUtf8()));
    EXPECT_TRUE(scaled.scalesToFit());
    EXPECT_FALSE(plain.scalesToFit());
    const QImage a = grab(&scaled), b = grab(&plain);
    EXPECT_EQ(a.pixelColor(55, 35), QColor(Qt::red));
    EXPECT_EQ(b.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_NE(b.pixelColor(55, 35), QColor(Qt::red));
}

TEST(PictureLabel, ASunkenFrameKeepsThePictureInside)
{
    CWMFlabel l;
    l.setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l.setLineWidth(2);
    l.resize(60, 40);
    ASSERT_TRUE(l.loadPicture(QString(kRedSquare).arg(" viewBox=\"0 0 10 10\"").toUtf8()));
    const QImage img = grab(&l);
    EXPECT_NE(img.pixelColor(0, 0), QColor(Qt::red)) << "the frame is drawn over";
    EXPECT_EQ(img.pixelColor(l.contentsRect().topLeft() + QPoint(1, 1)), QColor(Qt::red));
}

TEST(PictureLabel, LoadsTheLibrarysPicturesByName)
{
    CWMFlabel l;
    l.resize(120, 90);
    EXPECT_TRUE(l.LoadMetafile("VIEW_RANGE"));
    EXPECT_TRUE(l.hasPicture());
    EXPECT_TRUE(l.scalesToFit());
    // The minimum's corner dot, bottom left, is drawn.
    const QImage img = grab(&l);
    EXPECT_LT(img.pixelColor(22, 66).lightness(), 64);
    EXPECT_FALSE(l.LoadMetafile("NO_SUCH_PICTURE"));
    EXPECT_FALSE(l.hasPicture());
}

} // namespace
} // namespace kx::ui
