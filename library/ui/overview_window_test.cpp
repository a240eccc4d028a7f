// The overview window both programs use: which presses start a drag of the frame, and what the
// release gives the active window; it goes onto the screen as its owner's tool window, after the
// owner.
#include "library/ui/overview_window.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>

#include <optional>

#include <gtest/gtest.h>

namespace kx::ui {
namespace {

// A model of 1000 x 1000 units with an active window showing a corner of it.
class FakeOverview : public OverviewWindow
{
public:
    explicit FakeOverview(QWidget *owner = nullptr) : OverviewWindow(owner, view::PixelRule::Double)
    {
        active.width = 100;
        active.height = 100;
        resize(230, 230);
    }
    std::optional<view::OverviewFit> computeFit() override
    {
        return view::fitOverview(active, model, width(), height(), view::PixelRule::Double);
    }
    const view::View *activeView() const override { return &active; }
    void paintMiniature(QPainter &, const view::View &, const QRect &) override {}
    void applyOrigin(view::ScreenPoint origin) override { applied.push_back(origin); }

    view::View active;
    std::optional<view::WorldBox> model = view::WorldBox{0, 0, 1000, 1000};
    std::vector<view::ScreenPoint> applied;
};

void mouse(QWidget *w, QEvent::Type type, QPoint at, Qt::MouseButton b = Qt::LeftButton)
{
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)),
                  type == QEvent::MouseMove ? Qt::NoButton : b,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : b, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

QPoint topLeftOf(const view::OverviewFit &f)
{
    return {f.frame.left, f.frame.top};
}

TEST(OverviewWindow, OnlyALeftPressStrictlyInsideTheFrameDrags)
{
    FakeOverview o;
    ASSERT_TRUE(o.refit());
    const QPoint corner = topLeftOf(o.fitShown());
    struct Case
    {
        const char *what;
        QPoint at;
        Qt::MouseButton button;
        bool drags;
    };
    for (const Case c : {Case{"inside", corner + QPoint(3, 3), Qt::LeftButton, true},
                         Case{"on the frame's corner", corner, Qt::LeftButton, false},
                         Case{"outside", corner - QPoint(3, 3), Qt::LeftButton, false},
                         Case{"the right button", corner + QPoint(3, 3), Qt::RightButton, false}}) {
        SCOPED_TRACE(c.what);
        mouse(&o, QEvent::MouseButtonPress, c.at, c.button);
        EXPECT_EQ(o.dragging(), c.drags);
        mouse(&o, QEvent::MouseButtonRelease, c.at, c.button);
        EXPECT_FALSE(o.dragging());
    }
    EXPECT_TRUE(o.applied.empty()); // released where it began
}

TEST(OverviewWindow, TheDroppedFrameGivesTheActiveWindowItsOrigin)
{
    FakeOverview o;
    ASSERT_TRUE(o.refit());
    const view::OverviewFit fit = o.fitShown();
    const QPoint press = topLeftOf(fit) + QPoint(4, 4);
    mouse(&o, QEvent::MouseButtonPress, press);
    mouse(&o, QEvent::MouseMove, press + QPoint(30, 20));
    mouse(&o, QEvent::MouseButtonRelease, press + QPoint(30, 20));
    ASSERT_EQ(o.applied.size(), 1u);
    const view::ScreenPoint expected = view::originForOverviewCorner(
        fit, o.active, {fit.frame.left + 30, fit.frame.top + 20}, view::PixelRule::Double);
    EXPECT_EQ(o.applied[0].x, expected.x);
    EXPECT_EQ(o.applied[0].y, expected.y);
}

TEST(OverviewWindow, NothingToPanWhenTheWindowShowsEverything)
{
    FakeOverview o;
    o.model = view::WorldBox{0, 0, 50, 50};
    ASSERT_TRUE(o.refit());
    mouse(&o, QEvent::MouseButtonPress, topLeftOf(o.fitShown()) + QPoint(4, 4));
    EXPECT_FALSE(o.dragging());
}

// A frame that shows its overview when it is shown itself, as Post's does.
class Owner : public QWidget
{
public:
    FakeOverview *overview = nullptr;
    bool showsOverview = false;

protected:
    void showEvent(QShowEvent *) override
    {
        if (showsOverview)
            overview->show();
    }
};

// Notes whether its owner was on the screen when the overview went there.
class OwnerWatch : public QObject
{
public:
    explicit OwnerWatch(Owner &owner) : m_owner(owner) {}
    std::optional<bool> ownerShownFirst;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Show && !ownerShownFirst)
            ownerShownFirst = m_owner.windowHandle() && m_owner.windowHandle()->isVisible();
        return false;
    }

private:
    Owner &m_owner;
};

enum class Shown { FromTheOwnersShow, BeforeTheOwner, AndHiddenBeforeTheOwner };

struct OwnerCase
{
    const char *what;
    Shown shown;
};

// A window manager stacks the overview above its owner only when the owner was on the screen
// first: the overview follows it there, owned by it, and stays hidden when hidden meanwhile.
TEST(OverviewWindow, GoesOnTheScreenAfterItsOwner)
{
    for (const OwnerCase c :
         {OwnerCase{"shown from the owner's show", Shown::FromTheOwnersShow},
          OwnerCase{"shown before the owner", Shown::BeforeTheOwner},
          OwnerCase{"hidden again before the owner shows", Shown::AndHiddenBeforeTheOwner}}) {
        SCOPED_TRACE(c.what);
        Owner owner;
        FakeOverview o(&owner);
        owner.overview = &o;
        OwnerWatch watch(owner);
        o.installEventFilter(&watch);
        if (c.shown == Shown::FromTheOwnersShow) {
            owner.showsOverview = true;
        } else {
            o.show();
            QApplication::processEvents();
            if (c.shown == Shown::AndHiddenBeforeTheOwner)
                o.hide();
        }
        owner.show();
        QApplication::processEvents();
        if (c.shown == Shown::AndHiddenBeforeTheOwner) {
            EXPECT_FALSE(o.isVisible());
            EXPECT_FALSE(watch.ownerShownFirst.has_value());
            continue;
        }
        ASSERT_TRUE(o.isVisible());
        EXPECT_EQ(watch.ownerShownFirst, true);
        EXPECT_TRUE(o.isWindow());
        EXPECT_EQ(o.windowType(), Qt::Tool);
        ASSERT_NE(o.windowHandle(), nullptr);
        EXPECT_EQ(o.windowHandle()->transientParent(), owner.windowHandle());
    }
}

} // namespace
} // namespace kx::ui
