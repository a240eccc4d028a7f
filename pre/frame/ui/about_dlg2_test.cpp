// The about box words the version from the program's string table, as it always read.
#include "pre/core/testing/pre_strings.h"
#include "pre/frame/ui/about_dlg2.h"

#include "library/strings/string_table.h"
#include "platform/testing/temp_dir.h"

#include <QLabel>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace kx::pre::ui {
namespace {

// The dialog's label is matched by pattern because its number comes from the build, while the
// fixed inputs below pin the exact wording.
TEST(AboutBox, ShowsTheVersionAfterItsWordOrErrorWhenUnknown)
{
    // The strings must be loaded before the dialog is made, since its constructor reads the label
    // texts from the table.
    ASSERT_GT(pre::testing::loadPreStrings(), 0);
    testing_support::TempDir tmp;
    CAboutDlg2 dlg(nullptr, tmp.file(""));
    const auto *version = dlg.findChild<QLabel *>("version");
    ASSERT_TRUE(version);
    EXPECT_TRUE(
        QRegularExpression("^Version \\d+\\.\\d+\\.\\d+$").match(version->text()).hasMatch())
        << version->text().toStdString();
    EXPECT_EQ(CAboutDlg2::versionText("2.6.0"), "Version 2.6.0");
    EXPECT_EQ(CAboutDlg2::versionText(""), "error!");
}

TEST(AboutBox, NamesTheWorkDrivesFreeSpace)
{
    testing_support::TempDir tmp;
    CAboutDlg2 dlg(nullptr, tmp.file(""));
    // The label is found by the object name set in the constructor; renaming it there makes this
    // lookup return null.
    const auto *space = dlg.findChild<QLabel *>("freeSpace");
    ASSERT_TRUE(space);
    // The number, a blank, and the template text that begins with a blank.
    EXPECT_TRUE(QRegularExpression(QString::fromUtf8("^作業用ドライブ：\\d+\\.\\d  MB 使用可能$"))
                    .match(space->text())
                    .hasMatch())
        << space->text().toStdString();
    // 1.5 * 1024 * 1024 is 1572864 bytes, which divided by 1048576 gives 1.5.
    EXPECT_EQ(CAboutDlg2::freeSpaceText(1.5 * 1024 * 1024), QString::fromUtf8("1.5  MB 使用可能"));
}

TEST(AboutBox, KeepsTheTemplateTextWhenTheTemporaryFolderIsMissing)
{
    ASSERT_GT(pre::testing::loadPreStrings(), 0);
    testing_support::TempDir tmp;
    // Nothing creates "gone", so the folder check fails and no number is written.
    CAboutDlg2 dlg(nullptr, tmp.file("gone"));
    const auto *space = dlg.findChild<QLabel *>("freeSpace");
    ASSERT_TRUE(space);
    // The single blank after the colon is the template's own; with a number in front there would
    // be two before MB.
    EXPECT_EQ(space->text(), QString::fromUtf8("作業用ドライブ： MB 使用可能"));
}

} // namespace
} // namespace kx::pre::ui
