// The temporary-folder and pick-sensitivity dialogs, run modally with a live event loop as the
// frame runs them: their texts, the folder's checks with their messages (the dialog stays open on
// a refusal), the folder browser, and the sensitivity's slider and test area.
#include "pre/frame/ui/sensitive_dlg.h"
#include "pre/frame/ui/set_tmp_dir_dlg.h"

#include "library/host/scripted_host.h"
#include "library/ui/path_text.h"
#include "platform/testing/temp_dir.h"
#include "pre/core/testing/pre_strings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace kx::pre::ui {
namespace {

const std::string kDam = "\x83\x5f\x83\x80"; // ダム in Shift_JIS

// Runs the dialog modally; `act` runs once inside its event loop. A dialog still open afterwards
// is closed with Cancel. Returns whether it stayed open after `act`.
bool runModal(QDialog &dlg, const std::function<void()> &act)
{
    bool stayedOpen = false;
    QTimer::singleShot(0, &dlg, [&] {
        act();
        stayedOpen = dlg.isVisible();
        if (stayedOpen)
            dlg.reject();
    });
    dlg.exec();
    return stayedOpen;
}

void clickOk(QDialog &dlg)
{
    dlg.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
}

QStringList labelTexts(const QWidget &w)
{
    QStringList out;
    for (const QLabel *l : w.findChildren<QLabel *>())
        out << l->text();
    return out;
}

class SettingsDialogs : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_GT(pre::testing::loadPreStrings(), 0); }
    ScriptedHost host;
    HostScope scope{host};
    testing_support::TempDir tmp;
};

TEST_F(SettingsDialogs, TemporaryFolderDialogShowsItsTemplateTexts)
{
    CSetTmpDirDlg dlg(nullptr, "");
    EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("一時ファイル作成フォルダの指定"));
    EXPECT_TRUE(labelTexts(dlg).contains(QString::fromUtf8("ﾃﾞｨﾚｸﾄﾘ(&D):")));
    auto *browse = dlg.findChild<QPushButton *>("10421");
    ASSERT_NE(browse, nullptr);
    EXPECT_EQ(browse->text(), QString::fromUtf8("参照(&B)..."));
    // The label's letter leads to the folder's field.
    for (const QLabel *l : dlg.findChildren<QLabel *>())
        if (l->text().contains("&D")) {
            EXPECT_EQ(l->buddy(), dlg.findChild<QLineEdit *>("10420"));
        }
}

struct FolderCase
{
    const char *name;
    std::function<std::string(const testing_support::TempDir &)> folder;
    bool staysOpen;
    const char *message; // the box's text, empty for none
    unsigned icon;
};

class TemporaryFolder : public SettingsDialogs, public ::testing::WithParamInterface<FolderCase>
{
};

TEST_P(TemporaryFolder, IsCheckedOnOkAndToldUnderTheDialogsCaption)
{
    const FolderCase &c = GetParam();
    host.boxAnswers.push_back(id::Ok);
    CSetTmpDirDlg dlg(nullptr, "/previous");
    const std::string folder = c.folder(tmp);
    const bool stayed = runModal(dlg, [&] {
        // Typed as the programs show a name that is not UTF-8.
        dlg.findChild<QLineEdit *>("10420")->setText(kx::ui::readablePathText(folder));
        clickOk(dlg);
    });
    EXPECT_EQ(stayed, c.staysOpen);
    const std::vector<std::string> boxes = host.texts("box");
    if (*c.message == '\0') {
        EXPECT_TRUE(boxes.empty());
    } else {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], c.message);
        EXPECT_EQ(host.shown.back().caption, "一時ファイル作成ディレクトリの指定");
        EXPECT_EQ(host.shown.back().style & mb::IconMask, c.icon);
        EXPECT_EQ(host.texts("beep").size(), 1u) << "the box comes with its sound";
    }
    if (!c.staysOpen) {
        EXPECT_EQ(dlg.folder(), folder);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TemporaryFolder,
    ::testing::Values(
        FolderCase{"Empty", [](const auto &) { return std::string(); }, false,
                   "ディレクトリが指定されませんでした。\n一時ファイルを作成するディレクトリは、"
                   "システムの既定（環境変数 TMPDIR、なければ /tmp）に従います。",
                   mb::IconAsterisk},
        FolderCase{"Existing", [](const auto &t) { return t.path().string(); }, false, "", 0},
        FolderCase{"NotUtf8",
                   [](const auto &t) {
                       std::filesystem::create_directory(t.path() / kDam);
                       return (t.path() / kDam).string();
                   },
                   false, "", 0},
        // The text is the folder as typed: a blank is part of its name.
        FolderCase{"TrailingBlankIsTheName",
                   [](const auto &t) {
                       std::filesystem::create_directory(t.path() / "with blank ");
                       return (t.path() / "with blank ").string();
                   },
                   false, "", 0},
        FolderCase{"LeadingBlankNamesNothing",
                   [](const auto &t) { return " " + t.path().string(); }, true,
                   "指定されたディレクトリが見つかりません。\n指定をやり直してください。",
                   mb::IconExclamation},
        FolderCase{"Missing", [](const auto &t) { return t.file("gone"); }, true,
                   "指定されたディレクトリが見つかりません。\n指定をやり直してください。",
                   mb::IconExclamation},
        // No file can be made there, not even by the super-user.
        FolderCase{"NotWritable", [](const auto &) { return std::string("/proc/self"); }, true,
                   "指定されたディレクトリには書き込めません。\n指定をやり直してください。",
                   mb::IconExclamation}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SettingsDialogs, BrowseOpensTheFolderBrowserAtTheTypedFolder)
{
    CSetTmpDirDlg dlg(nullptr, tmp.path().string() + "/");
    QString title, directory;
    runModal(dlg, [&] {
        QTimer::singleShot(0, &dlg, [&] {
            if (auto *b = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                title = b->windowTitle();
                directory = b->directory().absolutePath();
                b->reject();
            }
        });
        dlg.findChild<QPushButton *>("10421")->click();
    });
    EXPECT_EQ(title, QString::fromUtf8("一時ﾌｧｲﾙ作成ﾌｫﾙﾀﾞを選択してください"));
    EXPECT_EQ(directory, QString::fromStdString(tmp.path().string()));
}

// A folder whose name is not UTF-8 reads as text and, left as shown, keeps its bytes.
TEST_F(SettingsDialogs, TemporaryFolderNotUtf8IsShownReadablyAndKept)
{
    std::filesystem::create_directory(tmp.path() / kDam);
    const std::string folder = (tmp.path() / kDam).string();
    CSetTmpDirDlg dlg(nullptr, folder);
    EXPECT_EQ(dlg.findChild<QLineEdit *>("10420")->text().toStdString(),
              tmp.path().string() + "/ダム\\(CP932)");
    EXPECT_FALSE(runModal(dlg, [&] { clickOk(dlg); }));
    EXPECT_TRUE(host.texts("box").empty());
    EXPECT_EQ(dlg.folder(), folder);
}

TEST_F(SettingsDialogs, SensitivityDialogShowsItsTemplateTexts)
{
    CSensitive dlg(nullptr, 3);
    EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("認識感度"));
    auto *box = dlg.findChild<QCheckBox *>("10500");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QString::fromUtf8("ｷｰﾎﾟｲﾝﾄを表示(&V)"));
    EXPECT_FALSE(box->isChecked());
    const QStringList labels = labelTexts(dlg);
    for (const char *t : {"感度(&S):", "低", "高"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(t))) << t;
    auto *group = dlg.findChild<QGroupBox *>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), QString::fromUtf8("ﾃｽﾄ"));
    EXPECT_NE(group->findChild<QWidget *>("10503"), nullptr) << "the test area is in the group";
}

// The square's colour at the test area's centre.
QColor squareColour(QWidget *area)
{
    return area->grab().toImage().pixelColor(area->rect().center());
}

TEST_F(SettingsDialogs, SensitivityStepsWithinItsRangeAndTheTestAreaAnswersWithinTheRadius)
{
    CSensitive dlg(nullptr, 6);
    auto *slider = dlg.findChild<QSlider *>("10501");
    QWidget *area = dlg.findChild<QWidget *>("10503");
    ASSERT_TRUE(slider && area);
    runModal(dlg, [&] {
        slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
        EXPECT_EQ(slider->value(), 6) << "the top stays the top";
        slider->triggerAction(QAbstractSlider::SliderPageStepSub);
        EXPECT_EQ(slider->value(), 5) << "a page is one pixel";
        EXPECT_EQ(squareColour(area), QColor(Qt::red));
        auto press = [&](QPointF at) {
            QMouseEvent e(QEvent::MouseButtonPress, at, area->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(area, &e);
        };
        const QPointF centre = QRectF(area->rect()).center();
        press(centre + QPointF(8, 0)); // outside the radius of 5
        EXPECT_EQ(squareColour(area), QColor(Qt::red));
        EXPECT_TRUE(host.texts("beep").empty());
        press(centre + QPointF(3, 3)); // within it
        EXPECT_EQ(squareColour(area), QColor(Qt::blue));
        EXPECT_EQ(host.texts("beep").size(), 1u);
        slider->setValue(4); // a new radius starts red
        EXPECT_EQ(squareColour(area), QColor(Qt::red));
        clickOk(dlg);
    });
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.radius(), 4);
}

// The dialogs' table texts by their ids.
TEST_F(SettingsDialogs, TableTextsKeepTheirIds)
{
    const std::pair<int, const char *> texts[] = {
        {10401, "一時ファイル作成フォルダの指定"},
        {10410, "一時ファイル作成ディレクトリの指定"},
        {10412, "指定されたディレクトリが見つかりません。\n指定をやり直してください。"},
        {10421, "参照(&B)..."},
        {10500, "ｷｰﾎﾟｲﾝﾄを表示(&V)"},
        {10510, "認識感度"},
    };
    for (const auto &[id, text] : texts)
        EXPECT_EQ(LoadStringFrom(id), text) << id;
    // Where the text names the system, this one's words stand.
    EXPECT_EQ(LoadStringFrom(10411).rfind("ディレクトリが指定されませんでした。\n", 0), 0u);
    EXPECT_EQ(LoadStringFrom(10411).find("Windows"), std::string::npos);
}

} // namespace
} // namespace kx::pre::ui
