// Every number field of the drawing window's dialogs is the library's field: a double click opens
// the keypad asking with the field's label, a letter is refused as it is typed, and the right
// button offers the number format, kept for each field under its dialog's title and its id and
// shown again the next time that dialog opens. The division dialog's count is an integer field:
// an integer keypad and the plain edit menu.

#include "library/controls/keypad.h"
#include "library/controls/numeric_field.h"
#include "library/host/scripted_host.h"
#include "library/settings/settings_backend.h"
#include "library/strings/library_strings.h"
#include "library/ui/num_format_dlg.h"
#include "library/ui/num_input_dlg.h"
#include "library/ui/numeric_edit.h"
#include "library/ui/ui_text.h"
#include "platform/text/number_text.h"
#include "pre/core/testing/pre_strings.h"
#include "pre/geometry_editor/ui/abs_coor_dlg.h"
#include "pre/geometry_editor/ui/ang_input_dlg.h"
#include "pre/geometry_editor/ui/cad_bolt_dlg.h"
#include "pre/geometry_editor/ui/numeric_input_dlgs.h"
#include "pre/geometry_editor/ui/testing/typing.h"
#include "pre/resources/pre_string_ids.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace kx::pre::ui {
namespace {

using testing::typeInto;

// One expected field of a dialog. The id in decimal is also the object name by which fieldOf finds
// it, and `integer` says that the field must be a CIntEdit.
struct FieldRow
{
    int id;
    const char *prompt; // the keypad's title: the label without its mnemonic
    bool integer = false;
};

// One case of the suite. `make` returns a new dialog that the test owns, and it runs twice per
// case, so that the second dialog has to take its formats from the settings.
struct DialogFields
{
    const char *name;
    std::function<QDialog *()> make;
    std::vector<FieldRow> fields;
};

// Runs `act` on the modal dialog of type D that the next event loop opens.
template <typename D, typename Act> void whenModal(Act act)
{
    // The timer has to be queued before the dialog opens: the dialog's own event loop then runs
    // `act` while the caller is still waiting inside it. When the active modal widget is not a D,
    // `act` is skipped, so callers learn of a missing dialog from what `act` failed to record.
    QTimer::singleShot(0, [act] {
        if (auto *d = dynamic_cast<D *>(QApplication::activeModalWidget()))
            act(*d);
    });
}

// A new fixture per case gives each dialog its own host record and in-memory settings, so beeps
// and stored formats do not carry over from one case to the next.
class DialogNumberFields : public ::testing::TestWithParam<DialogFields>
{
protected:
    // The expected titles and labels come from the string table, so it is loaded before a case
    // builds its dialog.
    void SetUp() override { ASSERT_GT(pre::testing::loadPreStrings(), 0); }

    int beeps() const { return static_cast<int>(host.texts("beep").size()); }

    // Each scope is declared after the object it refers to and is therefore destroyed before it.
    ScriptedHost host;
    HostScope scope{host};
    MemorySettings settings;
    SettingsBackendScope settingsScope{settings};
};

// A double click on the field: the keypad's title, kind and text, then 4 and 2 typed on its
// buttons and OK.
struct KeypadSeen
{
    // Stays false when no keypad came up, which separates that failure from a keypad with an empty
    // text.
    bool opened = false;
    QString title, text;
    int kind = 0;
};

KeypadSeen takeFromKeypad(kx::CFloatEdit *field)
{
    KeypadSeen seen;
    // Queued ahead of the double click, since the keypad is expected to hold up sendEvent until it
    // is closed.
    whenModal<kx::CNumInpDlg>([&seen](kx::CNumInpDlg &pad) {
        // Recorded before any button is pressed, so the text is what the field handed over and not
        // what is typed below.
        seen = {true, pad.windowTitle(), pad.GetText(), pad.kind()};
        // Clear comes first so that the digits replace the old text. Buttons are looked up by key
        // code in decimal: the one for '4' is named "52".
        for (int key : {kx::keypad::Clear, int('4'), int('2')})
            pad.findChild<QPushButton *>(QString::number(key))->click();
        pad.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    const QPoint at = field->rect().center();
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, field->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &dbl);
    // Lets the queued lambda run even if the double click opened nothing; it holds a reference to
    // `seen`, which ends with this function.
    QApplication::processEvents();
    return seen;
}

// The right button on the field: whether its menu offers the number format; when it does, the
// format `chosen` (width, precision, exponent form) is taken through it.
bool chooseFormatByMenu(kx::CFloatEdit *field, int width, int precision)
{
    bool offered = false;
    // A context menu is a popup and not a modal dialog, so whenModal would not find it; the active
    // popup is asked for instead.
    QTimer::singleShot(0, [&offered, width, precision] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction *format = nullptr;
        for (QAction *a : menu->actions())
            if (a->text() == kx::ui::text(libstr::NumberFormatMenu))
                format = a;
        offered = format != nullptr;
        // Hidden before the early return, so a menu without the format entry is closed as well and
        // does not keep its loop running.
        menu->hide();
        if (!format)
            return;
        // Queued before trigger(), because the format dialog opens from inside that call.
        whenModal<CNumFormatDlg>([width, precision](CNumFormatDlg &d) {
            // 1011 takes the width and 1012 the precision: 12 and 1, with the exponent form, are
            // expected to be stored as "%12.1e".
            d.findChild<CIntEdit *>("1011")->SetInt(width);
            d.findChild<CIntEdit *>("1012")->SetInt(precision);
            d.findChild<QRadioButton *>("1014")->click(); // the exponent form
            d.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        format->trigger();
    });
    const QPoint at = field->rect().center();
    QContextMenuEvent ev(QContextMenuEvent::Mouse, at, field->mapToGlobal(at));
    QApplication::sendEvent(field, &ev);
    QApplication::processEvents();
    return offered;
}

// A value printed in a format as a field shows it: without the blanks in front.
QString shownAs(const std::string &format, double value)
{
    return QString::fromStdString(platform::formatC(format.c_str(), value)).trimmed();
}

// Gives null when no child has the id as its name or when that child is of another class. An
// integer field is found too, since CIntEdit is a CFloatEdit.
kx::CFloatEdit *fieldOf(QDialog &dlg, int id)
{
    return dlg.findChild<kx::CFloatEdit *>(QString::number(id));
}

// Takes each field through keypad, typing and format menu in turn, and the steps build on each
// other: the keypad leaves 42, typing replaces it with 7, and the 7 is then shown in the new
// format. A second dialog afterwards proves that the formats were stored.
TEST_P(DialogNumberFields, KeypadRefusedLettersAndAFormatOfTheirOwn)
{
    const DialogFields &c = GetParam();
    std::vector<std::string> formats(c.fields.size());
    {
        // This dialog ends with the block, so the formats found further down come from the
        // settings and not from a field that is still alive.
        std::unique_ptr<QDialog> dlg(c.make());
        for (std::size_t i = 0; i < c.fields.size(); ++i) {
            const FieldRow &row = c.fields[i];
            SCOPED_TRACE(row.id);
            kx::CFloatEdit *field = fieldOf(*dlg, row.id);
            ASSERT_NE(field, nullptr) << "not the library's number field";
            EXPECT_EQ(dynamic_cast<kx::CIntEdit *>(field) != nullptr, row.integer);

            const QString before = field->text();
            const KeypadSeen pad = takeFromKeypad(field);
            ASSERT_TRUE(pad.opened) << "no keypad on a double click";
            EXPECT_EQ(pad.title.toStdString(), row.prompt);
            EXPECT_EQ(pad.text, before);
            const int kind = row.integer ? keypad::Integer | keypad::NoSign : keypad::Real;
            EXPECT_EQ(pad.kind, kind);
            EXPECT_EQ(field->text().toStdString(), "42");

            // Drops what the host has recorded so far, so the single beep expected below belongs
            // to the refused "x".
            host.shown.clear();
            typeInto(field, "7x");
            EXPECT_EQ(field->text().toStdString(), "7") << "a letter was taken";
            EXPECT_EQ(beeps(), 1);

            const std::string name = std::string(field->formatValueName());
            // The id is written in upper-case hexadecimal: field 1000 is kept under the dialog's
            // title followed by "-3E8".
            EXPECT_EQ(name, "CVEditFormat\\" + dlg->windowTitle().toStdString() + "-" +
                                QString::number(row.id, 16).toUpper().toStdString());
            // A precision by position keeps the formats apart: the first field gets "%12.1e" and
            // the third "%12.3e", so a format saved under a neighbour's name would be noticed.
            const int precision = static_cast<int>(i) + 1;
            EXPECT_EQ(chooseFormatByMenu(field, 12, precision), !row.integer);
            if (!row.integer) {
                formats[i] = "%12." + std::to_string(precision) + "e";
                EXPECT_EQ(loadFieldFormat(controlsProfile(), name), formats[i]);
                EXPECT_EQ(field->text(), shownAs(formats[i], 7.0));
            }
        }
    }
    // The next time the dialog opens, each field shows its preset in its own format.
    std::unique_ptr<QDialog> again(c.make());
    for (std::size_t i = 0; i < c.fields.size(); ++i) {
        if (c.fields[i].integer)
            continue;
        SCOPED_TRACE(c.fields[i].id);
        kx::CFloatEdit *field = fieldOf(*again, c.fields[i].id);
        EXPECT_EQ(field->format(), formats[i]);
        // The number is read back from the shown text and is already rounded to the format, so
        // printing it again must give the same text, whatever the dialog's preset was.
        const double preset = field->text().toDouble();
        EXPECT_EQ(field->text(), shownAs(formats[i], preset));
    }
}

// Called from inside a `make` lambda, so the text is looked up after SetUp has loaded the strings,
// not while the suite is being registered.
QString label(prestr::Id id)
{
    return kx::ui::text(id);
}

// The callback accepts any values. Clicking the method's radio button, which is named by its
// number, brings the dialog to the state whose fields the case lists.
CCADBoltDlg *divisionDialog(int method)
{
    auto *dlg = new CCADBoltDlg(nullptr, [](const draw::DivisionValues &) { return true; });
    dlg->findChild<QRadioButton *>(QString::number(method))->click();
    return dlg;
}

// A class is listed twice where its arguments or the chosen method change the fields or their
// labels, as with the absolute and relative CAbsCoor. The names become part of the test names, so
// they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogNumberFields,
    ::testing::Values(
        DialogFields{"Point",
                     [] { return new CXYInput(nullptr, 1.0, 2.0); },
                     {{1000, "Ｘ座標値"}, {1001, "Ｙ座標値"}}},
        DialogFields{"MirrorAxis",
                     [] {
                         return new CZhouCopy(nullptr, {1.0f, 2.0f}, true);
                     },
                     {{1063, "Ｘ座標値"}, {1065, "Ｙ座標値"}}},
        DialogFields{"Radius", [] { return new CParaInput(nullptr, 3.0); }, {{1026, "円の半径"}}},
        DialogFields{"Increment",
                     [] { return new CParaInput(nullptr, 0.0, label(prestr::AngleStepLabel)); },
                     {{1026, "角度増分"}}},
        DialogFields{"Ellipse",
                     [] {
                         return new CEllipseInput(nullptr, {1.0f, 2.0f});
                     },
                     {{1076, "円心座標Ｘ"},
                      {1077, "Ｙ"},
                      {1078, "横軸座標Ｘ"},
                      {1011, "Ｙ"},
                      {1008, "縦横軸長倍率"},
                      {1079, "開始角度"},
                      {1080, "終了角度"}}},
        DialogFields{"Arc",
                     [] { return new CArcInput(nullptr); },
                     {{1003, "円心座標Ｘ"},
                      {1004, "円心座標Ｙ"},
                      {1005, "円弧の半径"},
                      {1006, "開始角度"},
                      {1007, "終了角度"}}},
        DialogFields{"AbsoluteTarget",
                     [] {
                         return new CAbsCoor(nullptr, true, {1.0f, 2.0f}, {0.0f, 0.0f});
                     },
                     {{1015, "Ｘ座標値"}, {1014, "Ｙ座標値"}}},
        DialogFields{"RelativeTarget",
                     [] {
                         return new CAbsCoor(nullptr, false, {1.0f, 2.0f}, {0.0f, 0.0f});
                     },
                     {{1015, "Ｘ距離差"}, {1014, "Ｙ距離差"}}},
        DialogFields{"LengthAndAngle",
                     [] { return new CAngInput(nullptr, 3.0, 0.0); },
                     {{1024, "線分長度"}, {1025, "相対傾角"}}},
        DialogFields{"RadiusAndAngle",
                     [] { return new CAngInput(nullptr, 3.0, 0.0, true); },
                     {{1024, "円弧半径"}, {1025, "相対傾角"}}},
        DialogFields{"DivisionByCount",
                     [] { return divisionDialog(draw::division::EqualSpacing); },
                     {{1020, "ワイヤー本数", true}, {1021, "ワイヤー長"}}},
        DialogFields{"DivisionByAngle",
                     [] { return divisionDialog(draw::division::AnglePitch); },
                     {{1057, "等分角度"}, {1021, "ワイヤー長"}}}),
    [](const ::testing::TestParamInfo<DialogFields> &i) { return std::string(i.param.name); });

} // namespace
} // namespace kx::pre::ui
