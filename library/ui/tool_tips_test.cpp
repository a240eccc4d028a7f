// A bar's tool tips switched off: no tip event reaches the bar or its buttons, and switched on
// again they come back.

#include "library/ui/tool_tips.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QToolBar>
#include <QToolButton>

namespace kx::ui {
namespace {

// Whether a tip event sent to `w` got through to its own handling.
class TipCounter : public QToolButton
{
public:
    int tips = 0;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::ToolTip)
            ++tips;
        return QToolButton::event(e);
    }
};

TEST(ToolTips, AreStoppedForTheBarAndItsButtonsAndComeBack)
{
    QToolBar bar;
    auto *button = new TipCounter;
    bar.addWidget(button);
    const auto sendTip = [&] {
        QHelpEvent tip(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
        QApplication::sendEvent(button, &tip);
    };
    EXPECT_TRUE(toolTipsShown(&bar));
    sendTip();
    EXPECT_EQ(button->tips, 1);
    setToolTipsShown(&bar, false);
    EXPECT_FALSE(toolTipsShown(&bar));
    sendTip();
    EXPECT_EQ(button->tips, 1);
    setToolTipsShown(&bar, true);
    sendTip();
    EXPECT_EQ(button->tips, 2);
}

} // namespace
} // namespace kx::ui
