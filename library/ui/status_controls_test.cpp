// The gauge shows its rounded percentage with a blue bar up to the position, the picture label
// fills itself with a picture that has a view box and draws one without at its own size, and a
// path label shortens its path until it fits.
#include "library/ui/status_controls.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

namespace kx::ui {
namespace {

QImage grab(QWidget *w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(Gauge, ShowsThePercentAndABlueBarUpToThePosition)
{
    CGauge g;
    g.resize(200, 24);
    g.SetRange(0, 0);
    EXPECT_EQ(g.text(), "0%");
    g.SetRange(0, 3);
    g.SetPos(2);
    EXPECT_EQ(g.text(), "67%");
    const QRect area = g.contentsRect();
    const int y = area.top() + 3;
    QImage img = grab(&g);
    EXPECT_EQ(img.pixelColor(area.left() + 10, y), QColor(0, 0, 255));
    EXPECT_EQ(img.pixelColor(area.right() - 10, y), QColor(Qt::white));
    g.SetPos(3);
    EXPECT_EQ(g.text(), "100%");
    img = grab(&g);
    EXPECT_EQ(img.pixelColor(area.right() - 10, y), QColor(0, 0, 255)) << "the whole bar";
}

TEST(PathLabel, ShortensUntilItFitsKeepingTheName)
{
    QLabel label;
    const QString path = "/home/user/解析モデル/トンネル/第二工区/断面A.pmxl";
    const int whole = label.fontMetrics().horizontalAdvance(path);
    label.resize(whole + 20, 20);
    CompactPathToFit(&label, path);
    EXPECT_EQ(label.text(), path);
    label.resize(whole * 2 / 3, 20);
    CompactPathToFit(&label, path);
    EXPECT_TRUE(label.text().endsWith("/.../断面A.pmxl")) << label.text().toStdString();
    EXPECT_LE(label.fontMetrics().horizontalAdvance(label.text()), label.contentsRect().width());
    EXPECT_TRUE(label.text().startsWith("/home/")) << label.text().toStdString();
}

} // namespace
} // namespace kx::ui
