// Guards: the Open dialog lists folders and files whose names are not UTF-8 (which Qt's dialog
// leaves out), readably, and answers the exact bytes of the one clicked or typed.
#include "library/ui/path_open_dialog.h"

#include "library/ui/path_text.h"
#include "library/ui/testing/file_gestures.h"
#include "platform/testing/case_names.h"
#include "platform/testing/temp_dir.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kx::ui {
namespace {

using kx::testing_support::operator<<;

const std::string kDam = "\x83\x5f\x83\x80";       // ダム
const std::string kBody = "\x92\xe7\x91\xcc.pmxl"; // 堤体.pmxl
const QString kFilter = QString::fromUtf8("モデル (*.pmxl *.pmx);;すべて (*)");

class OpenDialogFolder
{
protected:
    OpenDialogFolder()
    {
        std::filesystem::create_directory(tmp.path() / kDam);
        std::filesystem::create_directory(tmp.path() / "sub");
        for (const std::string &f :
             {kDam + "/" + kBody, kDam + "/notes.txt", std::string("plain.PMXL"),
              std::string("caf\xe9.pmx"), std::string("notes.txt"), std::string(".hidden.pmxl")})
            std::ofstream(tmp.path() / f) << "x";
    }
    std::string below(const std::string &name) const
    {
        return name.empty() ? tmp.path().string() : tmp.path().string() + "/" + name;
    }
    static QStringList rows(const PathOpenDialog &dlg)
    {
        QStringList shown;
        auto *list = dlg.findChild<QTreeWidget *>("fileList");
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            shown << list->topLevelItem(i)->text(0);
        return shown;
    }

    testing_support::TempDir tmp;
};

struct ListCase
{
    const char *name;
    std::string start; // below the folder
    int filter;
    std::vector<const char *> rows;
};

class OpenDialogList : public OpenDialogFolder, public ::testing::TestWithParam<ListCase>
{
};

TEST_P(OpenDialogList, ListsFoldersFirstThenTheFilesOfTheFilter)
{
    const ListCase &c = GetParam();
    PathOpenDialog dlg(nullptr, {}, below(c.start), kFilter);
    dlg.findChild<QComboBox *>("fileTypeCombo")->setCurrentIndex(c.filter);
    QStringList expected;
    for (const char *r : c.rows)
        expected << QString::fromUtf8(r);
    EXPECT_EQ(rows(dlg), expected);
    EXPECT_EQ(dlg.folder(), below(c.start));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, OpenDialogList,
    ::testing::Values(
        ListCase{"NamesNotUtf8Readably", "", 0, {"sub", "ダム", "caf\\xE9.pmx", "plain.PMXL"}},
        ListCase{"EveryFileUnderTheLastFilter",
                 "",
                 1,
                 {"sub", "ダム", "caf\\xE9.pmx", "notes.txt", "plain.PMXL"}},
        ListCase{"StartedInAFolderNotUtf8", kDam, 0, {"堤体.pmxl"}}),
    kx::testing_support::CaseName{});

struct ChooseCase
{
    const char *name;
    std::vector<const char *> rows; // clicked in turn; none: `typed` is typed
    const char *typed;              // relative to the folder listed; "/..." below it in full
    std::string chosen;             // below the folder; "" when nothing is
    bool refused;                   // a box said the file is not there, or a row was not listed
};

class OpenDialogChoice : public OpenDialogFolder, public ::testing::TestWithParam<ChooseCase>
{
};

TEST_P(OpenDialogChoice, AnswersTheBytesOfTheFileClickedOrTyped)
{
    const ChooseCase &c = GetParam();
    PathOpenDialog dlg(nullptr, {}, below(""), kFilter);
    const QString folder = readablePathText(below(""));
    QStringList refused;
    std::unique_ptr<QTimer> answer;
    if (!c.rows.empty()) {
        QStringList rows;
        for (const char *r : c.rows)
            rows << QString::fromUtf8(r);
        answer = testing::answerFileDialogByRows(folder, rows, refused);
    } else {
        const QString typed = QString::fromUtf8(c.typed);
        answer =
            testing::answerFileDialogWith(typed.startsWith('/') ? folder + typed : typed, refused);
    }
    dlg.exec();
    EXPECT_EQ(dlg.chosenPath(), c.chosen.empty() ? std::string() : below(c.chosen));
    EXPECT_EQ(!refused.isEmpty(), c.refused) << refused.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, OpenDialogChoice,
    ::testing::Values(
        ChooseCase{"RowsClicked", {"ダム", "堤体.pmxl"}, "", kDam + "/" + kBody, false},
        ChooseCase{"HiddenFileNotListed", {".hidden.pmxl"}, "", "", true},
        ChooseCase{"TypedAsShown", {}, "ダム/堤体.pmxl", kDam + "/" + kBody, false},
        ChooseCase{"TypedInFull", {}, "/ダム/堤体.pmxl", kDam + "/" + kBody, false},
        ChooseCase{"TypedThroughDots", {}, "sub/../ダム/堤体.pmxl", kDam + "/" + kBody, false},
        // A file outside the filter is still opened when named.
        ChooseCase{"TypedOutsideTheFilter", {}, "notes.txt", "notes.txt", false},
        ChooseCase{"TypedMissingIsRefused", {}, "ダム/無い.pmxl", "", true}),
    kx::testing_support::CaseName{});

class OpenDialogFolders : public OpenDialogFolder, public ::testing::Test
{
};

// Typing a folder's name enters it; the up button and the folders above, offered in the look-in
// list, lead back, each listed by its bytes.
TEST_F(OpenDialogFolders, EntersAndLeavesFoldersNamedInAnyBytes)
{
    PathOpenDialog dlg(nullptr, {}, below(""), kFilter);
    auto *name = dlg.findChild<QLineEdit *>("fileNameEdit");
    name->setText(QString::fromUtf8("ダム"));
    dlg.accept();
    EXPECT_FALSE(dlg.result() == QDialog::Accepted);
    EXPECT_EQ(dlg.folder(), below(kDam));
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_EQ(rows(dlg), QStringList{QString::fromUtf8("堤体.pmxl")});

    auto *lookIn = dlg.findChild<QComboBox *>("lookInCombo");
    ASSERT_GE(lookIn->count(), 2);
    EXPECT_EQ(lookIn->itemText(0), readablePathText(below(kDam)));
    EXPECT_EQ(lookIn->itemText(1), readablePathText(below("")));
    EXPECT_EQ(lookIn->itemText(lookIn->count() - 1), QStringLiteral("/"));

    // Patterns typed list the files they match, the folders still listed.
    name->setText(QStringLiteral("*.txt"));
    dlg.accept();
    EXPECT_EQ(rows(dlg), QStringList{QStringLiteral("notes.txt")});
    dlg.findChild<QComboBox *>("fileTypeCombo")->setCurrentIndex(1);
    EXPECT_EQ(rows(dlg).size(), 2);

    dlg.findChild<QToolButton *>("toParentButton")->click();
    EXPECT_EQ(dlg.folder(), below(""));
    EXPECT_TRUE(rows(dlg).contains(QString::fromUtf8("ダム")));
    dlg.enterFolder("/");
    EXPECT_FALSE(dlg.findChild<QToolButton *>("toParentButton")->isEnabled());
}

// A dialog given no folder starts in the folder of the file chosen last, named in any bytes.
TEST_F(OpenDialogFolders, StartsWhereTheLastFileWasChosen)
{
    PathOpenDialog first(nullptr, {}, below(""), kFilter);
    QStringList refused;
    auto answer = testing::answerFileDialogWith(QString::fromUtf8("ダム/堤体.pmxl"), refused);
    first.exec();
    ASSERT_EQ(first.chosenPath(), below(kDam + "/" + kBody));
    PathOpenDialog next(nullptr, {}, {}, kFilter);
    EXPECT_EQ(next.folder(), below(kDam));
}

} // namespace
} // namespace kx::ui
