// The driver's progress window: a long model path shows its tail, the system cannot close it,
// and Cancel stops the run only when the question is answered Yes.

#include "driver/ui/driver_progress_dlg.h"
#include "library/host/scripted_host.h"

#include <gtest/gtest.h>

namespace kx::ui {
namespace {

TEST(DriverProgressDlgTest, ALongPathShowsItsTail)
{
    QString path = QStringLiteral("/home/engineer");
    for (int i = 0; i < 12; ++i)
        path += QStringLiteral("/a-rather-long-folder-name-%1").arg(i);
    path += QStringLiteral("/トンネル掘削.pmxl");
    CDriverProgressDlg dlg(path);
    dlg.show();
    const QString shown = dlg.shownPath();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("...")));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("/トンネル掘削.pmxl")));
    EXPECT_LT(shown.size(), path.size());
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Plumera 2D Solver"));
}

TEST(DriverProgressDlgTest, ACloseRequestIsIgnored)
{
    CDriverProgressDlg dlg(QStringLiteral("/tmp/m.pmxl"));
    dlg.show();
    dlg.close();
    EXPECT_TRUE(dlg.isVisible());
}

TEST(DriverProgressDlgTest, CancelStopsOnlyOnYes)
{
    for (int answer : {id::No, id::Yes}) {
        ScriptedHost host;
        HostScope scope(host);
        host.boxAnswers = {answer};
        CDriverProgressDlg dlg(QStringLiteral("/tmp/m.pmxl"));
        dlg.show();
        dlg.setProgress(40);
        int confirmed = 0;
        QObject::connect(&dlg, &CDriverProgressDlg::cancelConfirmed, [&] { ++confirmed; });
        dlg.reject();
        EXPECT_EQ(confirmed, answer == id::Yes ? 1 : 0);
        EXPECT_EQ(dlg.progress(), answer == id::Yes ? 100 : 40);
        EXPECT_TRUE(dlg.isVisible());
        ASSERT_EQ(host.shown.size(), 2u);
        EXPECT_EQ(host.shown[0].kind, "beep");
        EXPECT_EQ(host.shown[1].text, "解析を中止しますか？");
        EXPECT_EQ(host.shown[1].style, mb::YesNo | mb::IconQuestion | mb::DefButton2);
    }
}

} // namespace
} // namespace kx::ui
