// Bitmap buttons show their bitmap with the face through its light grey and toggle only on
// delivered clicks once they have a check state; 3-D frames are light at the top and left when
// raised; a pushed screen's dialog bar turns "@NAME" captions into bitmaps, shows a held button's
// prompt, passes the scrolling keys on, and the frame hides its menu and bars until the last pop.
#include "library/ui/bmp_button.h"
#include "library/ui/dlg_bar_ex.h"
#include "library/ui/kx_mdi_frame.h"
#include "library/ui/testing/input_events.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenuBar>
#include <QPainter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>

#include <gtest/gtest.h>

namespace kx::ui {
namespace {

using namespace kx::testing_input;

QImage grab(QWidget *w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QPalette plainPalette()
{
    QPalette pal;
    pal.setColor(QPalette::Button, QColor(200, 200, 200));
    pal.setColor(QPalette::Light, Qt::white);
    pal.setColor(QPalette::Dark, QColor(128, 128, 128));
    pal.setColor(QPalette::Shadow, Qt::black);
    pal.setColor(QPalette::ButtonText, Qt::black);
    return pal;
}

TEST(BmpButton, GreyShowsTheFaceAndAPushedBitmapMovesOneDown)
{
    // A red 4 x 4 square on light grey.
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(QColor(192, 192, 192));
    for (int y = 2; y < 6; ++y)
        for (int x = 2; x < 6; ++x)
            img.setPixelColor(x, y, Qt::red);
    CBmpButton b;
    b.setPalette(plainPalette());
    b.setFocusPolicy(Qt::NoFocus);
    b.setBitmap(QPixmap::fromImage(img));
    b.resize(21, 21);
    // The face rectangle is 0..20; the bitmap's top-left at ((20 - 8) / 2, (20 - 8) / 2).
    const QImage up = grab(&b);
    EXPECT_EQ(up.pixelColor(6 + 2, 6 + 2), QColor(Qt::red));
    EXPECT_EQ(up.pixelColor(6, 6), QColor(200, 200, 200)) << "grey is transparent";
    EXPECT_EQ(up.pixelColor(6 + 1, 6 + 2), QColor(200, 200, 200));
    b.setDown(true);
    const QImage down = grab(&b);
    EXPECT_EQ(down.pixelColor(6 + 2, 6 + 2), QColor(200, 200, 200)) << "moved right and down";
    EXPECT_EQ(down.pixelColor(6 + 3, 6 + 3), QColor(Qt::red));
    EXPECT_EQ(down.pixelColor(6 + 6, 6 + 6), QColor(Qt::red));
}

TEST(BmpButton, ARaisedFrameIsLightTopLeftAndPressedSwaps)
{
    QImage img(20, 12, QImage::Format_RGB32);
    const QPalette pal = plainPalette();
    for (const bool pressed : {false, true}) {
        img.fill(Qt::blue);
        {
            QPainter p(&img);
            DrawButtonFace(p, pal, 0, 0, 19, 11, pressed);
        }
        const QColor topLeft = img.pixelColor(5, 0), left = img.pixelColor(0, 5);
        const QColor bottom = img.pixelColor(5, 11), right = img.pixelColor(19, 5);
        EXPECT_EQ(topLeft, pressed ? QColor(Qt::black) : QColor(Qt::white)) << pressed;
        EXPECT_EQ(left, topLeft) << pressed;
        EXPECT_EQ(bottom, pressed ? QColor(Qt::white) : QColor(Qt::black)) << pressed;
        EXPECT_EQ(right, bottom) << pressed;
        EXPECT_EQ(img.pixelColor(10, 6), QColor(200, 200, 200)) << "the face is filled";
        // The inner shadow line only when raised, at the bottom and right.
        EXPECT_EQ(img.pixelColor(5, 10), pressed ? QColor(200, 200, 200) : QColor(128, 128, 128));
        EXPECT_EQ(img.pixelColor(5, 1), pressed ? QColor(128, 128, 128) : QColor(200, 200, 200));
    }
}

TEST(BmpButton, TogglesOnDeliveredClicksOnlyAndDoubleClickCountsTwice)
{
    CBmpButton b("戻る(&B)");
    b.resize(60, 24);
    struct
    {
        int n = 0;
        int count() const { return n; }
    } clicks;
    QObject::connect(&b, &QAbstractButton::clicked, [&clicks] { ++clicks.n; });
    mouseClick(&b, {10, 10});
    EXPECT_EQ(b.GetCheck(), 0) << "no toggle before a check state";
    EXPECT_EQ(clicks.count(), 1);

    b.SetCheck(0);
    mouseClick(&b, {10, 10});
    EXPECT_EQ(b.GetCheck(), 1);
    // Pressed on the button, released off it: no click, so no flip either.
    mouse(&b, QEvent::MouseButtonPress, {10, 10});
    mouse(&b, QEvent::MouseButtonRelease, {200, 10});
    EXPECT_EQ(b.GetCheck(), 1);
    EXPECT_EQ(clicks.count(), 2);
    // A release whose press went elsewhere.
    mouse(&b, QEvent::MouseButtonRelease, {10, 10});
    EXPECT_EQ(b.GetCheck(), 1);
    EXPECT_EQ(clicks.count(), 2);
    // A double click is two clicks and two flips: what the button shows is what was heard.
    mouseDClick(&b, {10, 10});
    EXPECT_EQ(clicks.count(), 4);
    EXPECT_EQ(b.GetCheck(), 1);
}

TEST(BmpButton, ACheckedFaceIsDitheredAndTheCaptionShows)
{
    CBmpButton b("AB");
    b.setPalette(plainPalette());
    b.setFocusPolicy(Qt::NoFocus);
    b.resize(40, 20);
    b.SetCheck(1);
    const QImage img = grab(&b);
    // Alternating face and highlight pixels inside the frame.
    const QColor a = img.pixelColor(3, 3), c = img.pixelColor(4, 3);
    EXPECT_NE(a, c);
    EXPECT_TRUE((a == QColor(Qt::white) && c == QColor(200, 200, 200)) ||
                (c == QColor(Qt::white) && a == QColor(200, 200, 200)));
    int dark = 0;
    for (int y = 3; y < 17; ++y) // inside the frame, whose top line is dark when pressed
        for (int x = 6; x < 34; ++x)
            dark += img.pixelColor(x, y).lightness() < 60;
    EXPECT_GT(dark, 5) << "the caption is drawn";
}

class KeyRecorder : public QWidget
{
public:
    std::vector<int> keys;

protected:
    void keyPressEvent(QKeyEvent *e) override { keys.push_back(e->key()); }
};

class StatusFrame : public CKXMDIFrame
{
public:
    std::vector<int> messages;
    std::vector<int> commands;
    void SetMessageText(int id) override { messages.push_back(id); }
    void OnBarCommand(int id) override
    {
        commands.push_back(id);
        CKXMDIFrame::OnBarCommand(id);
    }
};

const std::vector<BarControl> kBar = {
    {BarControl::PushButton, 7001, "@IDB_PRINT"},
    {BarControl::PushButton, kPopScreenCommand, "戻る(&B)"},
    {BarControl::Separator, 0, {}},
    {BarControl::Label, 7003, "倍率"},
    {BarControl::PushButton, 7004, "@NO_SUCH_BITMAP"},
};

TEST(DlgBarEx, BitmapCaptionsShowBitmapsAndOthersTheirText)
{
    StatusFrame frame;
    CDlgBarEx *bar = frame.CreateScreenBar(new QWidget, kBar, 229);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(frame.GetModalScreenBar(), bar);
    ASSERT_EQ(bar->buttons().size(), 3u);
    EXPECT_TRUE(bar->buttons()[0]->hasBitmap());
    EXPECT_FALSE(bar->buttons()[1]->hasBitmap());
    EXPECT_EQ(bar->buttons()[1]->text(), "戻る(&B)");
    // A missing bitmap shows its name rather than an empty face.
    EXPECT_FALSE(bar->buttons()[2]->hasBitmap());
    EXPECT_EQ(bar->buttons()[2]->text(), "NO_SUCH_BITMAP");
    EXPECT_EQ(bar->control(7003)->objectName(), "ctl7003");
}

TEST(DlgBarEx, HeldButtonShowsItsPromptAndReleaseTheIdleOne)
{
    StatusFrame frame;
    CDlgBarEx *bar = frame.CreateScreenBar(new QWidget, kBar, 229);
    CBmpButton *print = bar->buttons()[0];
    print->resize(24, 24);
    mouse(print, QEvent::MouseButtonPress, {5, 5});
    EXPECT_EQ(frame.messages, std::vector<int>{7001});
    mouse(print, QEvent::MouseButtonRelease, {5, 5});
    EXPECT_EQ(frame.messages, (std::vector<int>{7001, kIdleMessage}));
    EXPECT_EQ(frame.commands, std::vector<int>{7001});
}

TEST(DlgBarEx, ScrollKeysGoToTheScreenAndEnterPressesTheButton)
{
    StatusFrame frame;
    auto *screen = new KeyRecorder;
    CDlgBarEx *bar = frame.CreateScreenBar(screen, kBar, 229);
    CBmpButton *print = bar->buttons()[0];
    for (Qt::Key k : {Qt::Key_Down, Qt::Key_PageUp, Qt::Key_Home, Qt::Key_Right})
        keyClick(print, k);
    QApplication::processEvents();
    EXPECT_EQ(screen->keys,
              (std::vector<int>{Qt::Key_Down, Qt::Key_PageUp, Qt::Key_Home, Qt::Key_Right}));
    keyClick(print, Qt::Key_Return);
    EXPECT_EQ(frame.commands, std::vector<int>{7001});
    EXPECT_TRUE(screen->keys.size() == 4u) << "Enter stays with the bar";
}

TEST(DlgBarEx, HelpHitTestNamesTheBarButtonOrControl)
{
    StatusFrame frame;
    frame.resize(600, 400);
    CDlgBarEx *bar = frame.CreateScreenBar(new QWidget, kBar, 229);
    frame.show();
    QApplication::processEvents();
    auto centre = [&](int id) {
        QWidget *w = bar->control(id);
        return w->mapTo(bar, w->rect().center());
    };
    EXPECT_EQ(bar->HelpHitTest(centre(7001)), 7001 + barhit::Button);
    EXPECT_EQ(bar->HelpHitTest(centre(7003)), 7003 + barhit::Control);
    EXPECT_EQ(bar->HelpHitTest(QPoint(bar->width() - 2, bar->height() / 2)), 229 + barhit::Bar);
}

TEST(MdiFrame, PushesHideMenuAndBarsAndTheLastPopRestoresThem)
{
    StatusFrame frame;
    frame.menuBar()->addMenu("File");
    QToolBar *main = frame.addToolBar("main");
    auto *stack = qobject_cast<QStackedWidget *>(frame.centralWidget());
    EXPECT_DEATH((void)frame.GetModalScreenBar(), "no screen is pushed");

    auto *a = new QWidget, *b = new QWidget;
    CDlgBarEx *barA = frame.CreateScreenBar(a, kBar, 229);
    EXPECT_TRUE(frame.menuBar()->isHidden());
    EXPECT_TRUE(main->isHidden());
    EXPECT_FALSE(barA->isHidden());
    frame.PushModalScreen(b); // without a bar
    EXPECT_EQ(frame.GetModalScreenBar(), nullptr);
    EXPECT_TRUE(barA->isHidden());
    EXPECT_EQ(stack->currentWidget(), b);

    ASSERT_TRUE(frame.PopModalScreen());
    EXPECT_EQ(stack->currentWidget(), a);
    EXPECT_FALSE(barA->isHidden()) << "A comes back with its bar";
    EXPECT_TRUE(frame.menuBar()->isHidden());
    // The bar's back button pops the last screen.
    barA->buttons()[1]->click();
    EXPECT_EQ(frame.pushedCount(), 0);
    EXPECT_EQ(stack->currentWidget(), frame.mdiArea());
    EXPECT_FALSE(frame.menuBar()->isHidden());
    EXPECT_FALSE(main->isHidden());
}

} // namespace
} // namespace kx::ui
