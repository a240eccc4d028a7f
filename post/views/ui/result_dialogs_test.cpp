// The settings dialogs of the result windows check what is entered, keep it in the post key so
// that it survives a restart, and change nothing when they are cancelled or refuse an entry.
#include "post/views/ui/arrow_setup_dlg.h"
#include "post/views/ui/col_div_prop.h"
#include "post/views/ui/color_set_dlg.h"
#include "post/views/ui/conter_dlg1.h"
#include "post/views/ui/henkei_scale_opt_dlg.h"
#include "post/views/ui/post_color.h"
#include "post/views/ui/post_conter.h"
#include "post/views/ui/post_henkei.h"
#include "post/views/ui/post_wnd.h"
#include "post/views/ui/result_legend.h"
#include "post/views/ui/scale_dialog.h"

#include "library/controls/numeric_field.h"
#include "library/host/scripted_host.h"
#include "library/settings/settings_backend.h"
#include "library/ui/num_format_dlg.h"
#include "library/ui/num_input_dlg.h"
#include "library/ui/numeric_edit.h"
#include "library/ui/qt_host.h"
#include "library/ui/testing/input_events.h"
#include "library/ui/ui_text.h"
#include "post/views/scale_settings.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include "platform/testing/case_names.h"
#include <gtest/gtest.h>

#include "platform/testing/case_names.h"
#include "post/resources/post_string_ids.h"
#include "post/views/window_command_ids.h"

#include <cstdlib>
#include <tuple>

namespace kx::post::ui {
namespace {

// Presses what a user would in the next modal dialog.
template <typename Dialog, typename Action> void whenModal(Action act)
{
    QTimer::singleShot(0, [act] {
        if (auto *d = dynamic_cast<Dialog *>(QApplication::activeModalWidget()))
            act(*d);
    });
}

class ResultDialogs : public ::testing::Test
{
protected:
    void SetUp() override { host.boxAnswers = {id::Ok, id::Ok, id::Ok}; }
    // What was said: boxes, errors and beeps, not the questions answered below.
    std::vector<std::string> boxes() const
    {
        std::vector<std::string> out;
        for (const ScriptedHost::Shown &s : host.shown)
            if (s.kind != "number" && s.kind != "colour")
                out.push_back(s.text);
        return out;
    }
    MemorySettings settings;
    SettingsBackendScope scope{settings};
    ScriptedHost host;
    HostScope hostScope{host};
};

struct MagnificationCase
{
    const char *name;
    double value;
    bool accepted;
};

class Magnification : public ResultDialogs, public testing::WithParamInterface<MagnificationCase>
{
};

TEST_P(Magnification, AcceptsOnlyTheRange)
{
    PostDocument doc;
    doc.model().loaded = true;
    CPostWnd w(doc, noFrame(), poststr::DeformationTitle, 2801);
    w.view().scale = 2.0f;
    w.view().originX = 17;
    const double entered = GetParam().value;
    host.numberAnswers.push_back(entered);
    whenModal<CScaleDialog>([](CScaleDialog &d) { d.change(); });
    EXPECT_EQ(w.OnCommand(cmd::Magnification), true);
    if (GetParam().accepted) {
        EXPECT_FLOAT_EQ(w.view().scale, float(entered));
        EXPECT_TRUE(boxes().empty());
    } else {
        EXPECT_FLOAT_EQ(w.view().scale, 2.0f);
        EXPECT_EQ(boxes(), std::vector<std::string>{"0.1倍から99倍までの間にして下さい"});
    }
    EXPECT_EQ(w.view().originX, 17);
    // A magnification is no zoom step to go back to.
    EXPECT_FALSE(w.CanZoomBack());
}

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(ResultDialogs, Magnification,
                         testing::Values(MagnificationCase{"Lowest", 0.1, true},
                                         MagnificationCase{"Highest", 99, true},
                                         MagnificationCase{"BelowRange", 0.09, false},
                                         MagnificationCase{"AboveRange", 99.5, false}),
                         kx::testing_support::CaseName{});

TEST_F(ResultDialogs, CancelledKeypadLeavesTheScaleDialogOpenAndTheValue)
{
    float value = 3.5f;
    CScaleDialog d(nullptr, "x", &value);
    host.numberAnswers.push_back(std::nullopt);
    d.change();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_FLOAT_EQ(value, 3.5f);
    host.numberAnswers.push_back(8);
    d.change();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_FLOAT_EQ(value, 8.0f);
}

// The keypad's text is read as the C library reads a number: the longest number at its start,
// 0 without one. Typed into the real keypad of the scale dialog, as a user types it.
struct TypedScaleCase
{
    const char *name;
    const char *typed;
    float value;
};

class TypedScale : public ::testing::TestWithParam<TypedScaleCase>
{
};

TEST_P(TypedScale, IsTheNumberAtTheStartOfTheText)
{
    using namespace kx::testing_input;
    kx::ui::QtHost keypads;
    HostScope scope(keypads);
    float value = 3.5f;
    CScaleDialog d(nullptr, "x", &value);
    QTimer::singleShot(0, [] {
        auto *keypad = dynamic_cast<CNumInpDlg *>(QApplication::activeModalWidget());
        ASSERT_TRUE(keypad);
        keypad->SetText("");
        keyClicks(keypad->field(), GetParam().typed);
        ASSERT_EQ(keypad->GetText(), GetParam().typed);
        keypad->accept();
    });
    d.change();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_FLOAT_EQ(value, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(ResultDialogs, TypedScale,
                         testing::Values(TypedScaleCase{"Plain", "2.5", 2.5f},
                                         TypedScaleCase{"Exponent", "3e2", 300.0f},
                                         TypedScaleCase{"OpenExponent", "2e", 2.0f},
                                         TypedScaleCase{"NegativeOpenExponent", "-1.5e", -1.5f},
                                         TypedScaleCase{"PointOnly", ".", 0.0f},
                                         TypedScaleCase{"SignOnly", "-", 0.0f}),
                         kx::testing_support::CaseName{});

TEST_F(ResultDialogs, ArrowSettingsSurviveARestartAndACancelLeavesTheDialogsReading)
{
    PostDocument doc;
    doc.model().loaded = true;
    {
        CPostWnd w(doc, noFrame(), poststr::DeformationTitle, 2801);
        EXPECT_EQ(w.arrowHead().angle, 20); // a window starts from 20 degrees, 70 per cent
        EXPECT_EQ(w.arrowHead().length, 70);
        whenModal<CArrowSetupDlg>([](CArrowSetupDlg &d) { d.reject(); });
        w.OnCommand(cmd::ArrowSettings);
        // Nothing stored and the dialog cancelled: the values are read again with the reading's
        // own defaults.
        EXPECT_EQ(w.arrowHead().angle, 16);
        EXPECT_EQ(w.arrowHead().length, 1);
    }
    {
        CArrowSetupDlg d;
        d.findChild<QSpinBox *>("2603")->setValue(90);
        d.findChild<QSpinBox *>("2605")->setValue(100);
        EXPECT_EQ(d.sample()->angle(), 90); // the sample follows the edits
        EXPECT_EQ(d.sample()->length(), 100);
        d.accept();
    }
    // A new window (as after a restart) reads the stored head.
    CPostWnd again(doc, noFrame(), poststr::DeformationTitle, 2801);
    EXPECT_EQ(again.arrowHead().angle, 90);
    EXPECT_EQ(again.arrowHead().length, 100);
    CArrowSetupDlg reopened;
    EXPECT_EQ(reopened.findChild<QSpinBox *>("2603")->value(), 90);
}

TEST_F(ResultDialogs, MeshColoursChangeOnlyOnOkAndAreKept)
{
    PostDocument doc;
    doc.model().loaded = true;
    CPostWnd w(doc, noFrame(), poststr::DeformationTitle, 2801);
    const auto before = doc.colourTable();
    host.colourAnswers = {0x010203, 0x010203}; // once cancelled with the dialog, once kept
    whenModal<CColorSetDlg>([](CColorSetDlg &d) {
        d.change(1);
        d.reject();
    });
    w.OnCommand(cmd::MeshColours);
    EXPECT_EQ(doc.colourTable(), before);

    whenModal<CColorSetDlg>([](CColorSetDlg &d) {
        d.change(1);
        d.accept();
    });
    w.OnCommand(cmd::MeshColours);
    EXPECT_EQ(doc.colourTable()[15], (Rgb{1, 2, 3})); // the deformed mesh
    ColourTable fresh = defaultColourTable();
    loadMeshColours(fresh);
    EXPECT_EQ(fresh[15], (Rgb{1, 2, 3}));
}

TEST_F(ResultDialogs, SchemeDialogChangesNothingUntilOk)
{
    PostColourSchemes schemes;
    {
        CColDivProp d(nullptr, schemes);
        EXPECT_FALSE(d.findChild<QPushButton *>("5004")->isEnabled());
        d.choose(GreySchemeIndex);
        d.reject();
    }
    EXPECT_EQ(schemes.current(), StandardSchemeIndex);

    CColDivProp d(nullptr, schemes);
    d.choose(UserSchemeIndex);
    EXPECT_TRUE(d.findChild<QPushButton *>("5004")->isEnabled());
    whenModal<CUsrdefColDlg>([](CUsrdefColDlg &u) {
        u.editor().reverse();
        u.accept();
    });
    d.editUser();
    d.choice().apply(schemes);
    EXPECT_EQ(schemes.current(), UserSchemeIndex);
    EXPECT_EQ(schemes.user()[0], standardScheme()[19]);
}

TEST_F(ResultDialogs, RightClickCancelsAPendingGradation)
{
    CUsrdefColDlg d(nullptr, standardScheme());
    d.findChild<QPushButton *>("5006")->click();
    d.press(2);
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&d, &right);
    EXPECT_EQ(d.editor().gradation(), UserColourEditor::Gradation::None);
    EXPECT_EQ(d.colours(), standardScheme());
    EXPECT_EQ(d.findChild<QLabel *>("5007")->text().toStdString(),
              kx::ui::text(poststr::ColourButtonsHint).toStdString());
}

// Presses OK of a dialog's button box, as a user would (the dialog reads its controls there).
void pressOk(QDialog &d)
{
    d.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
}

TEST_F(ResultDialogs, ScaleModeDialogSwitchesOnOkOnlyAndEachModeKeepsItsValue)
{
    PostDocument doc;
    doc.model().loaded = true;
    doc.model().largestDisplacement = 0.25f;
    doc.deformationMode().stepRead(0.25f); // as the frame does after each read
    CPostHenkei w(doc);
    ASSERT_TRUE(w.relativeScale());

    // Cancel: the mode and the value stay, whatever was clicked.
    bool shownRelative = false;
    whenModal<CHenkeiScaleOptDlg>([&](CHenkeiScaleOptDlg &d) {
        shownRelative = d.radio(0)->isChecked() && !d.radio(1)->isChecked();
        if (const char *dir = std::getenv("KX_SAVE_PICTURES"))
            d.grab().save(QString("%1/scale_mode_dialog.png").arg(dir));
        d.radio(1)->click();
        d.reject();
    });
    w.OnCommand(cmd::ScaleMode);
    EXPECT_TRUE(shownRelative);
    EXPECT_TRUE(w.relativeScale());
    EXPECT_FLOAT_EQ(w.deformationValue(), 0.25f);

    // OK on "relative to the model": the multiplier's first value, 10.
    whenModal<CHenkeiScaleOptDlg>([](CHenkeiScaleOptDlg &d) {
        d.radio(1)->click();
        pressOk(d);
    });
    w.OnCommand(cmd::ScaleMode);
    EXPECT_FALSE(w.relativeScale());
    EXPECT_FLOAT_EQ(w.deformationValue(), 10.0f);

    // The multiplier through the scale dialog (DisplayScale), captioned for the mode; a negative
    // entry is refused with a message and changes nothing.
    QString caption;
    host.numberAnswers.push_back(-3);
    whenModal<CScaleDialog>([&](CScaleDialog &d) {
        caption = d.findChild<QLabel *>("601")->text();
        d.change();
    });
    w.OnCommand(cmd::DisplayScale);
    EXPECT_EQ(caption.toStdString(), kx::ui::text(poststr::DeformationScaleCaption).toStdString());
    EXPECT_EQ(boxes(),
              std::vector<std::string>{kx::ui::text(poststr::EnterNonNegative).toStdString()});
    EXPECT_FLOAT_EQ(w.deformationValue(), 10.0f);
    host.numberAnswers.push_back(40);
    whenModal<CScaleDialog>([](CScaleDialog &d) { d.change(); });
    w.OnCommand(cmd::DisplayScale);
    EXPECT_FLOAT_EQ(w.deformationValue(), 40.0f);

    // Back to relative: the relative value comes back; the dialog opened on index 1.
    bool shownMultiplier = false;
    whenModal<CHenkeiScaleOptDlg>([&](CHenkeiScaleOptDlg &d) {
        shownMultiplier = d.radio(1)->isChecked();
        d.radio(0)->click();
        pressOk(d);
    });
    w.OnCommand(cmd::ScaleMode);
    EXPECT_TRUE(shownMultiplier);
    EXPECT_TRUE(w.relativeScale());
    EXPECT_FLOAT_EQ(w.deformationValue(), 0.25f);
    // And the multiplier kept its 40.
    w.setRelativeScale(false);
    EXPECT_FLOAT_EQ(w.deformationValue(), 40.0f);
}

// A legend value that rounds to zero is 0, whatever its sign; other values keep theirs.
TEST(LegendText, ValuesThatRoundToZeroHaveNoMinus)
{
    const std::tuple<const char *, double, const char *> cases[] = {
        {"%10.3f", -0.0004, "     0.000"}, {"%10.3f", -0.0, "     0.000"},
        {"%.3f", -7e-7, "0.000"},          {"%10.3f", -0.0005001, "    -0.001"},
        {"%e", -7e-7, "-7.000000e-07"},    {"%10.3f", 2.5, "     2.500"},
    };
    for (const auto &[format, value, text] : cases)
        EXPECT_EQ(legendRowText(format, {Qt::red, value, {}}).toStdString(), text)
            << format << " " << value;
    EXPECT_EQ(legendRowText("%10.3f", {Qt::red, -1e-7, "(c)"}).toStdString(), "0.000 (c)");
}

// Labels that are no buttons show no "&X"; a scale value shows "%4.6f" of the float widened to
// a double, the digits the scale bar prints ("%f" of the same double).
TEST_F(ResultDialogs, LabelsShowNoRawMnemonicsAndScaleValuesAsTheBarPrintsThem)
{
    const std::pair<float, const char *> values[] = {{47.3f, "47.299999"},
                                                     {265.65045f, "265.650452"},
                                                     {0.0503761f, "0.050376"},
                                                     {1234567.0f, "1234567.000000"},
                                                     {-2.5f, "-2.500000"}};
    for (auto [value, text] : values) {
        CScaleDialog scale(nullptr, "x", &value);
        const QString shown = scale.findChild<QLabel *>("602")->text();
        EXPECT_EQ(shown.toStdString(), text);
        EXPECT_EQ(shown, QString::asprintf("%f", double(value)));
    }
    CScaleDialogXY xy(nullptr, 0.106f, 47.3f);
    EXPECT_EQ(xy.findChild<QLabel *>("200")->text().toStdString(), "0.106000");
    EXPECT_EQ(xy.findChild<QLabel *>("201")->text().toStdString(), "47.299999");
    // The level dialog's range fields the same way.
    {
        PostModel m;
        ComponentSettings s = ComponentSettings::defaults(LevelKind::Contour);
        s.minimum[0] = 47.3f;
        s.maximum[0] = 265.65045f;
        s.automaticRange = false;
        CConterDlg1 levels(nullptr, s, m, LevelKind::Contour);
        EXPECT_EQ(levels.minimumEdit()->text().toStdString(), "47.299999");
    }
    PostModel m;
    CConterDlg1 levels(nullptr, ComponentSettings::defaults(LevelKind::Contour), m,
                       LevelKind::Contour);
    int withMnemonic = 0;
    for (const QLabel *label : levels.findChildren<QLabel *>())
        if (label->text().contains('&')) {
            ++withMnemonic;
            // Shown underlined, the '&' itself hidden, because the label has a field to go to.
            EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
        }
    EXPECT_EQ(withMnemonic, 3);
}

struct LegendFitCase
{
    const char *name;
    int count, height;
    LegendLayout layout;
};

using testing_support::operator<<;

const LegendFitCase kLegendFits[] = {
    {"FullRowsWithRoomToSpare", 20, 500, {18, 20}},
    {"FullRowsJustFit", 20, 364, {18, 20}},
    {"RowsShrunkToFit", 20, 264, {13, 20}},
    {"RowsOfTheLeastHeight", 20, 224, {11, 20}},
    {"TwoColumns", 20, 150, {11, 13}},
    {"ThreeColumns", 20, 70, {11, 6}},
    {"NoRoomAtAll", 20, 0, {11, 1}},
    {"ConstantComponentsOneRow", 1, 30, {18, 1}},
    {"NoRows", 0, 100, {18, 1}},
};

class LegendFit : public ::testing::TestWithParam<LegendFitCase>
{
};

TEST_P(LegendFit, RowsShrinkThenGoOnInColumns)
{
    const LegendFitCase &c = GetParam();
    EXPECT_EQ(fitLegendRows(c.count, c.height), c.layout);
}

INSTANTIATE_TEST_SUITE_P(Cases, LegendFit, ::testing::ValuesIn(kLegendFits),
                         testing_support::CaseName{});

// A shorter row takes a smaller font, so that its text stays inside its row.
TEST(LegendFont, ShorterRowsTakeAFontThatFitsThem)
{
    QFont font;
    font.setPixelSize(12);
    EXPECT_EQ(legendRowFont(font, kLegendRowHeight).pixelSize(), 12);
    EXPECT_EQ(legendRowFont(font, 14).pixelSize(), 12);
    EXPECT_EQ(legendRowFont(font, 13).pixelSize(), 11);
    EXPECT_EQ(legendRowFont(font, kLegendMinRowHeight).pixelSize(), 9);
    // A font in points comes out in pixels: a printed legend scales it with its rows.
    QFont points;
    points.setPointSize(9);
    EXPECT_EQ(legendRowFont(points, kLegendRowHeight).pixelSize(), QFontInfo(points).pixelSize());
    EXPECT_GT(legendRowFont(points, kLegendRowHeight).pixelSize(), 0);
}

// A legend on a short window keeps all its rows on it, with the samples in their colours.
TEST_F(ResultDialogs, LegendOnAShortWindowFitsItAndPaintsEveryRow)
{
    QWidget parent;
    parent.resize(400, 150);
    parent.show();
    ResultLegend legend(LegendStyle::Box, &PostProcessorSettings::ColorSamplePos, &parent);
    std::vector<LegendRow> rows;
    for (int k = 0; k < 20; ++k)
        rows.push_back({QColor::fromHsv(k * 17, 255, 255), double(k), {}});
    legend.setRows(rows);
    EXPECT_EQ(legend.layout(), (LegendLayout{11, 11})); // 150 less the margins: 2 columns
    EXPECT_TRUE(parent.rect().contains(legend.geometry())) << legend.height();
    const QImage image = legend.grab().toImage();
    for (std::size_t k = 0; k < rows.size(); ++k) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixelColor(x, y).rgb() == rows[k].colour.rgb();
        EXPECT_GE(n, 25) << "row " << k; // the 7 x 7 swatch within its frame
    }
    // Room again: full rows in one column.
    parent.resize(400, 500);
    EXPECT_EQ(legend.layout(), (LegendLayout{18, 20}));
    // Moved lower by the user: it stays there, its rows fitting the room below it.
    legend.move(10, 200);
    EXPECT_EQ(legend.pos(), QPoint(10, 200));
    EXPECT_EQ(legend.layout(), (LegendLayout{14, 20}));
    EXPECT_TRUE(parent.rect().contains(legend.geometry())) << legend.height();
}

TEST_F(ResultDialogs, LegendFormatThroughItsPopupAndTheNumberFormatDialog)
{
    QWidget parent;
    parent.resize(300, 300);
    {
        ResultLegend legend(LegendStyle::Line, &PostProcessorSettings::ConterSamplePos, &parent);
        legend.setRows({{Qt::red, 1.5, {}}, {Qt::blue, 2.25, {}}});
        ASSERT_EQ(legend.format().toStdString(), "%10.3f");

        // Cancelled: nothing changes.
        whenModal<CNumFormatDlg>([](CNumFormatDlg &d) {
            d.findChild<CIntEdit *>("1011")->SetInt(6);
            d.reject();
        });
        EXPECT_FALSE(legend.editFormat());
        EXPECT_EQ(legend.format().toStdString(), "%10.3f");

        // The right-click popup's one command opens the library's number-format dialog.
        QString item;
        QTimer::singleShot(0, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            item = menu->actions().front()->text();
            whenModal<CNumFormatDlg>([](CNumFormatDlg &d) {
                d.findChild<CIntEdit *>("1011")->SetInt(8);
                d.findChild<CIntEdit *>("1012")->SetInt(1);
                d.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
            });
            menu->hide();
            menu->actions().front()->trigger();
        });
        QMouseEvent right(QEvent::MouseButtonPress, QPointF(3, 3),
                          QPointF(legend.mapToGlobal(QPoint(3, 3))), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(&legend, &right);
        EXPECT_EQ(item.toStdString(), "書式設定(&F)");
        EXPECT_EQ(legend.format().toStdString(), "%8.1f");
    }
    // Kept for the next run, for both legends.
    ResultLegend again(LegendStyle::Box, &PostProcessorSettings::ColorSamplePos, &parent);
    EXPECT_EQ(again.format().toStdString(), "%8.1f");
}

// The level dialog from each window's own command: OK takes the entry, Cancel keeps the levels.
TEST_F(ResultDialogs, LevelCommandsOpenTheLevelDialogAndOnlyOkChangesTheLevels)
{
    PostDocument doc;
    doc.model().loaded = true;
    doc.model().continuumCount = 1;
    doc.model().materialCount = 1; // the colour map's levels need materials
    CPostConter contour(doc);
    CPostColor colour(doc);
    struct Window
    {
        CComponentWnd *w;
        int command;
        const char *count;
    };
    for (const Window &c :
         {Window{&contour, cmd::ContourLevels, "7"}, Window{&colour, cmd::ColourLevels, "12"}}) {
        SCOPED_TRACE(c.command);
        const CommandState ui = c.w->queryCommand(c.command);
        EXPECT_TRUE(ui.visible);
        EXPECT_TRUE(ui.enabled);
        const std::size_t k = std::size_t(c.w->component());
        const ComponentSettings before = c.w->settings();
        auto enter = [&c](CConterDlg1 &d) {
            d.findChild<QLineEdit *>("1800")->setText("-5");
            d.findChild<QLineEdit *>("1801")->setText("5");
            d.findChild<QLineEdit *>("1802")->setText(c.count);
        };
        whenModal<CConterDlg1>([&enter](CConterDlg1 &d) {
            enter(d);
            d.reject();
        });
        ASSERT_TRUE(c.w->OnCommand(c.command));
        EXPECT_EQ(c.w->settings().count, before.count);
        whenModal<CConterDlg1>([&enter](CConterDlg1 &d) {
            enter(d);
            d.accept();
        });
        ASSERT_TRUE(c.w->OnCommand(c.command));
        EXPECT_EQ(c.w->settings().count[k], std::atoi(c.count));
    }
}

// The level dialog opens 32 pixels right of and below its window's corner, with the focus on the
// current component's button.
TEST_F(ResultDialogs, TheLevelDialogOpensBesideItsWindowsCornerOnTheCurrentComponent)
{
    PostDocument doc;
    doc.model().loaded = true;
    doc.model().continuumCount = 1;
    CPostColor colour(doc);
    colour.move(40, 50);
    colour.show();
    colour.selectComponent(2);
    QPoint at;
    QString focused;
    whenModal<CConterDlg1>([&at, &focused](CConterDlg1 &d) {
        at = d.pos();
        focused = d.focusWidget() ? d.focusWidget()->objectName() : QString();
        d.reject();
    });
    ASSERT_TRUE(colour.OnCommand(cmd::ColourLevels));
    EXPECT_EQ(at, colour.mapToGlobal(QPoint(32, 32)));
    EXPECT_EQ(focused, "1805");
}

// Component, level counts, ranges and the fixed-range flag are the window's for one run: a new
// run (new windows) starts from the defaults again.
TEST_F(ResultDialogs, ContourAndColourWindowsStartEachRunFromTheDefaults)
{
    PostDocument doc;
    doc.model().loaded = true;
    doc.model().continuumCount = 1;
    {
        CPostConter contour(doc);
        CPostColor colour(doc);
        for (CComponentWnd *w :
             {static_cast<CComponentWnd *>(&contour), static_cast<CComponentWnd *>(&colour)}) {
            ASSERT_EQ(w->applyLevelEntry(2, -5, 5, 7, true), LevelCheck::Ok);
            w->selectComponent(2);
            ASSERT_EQ(w->component(), 2);
            ASSERT_FALSE(w->settings().automaticRange);
        }
    }
    CPostConter contour(doc);
    CPostColor colour(doc);
    const std::pair<CComponentWnd *, LevelKind> windows[] = {{&contour, LevelKind::Contour},
                                                             {&colour, LevelKind::ColourMap}};
    for (const auto &[w, kind] : windows) {
        const ComponentSettings d = ComponentSettings::defaults(kind);
        EXPECT_EQ(w->component(), 0);
        EXPECT_TRUE(w->settings().automaticRange);
        EXPECT_EQ(w->settings().count, d.count);
        EXPECT_EQ(w->settings().minimum, d.minimum);
        EXPECT_EQ(w->settings().maximum, d.maximum);
    }
    EXPECT_EQ(contour.settings().count[0], 15);
    EXPECT_EQ(colour.settings().count[0], 20);
}

// The range's format chosen with the dialog's format button: shown at once, kept in the
// settings under each range field and shown again the next time the dialog opens.
TEST_F(ResultDialogs, TheLevelRangeFormatIsChosenThroughTheFormatButtonAndKept)
{
    PostDocument doc;
    doc.model().loaded = true;
    doc.model().continuumCount = 1;
    CPostConter contour(doc);
    QString first, chosen, cancelled, again;
    std::string kept[2];
    whenModal<CConterDlg1>([&](CConterDlg1 &d) {
        first = d.maximumEdit()->text();
        // Cancelled: the format stays.
        whenModal<CNumFormatDlg>([](CNumFormatDlg &f) {
            f.findChild<CIntEdit *>("1011")->SetInt(9);
            f.reject();
        });
        d.formatButton()->click();
        cancelled = d.maximumEdit()->text();
        whenModal<CNumFormatDlg>([](CNumFormatDlg &f) {
            f.findChild<CIntEdit *>("1011")->SetInt(12);
            f.findChild<CIntEdit *>("1012")->SetInt(3);
            f.findChild<QRadioButton *>("1014")->click();
            f.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        d.formatButton()->click();
        chosen = d.maximumEdit()->text();
        for (int i = 0; i < 2; ++i)
            kept[i] = loadFieldFormat(controlsProfile(),
                                      (i ? d.maximumEdit() : d.minimumEdit())->formatValueName());
        d.reject();
    });
    ASSERT_TRUE(contour.OnCommand(cmd::ContourLevels));
    EXPECT_EQ(first.toStdString(), "0.000000") << "the first time in \"%4.6f\"";
    EXPECT_EQ(cancelled, first);
    EXPECT_EQ(chosen.toStdString(), "0.000e+00");
    EXPECT_EQ(kept[0], "%12.3e");
    EXPECT_EQ(kept[1], "%12.3e");
    whenModal<CConterDlg1>([&](CConterDlg1 &d) {
        again = d.maximumEdit()->text();
        d.reject();
    });
    ASSERT_TRUE(contour.OnCommand(cmd::ContourLevels));
    EXPECT_EQ(again, chosen);
}

// The range fields are real fields: letters typed after a number are refused as they are typed
// (a beep, the number kept), so OK takes the number.
TEST_F(ResultDialogs, TheRangeFieldsRefuseLettersAsTheyAreTyped)
{
    PostModel model;
    const ComponentSettings start = ComponentSettings::defaults(LevelKind::ColourMap);
    CConterDlg1 d(nullptr, start, model, LevelKind::ColourMap);
    d.minimumEdit()->setText("1.5");
    d.minimumEdit()->setText("1.5x");
    EXPECT_EQ(d.minimumEdit()->text().toStdString(), "1.5");
    EXPECT_EQ(host.texts("beep").size(), 1u);
    d.maximumEdit()->setText("10");
    d.findChild<QLineEdit *>("1802")->setText("10");
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_FLOAT_EQ(d.settings().minimum[std::size_t(start.current)], 1.5f);
}

TEST_F(ResultDialogs, ColourSchemeSetsTheDrawingPaletteOnOkOnlyAndIsKept)
{
    PostDocument doc;
    doc.model().loaded = true;
    doc.model().continuumCount = 1;
    EXPECT_EQ(doc.palette(), standardScheme());
    // Another scheme number keeps the current scheme and palette.
    doc.SetColourScheme(7);
    EXPECT_EQ(doc.colourSchemes().current(), StandardSchemeIndex);
    EXPECT_EQ(doc.palette(), standardScheme());
    {
        CPostColor w(doc);
        // The user colours edited and accepted, the scheme dialog then cancelled: the palette,
        // the scheme and the user colours stay.
        host.colourAnswers.push_back(0x010203);
        whenModal<CColDivProp>([](CColDivProp &d) {
            d.choose(UserSchemeIndex);
            whenModal<CUsrdefColDlg>([](CUsrdefColDlg &u) {
                u.press(0);
                u.accept();
            });
            d.editUser();
            d.reject();
        });
        w.OnCommand(cmd::ColourScheme);
        EXPECT_EQ(doc.palette(), standardScheme());
        EXPECT_EQ(doc.colourSchemes().user(), standardScheme());

        // The grey scheme on OK: the palette and with it the bands and the legend turn grey.
        whenModal<CColDivProp>([](CColDivProp &d) {
            d.choose(GreySchemeIndex);
            pressOk(d);
        });
        w.OnCommand(cmd::ColourScheme);
        EXPECT_EQ(doc.colourSchemes().current(), GreySchemeIndex);
        EXPECT_EQ(doc.palette(), greyScheme());
        EXPECT_EQ(w.currentBandColours().front(), greyScheme().front());

        // The user scheme with a colour of its own.
        host.colourAnswers.push_back(0x010203);
        whenModal<CColDivProp>([](CColDivProp &d) {
            d.choose(UserSchemeIndex);
            whenModal<CUsrdefColDlg>([](CUsrdefColDlg &u) {
                u.press(0);
                u.accept();
            });
            d.editUser();
            pressOk(d);
        });
        w.OnCommand(cmd::ColourScheme);
        EXPECT_EQ(doc.palette()[0], (Rgb{1, 2, 3}));
        EXPECT_EQ(doc.palette()[1], standardScheme()[1]);
    }
    // After a restart the scheme and its palette come back.
    PostDocument next;
    CPostColor w(next);
    EXPECT_EQ(next.colourSchemes().current(), UserSchemeIndex);
    EXPECT_EQ(next.palette()[0], (Rgb{1, 2, 3}));
}

struct LevelCase
{
    const char *name;
    LevelKind kind;
    const char *min, *max, *count;
    const char *message; // empty: accepted
};

class LevelDialog : public ResultDialogs, public testing::WithParamInterface<LevelCase>
{
};

TEST_P(LevelDialog, ChecksTheEntryOnOk)
{
    const LevelCase &c = GetParam();
    PostModel model;
    const ComponentSettings start = ComponentSettings::defaults(c.kind);
    CConterDlg1 d(nullptr, start, model, c.kind);
    d.findChild<QLineEdit *>("1800")->setText(c.min);
    d.findChild<QLineEdit *>("1801")->setText(c.max);
    d.findChild<QLineEdit *>("1802")->setText(c.count);
    d.accept();
    if (std::string(c.message).empty()) {
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_TRUE(boxes().empty());
        EXPECT_FLOAT_EQ(d.settings().maximum[std::size_t(start.current)], std::stof(c.max));
    } else {
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(boxes(), std::vector<std::string>{c.message});
        EXPECT_EQ(d.settings().count, start.count);
        EXPECT_EQ(d.settings().minimum, start.minimum);
    }
}

INSTANTIATE_TEST_SUITE_P(
    ResultDialogs, LevelDialog,
    testing::Values(
        LevelCase{"ContourFifteen", LevelKind::Contour, "0", "10", "15", ""},
        LevelCase{"ContourSixteen", LevelKind::Contour, "0", "10", "16", "分割数が多すぎます"},
        LevelCase{"ContourNone", LevelKind::Contour, "0", "10", "0", "分割数が多すぎます"},
        LevelCase{"ColourMapOne", LevelKind::ColourMap, "0", "10", "1", "分割数が多すぎます"},
        LevelCase{"ColourMapTwentyOne", LevelKind::ColourMap, "0", "10", "21",
                  "分割数が多すぎます"},
        LevelCase{"EqualRange", LevelKind::Contour, "5", "5", "10", "最小値が最大値より大きいです"},
        LevelCase{"BlanksAroundTheCount", LevelKind::Contour, "0", "10", " 15 ", ""},
        LevelCase{"CountWithTrailingLetters", LevelKind::Contour, "0", "10", "12abc",
                  "数値を入力してください。"},
        LevelCase{"EmptyMaximum", LevelKind::ColourMap, "0", "", "10", "数値を入力してください。"}),
    kx::testing_support::CaseName{});

} // namespace
} // namespace kx::post::ui
