// The mesh export's dialogs as a user drives them: typed formats, records per line, a reordered
// list and the number boxes reach the export's values and are stored on OK; a value the export
// would refuse keeps the dialog open with its message and stores nothing; the save dialog
// carries the format dialog of its form.
#include "pre/mesh_export/ui/mesh_out_dlg.h"

#include "library/host/scripted_host.h"
#include "library/resources/library_string_ids.h"
#include "library/settings/ini_backend.h"
#include "library/settings/pre_processor_settings.h"
#include "library/settings/settings_backend.h"
#include "library/ui/numeric_edit.h"
#include "library/ui/testing/answer_modal.h"
#include "library/ui/testing/input_events.h"
#include "library/ui/testing/wait_until.h"
#include "library/ui/ui_text.h"
#include "platform/testing/case_names.h"
#include "platform/testing/temp_dir.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>

namespace kx::pre::ui {
namespace {

using namespace testing_input;

// Each scope object is declared right after the fake it is given, so it is built once that fake
// exists and destroyed before it. googletest builds a new fixture for each test, so the ini starts
// empty and nothing stored by one test reaches the next.
class MeshOutDialog : public ::testing::Test
{
protected:
    // Replaces the text of a field by typing.
    static void type(QLineEdit *edit, const QString &text)
    {
        // Select all and Delete come first, so an empty text leaves the field empty, which the
        // EmptyRecordsPerLine case needs. Sending key events rather than calling setText() makes
        // the line edit emit textEdited as it does for a user.
        edit->setFocus();
        edit->selectAll();
        keyClick(edit, Qt::Key_Delete);
        for (QChar c : text)
            keyClick(edit, Qt::Key_unknown, Qt::NoModifier, QString(c));
    }
    static void ok(QDialog &dlg)
    {
        // The click runs the dialog's accept() before it returns; processEvents() then delivers
        // what was queued, so that the checks see the settled state.
        dlg.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        QApplication::processEvents();
    }
    std::string stored(int preset, const char *key)
    {
        // The section is numbered by preset, counted from 0, so preset 0 reads MESHOUTFORMAT0. A
        // key that was never written gives "", which the tests take as proof that nothing was
        // stored.
        return ini.getString(VorizuIni, "MESHOUTFORMAT" + std::to_string(preset), key, "");
    }

    ScriptedHost host;
    HostScope hostScope{host};
    MemorySettings settings;
    SettingsBackendScope settingsScope{settings};
    MemoryIni ini;
    IniBackendScope iniScope{ini};
};

// Follows one edit through the whole path: typed into the controls, read back from formats(),
// stored by OK, and loaded by a second dialog.
TEST_F(MeshOutDialog, TypedValuesReachTheExportValuesAndAreStoredOnOk)
{
    CMshOutDlg dlg(nullptr, 0);
    dlg.show();
    ASSERT_EQ(dlg.kindList()->count(), kExportKinds);
    EXPECT_EQ(dlg.kindList()->item(0)->text(), QString::fromUtf8("要素構成節点番号"));
    EXPECT_FALSE(dlg.upButton()->isEnabled());
    EXPECT_EQ(dlg.formatEdit()->text(), "10I5");

    dlg.kindList()->setCurrentRow(2); // restraints
    EXPECT_EQ(dlg.formatEdit()->text(), "2I5,2F10.3");
    type(dlg.formatEdit(), "2I5X,2F10.3");
    type(dlg.perLineEdit(), "2");
    // The moved entry stays selected: restraints go from row 2 to row 3 and the current row
    // follows them.
    dlg.downButton()->click();
    EXPECT_EQ(dlg.kindList()->currentRow(), 3);
    EXPECT_EQ(dlg.kindList()->item(3)->text(), QString::fromUtf8("拘束"));
    // Row 4 is the last of the five, so there is nothing below to change places with.
    dlg.kindList()->setCurrentRow(4);
    EXPECT_FALSE(dlg.downButton()->isEnabled());
    dlg.nodeNumbersBox()->click();

    const MeshExportFormats &f = dlg.formats();
    EXPECT_EQ(f.format[kExportRestraints], "2I5X,2F10.3");
    EXPECT_EQ(f.perLine[kExportRestraints], 2);
    // The order array is indexed by list position and holds kinds: after the move, position 2
    // holds kind 3 (point loads) and position 3 holds kind 2 (restraints).
    EXPECT_EQ(f.order, (std::array<int, kExportKinds>{0, 1, 3, 2, 4}));
    EXPECT_TRUE(f.nodeNumbers);
    EXPECT_FALSE(f.elementNumbers);

    ok(dlg);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.isVisible());
    // JUN keys are numbered by list position, but FORMAT and NUMELEMINLINE keys by kind.
    // Restraints now stand at position 3, so JUN3 is 2, while their format stays under FORMAT2.
    EXPECT_EQ(stored(0, "JUN2"), "3");
    EXPECT_EQ(stored(0, "JUN3"), "2");
    EXPECT_EQ(stored(0, "FORMAT2"), "2I5X,2F10.3");
    EXPECT_EQ(stored(0, "NUMELEMINLINE2"), "2");

    // Reopened, the list shows the stored order.
    CMshOutDlg again(nullptr, 0);
    // A second dialog shares no members with the first, so the order and format it shows can only
    // have come from the stored settings.
    again.show();
    EXPECT_EQ(again.kindList()->item(2)->text(), QString::fromUtf8("集中荷重"));
    EXPECT_EQ(again.kindList()->item(3)->text(), QString::fromUtf8("拘束"));
    EXPECT_EQ(again.formats().format[kExportRestraints], "2I5X,2F10.3");
}

struct RefusedCase
{
    // Becomes part of the generated test's name.
    const char *name;
    int preset;
    // The list row to select. With nothing stored the list is in its default order, so the row is
    // also the number of the kind.
    int row;
    const char *format;  // typed into the format field unless null
    const char *perLine; // typed into the records-per-line field unless null
    const char *message;
};

class MeshOutRefused : public MeshOutDialog, public ::testing::WithParamInterface<RefusedCase>
{
};

TEST_P(MeshOutRefused, KeepsTheDialogOpenWithItsMessageAndStoresNothing)
{
    const RefusedCase &c = GetParam();
    CMshOutDlg dlg(nullptr, c.preset);
    dlg.show();
    dlg.kindList()->setCurrentRow(c.row);
    // Null leaves the field at its default, whereas "" is typed and empties it, so the two must
    // not be exchanged in the table.
    if (c.format)
        type(dlg.formatEdit(), QString::fromUtf8(c.format));
    if (c.perLine)
        type(dlg.perLineEdit(), QString::fromUtf8(c.perLine));
    // The answer has to be in place before the click, because the message box comes up while
    // accept() is still running.
    host.boxAnswers = {id::Ok};
    ok(dlg);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    ASSERT_FALSE(host.shown.empty());
    const ScriptedHost::Shown &box = host.shown.back();
    EXPECT_EQ(box.kind, "box");
    EXPECT_EQ(box.text, c.message);
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.style, mb::Ok | mb::IconExclamation);
    // The box alone tells it: no beep before it.
    EXPECT_EQ(std::count_if(host.shown.begin(), host.shown.end(),
                            [](const ScriptedHost::Shown &s) { return s.kind == "beep"; }),
              0);
    // Both keys are checked whichever row was bad. In ZeroDigits, for example, the fault is in
    // kind 1, so a missing FORMAT2 shows that the kinds with good values were not written either.
    EXPECT_EQ(stored(c.preset, "JUN0"), "");
    EXPECT_EQ(stored(c.preset, "FORMAT2"), "");
}

// Each row spoils a single field and leaves the rest at their defaults, so the message must name
// that row's kind and either its format or its record count. RepeatTooShort uses preset 2, whose
// default element format is 6I5, so 5I5 is one number short.
const RefusedCase Refused[] = {
    {"ParenthesisedRepeat", 0, 2, "2(I5),2F10.3", nullptr, "拘束の書式指定が間違っています"},
    {"BlankAfterComma", 0, 2, "2I5, 2F10.3", nullptr, "拘束の書式指定が間違っています"},
    {"RepeatTooShort", 2, 0, "5I5", nullptr, "要素構成節点番号の書式指定が間違っています"},
    {"ZeroDigits", 0, 1, "2F10.0", nullptr, "節点座標の書式指定が間違っています"},
    {"NoRecordsPerLine", 0, 1, nullptr, "0", "節点座標の行内レコード数が不正です"},
    {"ElevenRecordsPerLine", 1, 4, nullptr, "11", "分布荷重の行内レコード数が不正です"},
    {"EmptyRecordsPerLine", 0, 3, nullptr, "", "集中荷重の行内レコード数が不正です"},
};

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(Values, MeshOutRefused, ::testing::ValuesIn(Refused),
                         kx::testing_support::CaseName{});

// Two kinds are made wrong in different ways, and the list is arranged so that list order and kind
// order disagree about which comes first. Distributed loads (kind 4) move up to row 3 with a bad
// format, and point loads (kind 3) drop to row 4 with a bad count. A check by kind number would
// report the point loads' count instead.
TEST_F(MeshOutDialog, FirstRefusalInListOrderIsShown)
{
    CMshOutDlg dlg(nullptr, 0);
    dlg.show();
    dlg.kindList()->setCurrentRow(4);
    type(dlg.formatEdit(), "I5");
    dlg.upButton()->click(); // distributed loads now before point loads
    dlg.kindList()->setCurrentRow(4);
    type(dlg.perLineEdit(), "12"); // point loads
    host.boxAnswers = {id::Ok};
    ok(dlg);
    ASSERT_FALSE(host.shown.empty());
    EXPECT_EQ(host.shown.back().text, "分布荷重の書式指定が間違っています");
}

TEST_F(MeshOutDialog, DefaultsKeepTheOrderAndCancelLosesEditsButNotTheFlags)
{
    CMshOutDlg dlg(nullptr, 1);
    dlg.show();
    dlg.kindList()->setCurrentRow(1);
    // Nodes move to row 0 and stay selected, so the text typed next goes into the nodes' format
    // and not the elements'.
    dlg.upButton()->click();
    type(dlg.formatEdit(), "2E12.4");
    type(dlg.perLineEdit(), "7");
    // The defaults undo the typed 2E12.4 and 7 but leave the order alone, so nodes are still first
    // afterwards. The 3 in the expected counts is the nodes' default.
    dlg.defaultsButton()->click();
    EXPECT_EQ(dlg.formats().format[kExportNodes], "2F10.3");
    EXPECT_EQ(dlg.formats().perLine, (std::array<int, kExportKinds>{1, 3, 1, 1, 1}));
    EXPECT_EQ(dlg.formats().order, (std::array<int, kExportKinds>{1, 0, 2, 3, 4}));
    EXPECT_EQ(dlg.formatEdit()->text(), "2F10.3");

    dlg.elementNumbersBox()->click();
    // Cancelling writes nothing, so the reload below finds no stored values and gives the defaults
    // of preset 1 in the default order. The element number flag survives because LoadFormats()
    // leaves the flags as they are.
    dlg.reject();
    EXPECT_EQ(stored(1, "JUN0"), "");
    // What the export reads next: the stored values, with the flags as they were clicked.
    dlg.LoadFormats();
    EXPECT_EQ(dlg.formats().order, (std::array<int, kExportKinds>{0, 1, 2, 3, 4}));
    EXPECT_EQ(dlg.formats().format[kExportElements], "4I5");
    EXPECT_TRUE(dlg.formats().elementNumbers);
}

// Counts the requests for the format dialog and replaces the way it is run, so that the test can
// go on while it is open.
class ScriptedSaveDialog : public CMshOutFileDlg
{
public:
    using CMshOutFileDlg::CMshOutFileDlg;
    int formatRuns = 0;

protected:
    void runFormatDialog() override
    {
        ++formatRuns;
        // show() returns at once, so the click on the format button comes back to the test.
        // Showing also triggers the dialog's loading of its stored settings, which the later check
        // of the format field relies on.
        formatDialog().show();
        formatDialog().kindList()->setCurrentRow(0);
    }
};

TEST_F(MeshOutDialog, SaveDialogCarriesTheFormatDialogOfItsForm)
{
    ScriptedSaveDialog save(nullptr, MeshExportForm::QuadTri, {});
    save.show();
    QApplication::processEvents();
    EXPECT_EQ(save.windowTitle(), QString::fromUtf8("他ソルバー用に出力"));
    ASSERT_TRUE(save.formatButton()->isVisible());
    save.formatButton()->click();
    EXPECT_EQ(save.formatRuns, 1);
    // The preset is the form less one, so QuadTri gives 2, and the first kind's format is that
    // preset's 6I5.
    EXPECT_EQ(save.formatDialog().formats().preset, 2);
    EXPECT_EQ(save.formatDialog().formatEdit()->text(), "6I5");
    // Being a child of the save dialog, the format dialog is deleted by Qt together with it.
    EXPECT_EQ(save.formatDialog().parentWidget(), &save);
    save.formatDialog().hide();
    EXPECT_EQ(save.chosenPath(), "");
}

// The save dialog starts in the folder of the "CurrentDirectory" setting, by default the
// program's working folder.
TEST_F(MeshOutDialog, TheSaveDialogStartsInTheCurrentDirectorySetting)
{
    {
        // The inner block ends this dialog before the setting changes. Nothing has been set yet,
        // so it shows the default folder.
        const CMshOutFileDlg save(nullptr, MeshExportForm::Generated, {});
        EXPECT_EQ(save.folder(), QDir::currentPath().toStdString());
    }
    const kx::testing_support::TempDir dir;
    PreProcessorSettings().CurrentDirectory.setValue(dir.path().string());
    const CMshOutFileDlg save(nullptr, MeshExportForm::Generated, {});
    // Both sides are made canonical because the temporary folder may itself be reached through a
    // link, which would make equal folders differ as text.
    EXPECT_EQ(std::filesystem::canonical(save.folder()), std::filesystem::canonical(dir.path()));
    // A folder named in bytes that are not UTF-8 ("ダム" in Shift_JIS) is that folder.
    const std::string dam = dir.path().string() + "/\x83\x5f\x83\x80";
    std::filesystem::create_directory(dam);
    PreProcessorSettings().CurrentDirectory.setValue(dam);
    const CMshOutFileDlg inDam(nullptr, MeshExportForm::Generated, {});
    EXPECT_EQ(inDam.folder(), dam);
}

// Every label of the save dialog with a mnemonic shows it as an underlined letter, never as a
// literal "(&T)": a label only does so with a buddy.
TEST_F(MeshOutDialog, TheSaveDialogsLabelsTakeTheirMnemonics)
{
    CMshOutFileDlg save(nullptr, MeshExportForm::Generated, {});
    save.show();
    QApplication::processEvents();
    int withMnemonic = 0;
    for (QLabel *label : save.findChildren<QLabel *>()) {
        // Hidden labels are passed over, which is why the dialog is shown first; isVisible() is
        // false for a child of a dialog not yet shown.
        if (!label->isVisible() || !label->text().contains(QLatin1Char('&')))
            continue;
        ++withMnemonic;
        EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
    }
    // Without this count the test would pass on a dialog that has no label with a mnemonic at all.
    EXPECT_GE(withMnemonic, 2) << "the file name and file type labels";
}

// The open model's file typed as the export's output, by any name the system reaches it by: the
// dialog says that the output is the file read, in the table's words, asks nothing about
// replacing it, and stays open with nothing chosen.
struct ModelNameCase
{
    const char *name;
    // Typed into the file name field, relative to the folder the dialog starts in.
    const char *typed;
};

class MeshOutOverTheModel : public MeshOutDialog,
                            public ::testing::WithParamInterface<ModelNameCase>
{
};

TEST_P(MeshOutOverTheModel, IsRefusedAndTheDialogStays)
{
    const kx::testing_support::TempDir dir;
    const std::filesystem::path model = dir.path() / "m.pmxl";
    kx::testing_support::writeBytes(model.string(), "model");
    // Gives the one file further names: a second directory entry and a symbolic link. A comparison
    // of path text would take each for a different file.
    std::filesystem::create_hard_link(model, dir.path() / "hard.pmxl");
    std::filesystem::create_symlink("m.pmxl", dir.path() / "link.pmxl");
    std::filesystem::create_directories(dir.path() / "deep" / "inner");
    // lnk leads to deep/inner, so the system resolves lnk/../../m.pmxl by going up from there to
    // deep, then to the temporary folder, and finds the model. Cancelling "lnk/.." as text would
    // leave ../m.pmxl, in the folder above.
    std::filesystem::create_directory_symlink("deep/inner", dir.path() / "lnk");
    PreProcessorSettings().CurrentDirectory.setValue(dir.path().string());
    CMshOutFileDlg save(nullptr, MeshExportForm::Generated, model.string());
    QStringList said;
    QTimer boxes;
    // A message box runs its own event loop inside the save button's click(), so the test cannot
    // answer it in line. This timer keeps firing in that loop, notes the text of a box and closes
    // it. It prefers No, so a question about replacing the file would be noted too and then
    // declined.
    QObject::connect(&boxes, &QTimer::timeout, [&] {
        if (auto *b = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            said << b->text();
            b->button(b->standardButtons().testFlag(QMessageBox::No) ? QMessageBox::No
                                                                     : QMessageBox::Ok)
                ->click();
        }
    });
    boxes.start(5);
    bool stayed = false;
    // Arranged before exec(), which blocks until the reject() at the end of this function closes
    // the dialog.
    auto answer = kx::ui::testing::answerNextModal<CMshOutFileDlg>([&](CMshOutFileDlg *d) {
        d->findChild<QLineEdit *>("fileNameEdit")->setText(QString::fromUtf8(GetParam().typed));
        d->findChild<QPushButton *>("saveButton")->click();
        kx::ui::testing::waitUntil([&] { return !said.isEmpty(); }, 10000);
        // Read before reject(), which hides the dialog and would make the check meaningless.
        stayed = d->isVisible();
        d->reject();
    });
    save.exec();
    // Exactly one box: a second entry would mean that the dialog also asked about replacing the
    // file.
    ASSERT_EQ(said.size(), 1) << said.join('\n').toStdString();
    EXPECT_TRUE(said[0].startsWith(kx::ui::text(libstr::OutputIsInput) + "\n対象: "))
        << said[0].toStdString();
    EXPECT_TRUE(stayed);
    EXPECT_EQ(save.chosenPath(), "");
    EXPECT_EQ(kx::testing_support::readBytes(model.string()), "model");
}

INSTANTIATE_TEST_SUITE_P(Names, MeshOutOverTheModel,
                         ::testing::Values(ModelNameCase{"AsOpened", "m.pmxl"},
                                           ModelNameCase{"ASecondName", "hard.pmxl"},
                                           ModelNameCase{"ALinkToIt", "link.pmxl"},
                                           ModelNameCase{"DotDotAfterAFolderLink",
                                                         "lnk/../../m.pmxl"}),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx::pre::ui
