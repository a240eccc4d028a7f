// The file conversion question as a window: the destination typed into it comes back to the
// caller on "変換開始", "中止" cancels, the in-place form has no name field, and an unattended
// host never waits for it.
#include "library/ui/file_conv_dlg.h"

#include "library/ui/qt_host.h"
#include "library/ui/testing/input_events.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace kx {
namespace {

using namespace testing_input;

// Runs `answer` on the conversion window once it is open.
void whenOpen(std::function<void(CFConvDlg &)> answer)
{
    // The call under test blocks in the dialog's own event loop, so the answer is queued
    // beforehand and runs from that loop. It is captured by copy because whenOpen has returned by
    // then.
    QTimer::singleShot(0, [answer] {
        auto *dlg = qobject_cast<CFConvDlg *>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        answer(*dlg);
    });
}

const char *kText = "　このﾌｧｲﾙは古い形式のものです。新しい形式に変換してから、読み込みます。";

// Drives the window by key events instead of setting the text, so the way from the keyboard to the
// caller's string is covered as a whole.
TEST(FileConversionWindow, TypedDestinationComesBackOnStart)
{
    ui::QtHost host;
    std::string destination = "/data/old/A.2DQ";
    whenOpen([](CFConvDlg &dlg) {
        ASSERT_NE(dlg.destinationEdit(), nullptr);
        EXPECT_EQ(dlg.destinationEdit()->text(), "/data/old/A.2DQ");
        EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("ファイル変換"));
        EXPECT_TRUE(dlg.startButton()->isDefault());
        // The field opens with the old name; without clearing it the typed characters would be
        // mixed into that.
        dlg.destinationEdit()->selectAll();
        keyClick(dlg.destinationEdit(), Qt::Key_Delete);
        // The line edit inserts the text an event carries, so the key code can stay unknown for
        // each character.
        for (QChar c : QString("/data/new/B.pmxl"))
            keyClick(dlg.destinationEdit(), Qt::Key_unknown, Qt::NoModifier, QString(c));
        // Return in the field reaches the default button, which accepts the dialog and lets the
        // blocked call return.
        keyClick(dlg.destinationEdit(), Qt::Key_Return);
    });
    EXPECT_TRUE(host.fileConversionDialog(kText, "ファイル変換", &destination));
    EXPECT_EQ(destination, "/data/new/B.pmxl");
}

// The name is changed before cancelling, so the test would notice an edit that leaks into the
// caller's string. The stop button is found by its object name "2".
TEST(FileConversionWindow, CancelKeepsTheDestinationAndAnswersFalse)
{
    ui::QtHost host;
    std::string destination = "/data/old/A.2DQ";
    whenOpen([](CFConvDlg &dlg) {
        dlg.destinationEdit()->setText("/elsewhere.pmxl");
        dlg.findChild<QPushButton *>("2")->click();
    });
    EXPECT_FALSE(host.fileConversionDialog(kText, "ファイル変換", &destination));
    EXPECT_EQ(destination, "/data/old/A.2DQ");
}

// A null destination selects the form without a field, and the start button alone must still give
// true.
TEST(FileConversionWindow, InPlaceFormHasNoNameField)
{
    ui::QtHost host;
    whenOpen([](CFConvDlg &dlg) {
        EXPECT_EQ(dlg.destinationEdit(), nullptr);
        EXPECT_EQ(dlg.findChild<QLabel *>("message")->text(), QString::fromUtf8(kText));
        dlg.startButton()->click();
    });
    EXPECT_TRUE(host.fileConversionDialog(kText, "ファイル変換", nullptr));
}

// No answer is queued here: a window opened by mistake would leave the test waiting instead of
// passing.
TEST(FileConversionWindow, UnattendedHostCancelsWithoutAWindow)
{
    ui::QtHost host;
    host.unattended = true;
    std::string destination = "/data/old/A.2DQ";
    EXPECT_FALSE(host.fileConversionDialog(kText, "ファイル変換", &destination));
    EXPECT_EQ(destination, "/data/old/A.2DQ");
}

} // namespace
} // namespace kx
