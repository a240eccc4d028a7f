// The drawing window's number dialogs, each run modally with a live event loop as the window
// runs them: they open at the cursor and wholly on its screen, a field left holding no number (a
// beginning the typing filter lets through) or one beyond the bound is named in a box and keeps
// the dialog open with the focus on it, and a mended field is taken.

#include "library/host/scripted_host.h"
#include "library/ui/numeric_edit.h"
#include "pre/core/testing/pre_strings.h"
#include "pre/geometry_editor/ui/abs_coor_dlg.h"
#include "pre/geometry_editor/ui/ang_input_dlg.h"
#include "pre/geometry_editor/ui/cad_bolt_dlg.h"
#include "pre/geometry_editor/ui/numeric_input_dlgs.h"
#include "pre/geometry_editor/ui/testing/typing.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

namespace kx::pre::ui {
namespace {

using testing::pressEnter;
using testing::typeInto;

struct DialogCase
{
    const char *name;
    std::function<QDialog *()> make;
    const char *field; // object name of the field typed into
    const char *refused;
    const char *message; // the box's text
};

class TypedDialogs : public ::testing::TestWithParam<DialogCase>
{
protected:
    void SetUp() override { ASSERT_GT(pre::testing::loadPreStrings(), 0); }
    ScriptedHost host;
    HostScope scope{host};
};

TEST_P(TypedDialogs, RefuseSayWhyAndStayOnTheField)
{
    const DialogCase &c = GetParam();
    // Near the screen's lower right corner: a box put with its corner at the cursor would
    // hang off the screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint cursor = screen.bottomRight() - QPoint(3, 3);
    QCursor::setPos(cursor);
    if (QCursor::pos() != cursor)
        GTEST_SKIP() << "this platform does not move the cursor";
    std::unique_ptr<QDialog> dlg(c.make());
    auto *field = dlg->findChild<QLineEdit *>(c.field);
    ASSERT_NE(field, nullptr);
    host.boxAnswers = {id::Ok};
    QRect shownAt;
    bool stayedOpen = false, focused = false;
    QString selected;
    QTimer::singleShot(0, dlg.get(), [&] {
        shownAt = dlg->frameGeometry();
        typeInto(field, QString::fromUtf8(c.refused));
        pressEnter(field);
        stayedOpen = dlg->isVisible() && dlg->result() == 0;
        focused = dlg->focusWidget() == field;
        selected = field->selectedText();
        typeInto(field, "12.5");
        pressEnter(field);
    });
    EXPECT_EQ(dlg->exec(), QDialog::Accepted);
    EXPECT_TRUE(screen.contains(shownAt)) << "opened at " << shownAt.x() << "," << shownAt.y();
    EXPECT_LE(shownAt.left(), cursor.x());
    EXPECT_LE(shownAt.top(), cursor.y());
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(focused) << "the refused field did not take the focus";
    EXPECT_EQ(selected.toStdString(), c.refused);
    ASSERT_EQ(host.texts("box").size(), 1u);
    EXPECT_EQ(host.texts("box")[0], c.message);
    EXPECT_EQ(host.shown[0].caption, dlg->windowTitle().toStdString());
    EXPECT_EQ(field->text().toStdString(), "12.5");
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, TypedDialogs,
    ::testing::Values(
        DialogCase{"PointTakesNoLoneSign", [] { return new CXYInput(nullptr, 1.0, 2.0); }, "1000",
                   "-", "Ｘ座標値: 数値を入力してください。"},
        DialogCase{"PointBeyondTheBound", [] { return new CXYInput(nullptr, 1.0, 2.0); }, "1001",
                   "2e7", "Ｙ座標値: 絶対値が 10000000 以下の数値を入力してください。"},
        DialogCase{"TargetBeyondTheBound",
                   [] {
                       return new CAbsCoor(nullptr, true, {1.0f, 2.0f}, {0.0f, 0.0f});
                   },
                   "1015", "2e7", "Ｘ座標値: 絶対値が 10000000 以下の数値を入力してください。"},
        DialogCase{"DistanceTakesNoOpenExponent",
                   [] {
                       return new CAbsCoor(nullptr, false, {1.0f, 2.0f}, {0.0f, 0.0f});
                   },
                   "1014", "1e", "Ｙ距離差: 数値を入力してください。"},
        DialogCase{"LengthBeyondTheBound", [] { return new CAngInput(nullptr, 3.0, 0.0); }, "1024",
                   "-2e7", "線分長度: 絶対値が 10000000 以下の数値を入力してください。"},
        DialogCase{"AngleTakesNoLonePoint", [] { return new CAngInput(nullptr, 3.0, 0.0, true); },
                   "1025", ".", "相対傾角: 数値を入力してください。"},
        DialogCase{"RadiusTakesNoSignedExponent", [] { return new CParaInput(nullptr, 3.0); },
                   "1026", "1e-", "円の半径: 数値を入力してください。"},
        DialogCase{"ArcEndAngleBeyondTheBound", [] { return new CArcInput(nullptr); }, "1007",
                   "1e39", "終了角度: 絶対値が 10000000 以下の数値を入力してください。"},
        DialogCase{"EllipseRatioTakesNoSignedPoint",
                   [] {
                       return new CEllipseInput(nullptr, {0.0f, 0.0f});
                   },
                   "1008", "-.", "縦横軸長倍率: 数値を入力してください。"},
        DialogCase{"MirrorAxisBeyondTheBound",
                   [] {
                       return new CZhouCopy(nullptr, {0.0f, 0.0f}, true);
                   },
                   "1063", "3e7", "Ｘ座標値: 絶対値が 10000000 以下の数値を入力してください。"}),
    [](const ::testing::TestParamInfo<DialogCase> &i) { return std::string(i.param.name); });

// The target dialog starts from the last press, shown as the other number fields show a value
// (the library field format, not the float's whole binary tail), and gives back the typed point or
// distance.
TEST(TargetDialog, PresetsReadLikeTheOtherFieldsAndRelativeAddsTheReference)
{
    const model::FPoint at{88.0322265625f, -3.5f};
    CAbsCoor absolute(nullptr, true, at, {10.0f, 10.0f});
    EXPECT_EQ(absolute.xEdit()->text().toStdString(), "88.032227");
    EXPECT_EQ(absolute.yEdit()->text().toStdString(), "-3.500");
    CXYInput point(nullptr, at.x, at.y);
    EXPECT_EQ(point.field(0)->text(), absolute.xEdit()->text());
    EXPECT_EQ(point.field(1)->text(), absolute.yEdit()->text());

    CAbsCoor relative(nullptr, false, at, {10.0f, 10.0f});
    EXPECT_EQ(relative.xEdit()->text().toStdString(), "78.032227");
    EXPECT_EQ(relative.yEdit()->text().toStdString(), "-13.500");
    relative.xEdit()->setText("1");
    relative.yEdit()->setText("-1");
    relative.absoluteButton()->click();
    relative.relativeButton()->click();
    EXPECT_EQ(relative.xEdit()->text().toStdString(), "1") << "switching converts nothing";
    relative.accept();
    EXPECT_EQ(relative.result(), QDialog::Accepted);
    EXPECT_FALSE(relative.absolute());
    EXPECT_EQ(relative.x(), 11.0);
    EXPECT_EQ(relative.y(), 9.0);
}

// The division and wire dialog shows the picture of its mode beside the note on the two wires
// that lie on top of each other: the wires' picture (1083) at first, the division's (1082) while
// the segments are only divided.
TEST(DivisionDialog, ShowsThePictureOfItsModeBesideTheNote)
{
    ASSERT_GT(pre::testing::loadPreStrings(), 0);
    CCADBoltDlg dlg(nullptr, [](const draw::DivisionValues &) { return true; });
    dlg.show();
    auto *division = dlg.findChild<QLabel *>("1082");
    auto *wires = dlg.findChild<QLabel *>("1083");
    ASSERT_TRUE(division && wires);
    EXPECT_FALSE(division->pixmap().isNull());
    EXPECT_FALSE(wires->pixmap().isNull());
    bool note = false;
    for (const QLabel *l : dlg.findChildren<QLabel *>())
        note = note || (l->text() == QString::fromUtf8("２枚重なっている→") && l->isVisible());
    EXPECT_TRUE(note);
    EXPECT_TRUE(wires->isVisible());
    EXPECT_FALSE(division->isVisible());
    dlg.findChild<QCheckBox *>("730")->click();
    EXPECT_TRUE(division->isVisible());
    EXPECT_FALSE(wires->isVisible());
}

// The count of the equal spacing is held to its range: 0 or a negative count previews as 1
// (which divides as 3 does), without a refusal.
TEST(DivisionDialog, ACountBelowOneIsTakenAsOne)
{
    ASSERT_GT(pre::testing::loadPreStrings(), 0);
    for (const char *typed : {"0", "-4", "1"}) {
        SCOPED_TRACE(typed);
        std::optional<double> previewed;
        CCADBoltDlg dlg(nullptr, [&](const draw::DivisionValues &v) {
            previewed = v.value;
            return true;
        });
        dlg.show();
        dlg.countEdit()->setText(QString::fromLatin1(typed));
        dlg.findChild<QPushButton *>("preview")->click();
        ASSERT_TRUE(previewed.has_value());
        EXPECT_EQ(*previewed, 1.0);
        EXPECT_TRUE(dlg.okButton()->isVisible());
    }
}

} // namespace
} // namespace kx::pre::ui
