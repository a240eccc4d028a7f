// Guards: the one file dialog lists folders and files whose names are not UTF-8 (which Qt's
// dialog leaves out), readably and each name distinct, answers the exact bytes of the one clicked
// or typed, opens and saves with the keys and refusals a desktop's dialog has, and lists a large
// folder at once.
#include "library/ui/path_dialog.h"

#include "library/resources/library_string_ids.h"
#include "library/strings/text_format.h"
#include "library/ui/path_text.h"
#include "library/ui/testing/file_gestures.h"
#include "library/ui/ui_text.h"
#include "platform/files/file_calls.h"
#include "platform/testing/case_names.h"
#include "platform/testing/temp_dir.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace kx::ui {
namespace {

using kx::testing_support::operator<<;

const std::string kDam = "\x83\x5f\x83\x80";         // ダム
const std::string kBody = "\x92\xe7\x91\xcc.pmxl";   // 堤体.pmxl
const std::string kBodyPdf = "\x92\xe7\x91\xcc.pdf"; // 堤体.pdf
const QString kFilter = QString::fromUtf8("モデル (*.pmxl *.pmx);;すべて (*)");
const QString kDamShown = QString::fromUtf8("ダム\\(CP932)");
const QString kBodyShown = QString::fromUtf8("堤体.pmxl\\(CP932)");

class DialogFolder
{
protected:
    DialogFolder()
    {
        std::filesystem::create_directory(tmp.path() / kDam);
        std::filesystem::create_directory(tmp.path() / "sub");
        for (const std::string &f :
             {kDam + "/" + kBody, kDam + "/notes.txt", std::string("plain.PMXL"),
              std::string("caf\xe9.pmx"), std::string("notes.txt"), std::string(".hidden.pmxl")})
            std::ofstream(tmp.path() / f) << "x";
        // "~" is a folder of the test's.
        m_home = qgetenv("HOME");
        qputenv("HOME", QByteArray::fromStdString(below("sub")));
    }
    ~DialogFolder() { qputenv("HOME", m_home); }
    // "lnk" leads into "sub/deep": "lnk/.." is "sub", not the folder listed.
    void linkIntoSub() const
    {
        std::filesystem::create_directory(tmp.path() / "sub" / "deep");
        std::filesystem::create_directory_symlink("sub/deep", tmp.path() / "lnk");
    }
    std::string below(const std::string &name) const
    {
        return name.empty() ? tmp.path().string() : tmp.path().string() + "/" + name;
    }
    static QTreeView *list(const PathDialog &dlg) { return dlg.findChild<QTreeView *>("fileList"); }
    static QStringList rows(const PathDialog &dlg)
    {
        QStringList shown;
        const QAbstractItemModel *m = list(dlg)->model();
        for (int i = 0; i < m->rowCount(); ++i)
            shown << m->index(i, 0).data().toString();
        return shown;
    }

    testing_support::TempDir tmp;
    QByteArray m_home;
};

struct ListCase
{
    const char *name;
    std::string start; // below the folder
    int filter;
    std::vector<const char *> rows;
};

class OpenDialogList : public DialogFolder, public ::testing::TestWithParam<ListCase>
{
};

TEST_P(OpenDialogList, ListsFoldersFirstThenTheFilesOfTheFilter)
{
    const ListCase &c = GetParam();
    PathDialog dlg(nullptr, PathPurpose::Open, {}, below(c.start), kFilter);
    dlg.findChild<QComboBox *>("fileTypeCombo")->setCurrentIndex(c.filter);
    QStringList expected;
    for (const char *r : c.rows)
        expected << QString::fromUtf8(r);
    EXPECT_EQ(rows(dlg), expected);
    EXPECT_EQ(dlg.folder(), below(c.start));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, OpenDialogList,
    ::testing::Values(ListCase{"NamesNotUtf8Readably",
                               "",
                               0,
                               {"sub", "ダム\\(CP932)", "caf\\xE9.pmx", "plain.PMXL"}},
                      ListCase{"EveryFileUnderTheLastFilter",
                               "",
                               1,
                               {"sub", "ダム\\(CP932)", "caf\\xE9.pmx", "notes.txt", "plain.PMXL"}},
                      ListCase{"StartedInAFolderNotUtf8", kDam, 0, {"堤体.pmxl\\(CP932)"}}),
    kx::testing_support::CaseName{});

struct ChooseCase
{
    const char *name;
    std::vector<const char *> rows; // clicked in turn; none: `typed` is typed
    const char *typed;              // relative to the folder listed; "/..." below it in full
    std::string chosen;             // below the folder; "" when nothing is
    bool refused;                   // a box said the file is not there, or a row was not listed
};

class OpenDialogChoice : public DialogFolder, public ::testing::TestWithParam<ChooseCase>
{
};

TEST_P(OpenDialogChoice, AnswersTheBytesOfTheFileClickedOrTyped)
{
    const ChooseCase &c = GetParam();
    std::ofstream(tmp.path() / "model.pmxl") << "x";
    std::ofstream(tmp.path() / "bare") << "x";
    std::ofstream(tmp.path() / "bare.pmxl") << "x";
    linkIntoSub();
    std::ofstream(tmp.path() / "sub" / "reached.pmxl") << "x";
    PathDialog dlg(nullptr, PathPurpose::Open, {}, below(""), kFilter, "pmxl");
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
        ChooseCase{
            "RowsClicked", {"ダム\\(CP932)", "堤体.pmxl\\(CP932)"}, "", kDam + "/" + kBody, false},
        ChooseCase{"HiddenFileNotListed", {".hidden.pmxl"}, "", "", true},
        ChooseCase{
            "TypedAsShown", {}, "ダム\\(CP932)/堤体.pmxl\\(CP932)", kDam + "/" + kBody, false},
        ChooseCase{"TypedAsReadWithoutMarks", {}, "ダム/堤体.pmxl", kDam + "/" + kBody, false},
        ChooseCase{"TypedInFull", {}, "/ダム/堤体.pmxl", kDam + "/" + kBody, false},
        ChooseCase{"TypedThroughDots", {}, "sub/../ダム/堤体.pmxl", kDam + "/" + kBody, false},
        // A ".." after a folder link climbs from where the link leads, as the system's open does.
        ChooseCase{"TypedDotDotAfterALink", {}, "lnk/../reached.pmxl", "sub/reached.pmxl", false},
        // A file outside the filter is still opened when named.
        ChooseCase{"TypedOutsideTheFilter", {}, "notes.txt", "notes.txt", false},
        ChooseCase{"TypedMissingIsRefused", {}, "ダム/無い.pmxl", "", true},
        // A name without an extension that names nothing is the model file of that name.
        ChooseCase{"TypedWithoutExtension", {}, "model", "model.pmxl", false},
        ChooseCase{"TypedWithoutExtensionExisting", {}, "bare", "bare", false},
        ChooseCase{"TypedWithoutExtensionNeither", {}, "none", "", true}),
    kx::testing_support::CaseName{});

struct SaveCase
{
    const char *name;
    std::string start;  // the proposal below the folder; "" for the folder itself
    const char *typed;  // what the name field reads when Save is pressed; "" as proposed
    bool replace;       // the answer to the question whether to write
    std::string chosen; // below the folder; "" when the dialog stays open or is cancelled
    std::optional<libstr::Id> question; // the question asked before the file is written
    std::string named;                  // the path it names, below the folder
    std::string writes = {};            // through a link: the file it names as the one written
};

class SaveDialogChoice : public DialogFolder, public ::testing::TestWithParam<SaveCase>
{
};

TEST_P(SaveDialogChoice, AnswersTheBytesOfWhatWasTypedOrProposed)
{
    const SaveCase &c = GetParam();
    std::ofstream(tmp.path() / "model.pmxl") << "x";
    // Links in the folder to a file in another one and to one not there yet.
    std::ofstream(tmp.path() / "sub" / "o.pmxl") << "x";
    std::filesystem::create_symlink("sub/o.pmxl", tmp.path() / "link.pmxl");
    std::filesystem::create_symlink(tmp.path() / "sub" / "new.pmxl", tmp.path() / "dangling.pmxl");
    linkIntoSub();
    PathDialog dlg(nullptr, PathPurpose::Save, {}, below(c.start), QString(), "pmxl");
    std::optional<QString> asked;
    auto answer = testing::answerNextModal<PathDialog>([&](PathDialog *d) {
        if (*c.typed)
            d->findChild<QLineEdit *>("fileNameEdit")->setText(QString::fromUtf8(c.typed));
        auto question = testing::answerNextModal<QMessageBox>([&](QMessageBox *box) {
            asked = box->text();
            // Our question shows a name from the file system: as it is, never as markup.
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            box->button(c.replace ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        d->findChild<QPushButton *>("saveButton")->click();
        if (d->isVisible())
            d->reject();
    });
    dlg.exec();
    EXPECT_EQ(dlg.chosenPath(), c.chosen.empty() ? std::string() : below(c.chosen));
    ASSERT_EQ(asked.has_value(), c.question.has_value());
    if (!c.question)
        return;
    // The question names the path and, through a link, the file the save writes.
    QString named = readablePathText(below(c.named));
    if (!c.writes.empty())
        named += QString::fromStdString(kx::formatText(
            libstr::WritesLinkTarget, readablePathText(below(c.writes)).toStdString().c_str()));
    EXPECT_EQ(*asked, withArgs(text(*c.question), {named}));
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, SaveDialogChoice,
    ::testing::Values(
        SaveCase{"SaveAsProposed", kDam + "/" + kBodyPdf, "", false, kDam + "/" + kBodyPdf, {}, ""},
        SaveCase{
            "SaveUnderANewName", kDam + "/" + kBodyPdf, "別.pdf", false, kDam + "/別.pdf", {}, ""},
        SaveCase{"SaveOverAFileAnsweredYes", kDam + "/" + kBodyPdf, "堤体.pmxl\\(CP932)", true,
                 kDam + "/" + kBody, libstr::ReplaceFileQuestion, kDam + "/" + kBody},
        SaveCase{"SaveOverAFileAnsweredNo", kDam + "/" + kBodyPdf, "堤体.pmxl", false, "",
                 libstr::ReplaceFileQuestion, kDam + "/" + kBody},
        SaveCase{"DefaultExtensionGiven", "", "新", false, "新.pmxl", {}, ""},
        SaveCase{"DefaultExtensionGivenThenAsked", "", "model", true, "model.pmxl",
                 libstr::ReplaceFileQuestion, "model.pmxl"},
        SaveCase{"HomeFolder", "", "~/home.pmxl", false, "sub/home.pmxl", {}, ""},
        // A link leads the save into another folder: the question names the file written.
        SaveCase{"SaveOverALinkAnsweredYes", "", "link.pmxl", true, "link.pmxl",
                 libstr::ReplaceFileQuestion, "link.pmxl", "sub/o.pmxl"},
        SaveCase{"SaveOverALinkAnsweredNo", "", "link", false, "", libstr::ReplaceFileQuestion,
                 "link.pmxl", "sub/o.pmxl"},
        // A dangling one would create its target: asked first.
        SaveCase{"SaveOntoADanglingLinkAnsweredYes", "", "dangling.pmxl", true, "dangling.pmxl",
                 libstr::CreateLinkTargetQuestion, "dangling.pmxl", "sub/new.pmxl"},
        SaveCase{"SaveOntoADanglingLinkAnsweredNo", "", "dangling", false, "",
                 libstr::CreateLinkTargetQuestion, "dangling.pmxl", "sub/new.pmxl"},
        // A ".." after a folder link climbs from where the link leads: the file asked about is
        // the one the system writes, never the one the letters fold to.
        SaveCase{"SaveDotDotAfterALinkBesideTheFolderReached",
                 "",
                 "lnk/../model.pmxl",
                 false,
                 "sub/model.pmxl",
                 {},
                 ""},
        SaveCase{"SaveOverDotDotAfterALinkAsksForTheFileReached", "", "lnk/../o.pmxl", true,
                 "sub/o.pmxl", libstr::ReplaceFileQuestion, "sub/o.pmxl"}),
    kx::testing_support::CaseName{});

struct RefusalCase
{
    const char *name;
    std::string start;  // the proposal below the folder
    std::string typed;  // typed when the dialog shows, then Save; none: Save is not pressed
    libstr::Id refusal; // the one box, naming what follows below the folder
    std::string named;
    std::optional<libstr::Id> reason; // its second argument
    std::string field;                // the name field after the box
};

class SaveDialogRefusal : public DialogFolder, public ::testing::TestWithParam<RefusalCase>
{
};

// Each refusal is one box with its one reason, the dialog stays and the name typed or proposed
// stays in its field.
TEST_P(SaveDialogRefusal, SaysTheOneReasonAndKeepsTheName)
{
    const RefusalCase &c = GetParam();
    std::filesystem::create_symlink("gone/x.pmxl", tmp.path() / "lost.pmxl");
    std::filesystem::create_symlink("loop.pmxl", tmp.path() / "loop.pmxl");
    PathDialog dlg(nullptr, PathPurpose::Save, {}, below(c.start), QString(), "pmxl");
    QStringList said;
    QTimer boxes;
    QObject::connect(&boxes, &QTimer::timeout, [&] {
        if (auto *b = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            said << b->text();
            b->accept();
        }
    });
    boxes.start(5);
    QString field;
    auto answer = testing::answerNextModal<PathDialog>([&](PathDialog *d) {
        auto *name = d->findChild<QLineEdit *>("fileNameEdit");
        if (!c.typed.empty()) {
            name->setText(QString::fromStdString(c.typed));
            d->findChild<QPushButton *>("saveButton")->click();
        }
        testing::waitUntil([&] { return !said.isEmpty(); }, 10000);
        field = name->text();
        d->reject();
    });
    dlg.exec();
    const QString named = readablePathText(below(c.named));
    EXPECT_EQ(said, QStringList{c.reason ? withArgs(text(c.refusal), {named, text(*c.reason)})
                                         : withArgs(text(c.refusal), {named})});
    EXPECT_EQ(field, QString::fromStdString(c.field));
}

const std::string kLongName(300, 'a');

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveDialogRefusal,
    ::testing::Values(
        // The folder of the path proposed is gone: the folder is named, the file name kept.
        RefusalCase{
            "ProposalInAFolderGone", "gone/m.pmxl", "", libstr::FolderGone, "gone", {}, "m.pmxl"},
        // A name ending with "/" names a folder, never a file.
        RefusalCase{"TypedFolderNotThere",
                    "",
                    "newdir/",
                    libstr::SaveFolderMissing,
                    "newdir",
                    {},
                    "newdir/"},
        RefusalCase{"LinkIntoAFolderGone",
                    "",
                    "lost.pmxl",
                    libstr::SaveFolderMissing,
                    "gone",
                    {},
                    "lost.pmxl"},
        RefusalCase{"NameTooLong", "", kLongName, libstr::SaveNameRefused, kLongName + ".pmxl",
                    libstr::ReasonNameTooLong, kLongName},
        RefusalCase{"LinkLoop", "", "loop.pmxl", libstr::SaveNameRefused, "loop.pmxl",
                    libstr::ReasonLinkLoop, "loop.pmxl"}),
    kx::testing_support::CaseName{});

class DialogFolders : public DialogFolder, public ::testing::Test
{
protected:
    // The text of the box `act` brings up, answered; empty when none came.
    static QString boxOf(const std::function<void()> &act)
    {
        QString said;
        auto box = testing::answerNextModal<QMessageBox>([&](QMessageBox *b) {
            said = b->text();
            b->accept();
        });
        act();
        return said;
    }
};

// Typing a folder's name enters it; the up button, Backspace and the folders above, offered in
// the look-in list, lead back, each listed by its bytes; "~" is the home folder.
TEST_F(DialogFolders, EntersAndLeavesFoldersNamedInAnyBytes)
{
    PathDialog dlg(nullptr, PathPurpose::Open, {}, below(""), kFilter);
    dlg.show();
    auto *name = dlg.findChild<QLineEdit *>("fileNameEdit");
    name->setText(QString::fromUtf8("ダム"));
    dlg.accept();
    EXPECT_FALSE(dlg.result() == QDialog::Accepted);
    EXPECT_EQ(dlg.folder(), below(kDam));
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_EQ(rows(dlg), QStringList{kBodyShown});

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

    // Backspace in the name field takes letters and nothing more, one too many included: the
    // folder a name typed next lands in stays. From the list it goes up.
    name->clear();
    testing_input::keyClicks(name, QStringLiteral("ab"));
    for (int i = 0; i < 3; ++i)
        testing_input::keyClick(name, Qt::Key_Backspace);
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_EQ(dlg.folder(), below(kDam));
    testing_input::keyClick(list(dlg), Qt::Key_Backspace);
    EXPECT_EQ(dlg.folder(), below(""));
    EXPECT_TRUE(rows(dlg).contains(kDamShown));
    dlg.enterFolder(below("sub"));
    testing_input::keyClick(list(dlg), Qt::Key_Backspace);
    EXPECT_EQ(dlg.folder(), below(""));

    dlg.findChild<QToolButton *>("toParentButton")->click();
    EXPECT_EQ(dlg.folder(), tmp.path().parent_path().string());
    name->setText(QStringLiteral("~"));
    dlg.accept();
    EXPECT_EQ(dlg.folder(), below("sub"));
    dlg.enterFolder("/");
    EXPECT_FALSE(dlg.findChild<QToolButton *>("toParentButton")->isEnabled());
}

// Every refusal is said, and the folder listed stays.
TEST_F(DialogFolders, RefusalsAreSaid)
{
    PathDialog dlg(nullptr, PathPurpose::Save, {}, below("sub"), kFilter);
    dlg.show();
    // The folder listed replaced by a file: entering what it listed, or it again, says so.
    std::filesystem::create_directory(below("sub/inner"));
    ASSERT_TRUE(dlg.enterFolder(below("sub/inner")));
    std::filesystem::remove(below("sub/inner"));
    std::ofstream(below("sub/inner")) << "x";
    EXPECT_EQ(boxOf([&] { dlg.findChild<QComboBox *>("lookInCombo")->activated(0); }),
              withArgs(text(libstr::FolderGone), {readablePathText(below("sub/inner"))}));
    std::filesystem::remove_all(below("sub"));
    std::ofstream(below("sub")) << "x";
    EXPECT_EQ(boxOf([&] { dlg.findChild<QToolButton *>("toParentButton")->click(); }),
              withArgs(text(libstr::FolderGone), {readablePathText(below("sub"))}));
    EXPECT_EQ(dlg.folder(), below("sub/inner"));

    auto *name = dlg.findChild<QLineEdit *>("fileNameEdit");
    dlg.enterFolder(below(""));
    name->setText(QString::fromUtf8("無い/a.pmxl"));
    EXPECT_EQ(boxOf([&] { dlg.accept(); }),
              withArgs(text(libstr::SaveFolderMissing), {readablePathText(below("無い"))}));
    ASSERT_EQ(::mkfifo(below("pipe").c_str(), 0600), 0);
    name->setText(QStringLiteral("pipe"));
    EXPECT_EQ(boxOf([&] { dlg.accept(); }),
              withArgs(text(libstr::SaveNotAFile), {readablePathText(below("pipe"))}));
    EXPECT_FALSE(dlg.result() == QDialog::Accepted);

    if (::geteuid() == 0)
        GTEST_SKIP() << "the super-user reads every folder";
    std::filesystem::create_directory(below("locked"));
    std::filesystem::permissions(below("locked"), std::filesystem::perms::none);
    EXPECT_EQ(boxOf([&] { EXPECT_FALSE(dlg.enterFolder(below("locked"))); }),
              withArgs(text(libstr::FolderUnreadable), {readablePathText(below("locked"))}));
    std::filesystem::permissions(below("locked"), std::filesystem::perms::owner_all);
    EXPECT_EQ(dlg.folder(), below(""));
}

// Names that would hide or rearrange their letters, or spell another's bytes, are rows that read
// differently.
TEST_F(DialogFolders, NamesThatReadAlikeAreDistinctRows)
{
    std::filesystem::create_directory(below("alike"));
    for (const std::string &f : {std::string("car\rret.pmxl"), std::string("carret.pmxl"),
                                 std::string("rlo\u202Elmxp.pmxl"), std::string("\\xC0\\xFE"),
                                 std::string("\xC0\xFE"), kBody, std::string("堤体.pmxl")})
        std::ofstream(below("alike/" + f)) << "x";
    PathDialog dlg(nullptr, PathPurpose::Open, {}, below("alike"), QString());
    const QStringList shown = rows(dlg);
    EXPECT_EQ(shown.size(), 7);
    EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()).size(), 7) << shown.join('|').toStdString();
    for (const QString &row : shown)
        for (const QChar c : row)
            EXPECT_TRUE(c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
                << row.toStdString();
}

// Each column sorts both ways by a click on its header; folders stay above files.
TEST_F(DialogFolders, SortsByEveryColumn)
{
    std::filesystem::create_directory(below("sorted"));
    std::filesystem::create_directory(below("sorted/dir"));
    const std::pair<const char *, int> files[] = {{"b.txt", 300}, {"a.txt", 100}, {"C.txt", 200}};
    int age = 3;
    for (const auto &[file, size] : files) {
        std::ofstream(below(std::string("sorted/") + file)) << std::string(std::size_t(size), 'x');
        std::filesystem::last_write_time(below(std::string("sorted/") + file),
                                         std::filesystem::file_time_type::clock::now() -
                                             std::chrono::hours(24 * age--));
    }
    PathDialog dlg(nullptr, PathPurpose::Open, {}, below("sorted"), QString());
    dlg.show();
    QHeaderView *header = list(dlg)->header();
    const auto clickHeader = [&](int section) {
        testing_input::mouseClick(
            header->viewport(),
            QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
    };
    EXPECT_EQ(rows(dlg), (QStringList{"dir", "a.txt", "b.txt", "C.txt"}));
    clickHeader(0);
    EXPECT_EQ(rows(dlg), (QStringList{"dir", "C.txt", "b.txt", "a.txt"}));
    clickHeader(1);
    EXPECT_EQ(rows(dlg), (QStringList{"dir", "a.txt", "C.txt", "b.txt"}));
    clickHeader(1);
    EXPECT_EQ(rows(dlg), (QStringList{"dir", "b.txt", "C.txt", "a.txt"}));
    clickHeader(2);
    EXPECT_EQ(rows(dlg), (QStringList{"dir", "b.txt", "a.txt", "C.txt"}));
}

// A folder of 100,000 files lists whole: only names are read.
TEST_F(DialogFolders, ListsALargeFolderAtOnce)
{
    const std::string big = below("big");
    std::filesystem::create_directory(big);
    for (int i = 0; i < 100000; ++i) {
        ASSERT_EQ(platform::writeWholeFile(big + "/f" + std::to_string(i) + ".pmxl", {}, 0600), 0);
    }
    PathDialog dlg(nullptr, PathPurpose::Open, {}, big, kFilter);
    dlg.show();
    QApplication::processEvents();
    EXPECT_EQ(list(dlg)->model()->rowCount(), 100000);
}

} // namespace
} // namespace kx::ui
