// The material editor opened from the real frame (offscreen): each value field keeps its own number
// format, and nothing can be entered for no material: a value field or the colour list taking the
// focus while the name box is empty says so and gives the focus back to the name box.

#include "library/controls/numeric_field.h"
#include "library/host/scripted_host.h"
#include "library/settings/pre_processor_settings.h"
#include "library/settings/settings_backend.h"
#include "library/ui/numeric_edit.h"
#include "library/ui/testing/input_events.h"
#include "library/ui/ui_text.h"
#include "model/material_table.h"
#include "platform/testing/temp_dir.h"
#include "pre/core/ui/editor_areas.h"
#include "pre/frame/ui/pre_main_wnd.h"
#include "pre/frame/ui/prep_app.h"
#include "pre/model_editors/region_window_rules.h"
#include "pre/model_editors/ui/install.h"
#include "pre/model_editors/ui/material_dialogs.h"
#include "pre/resources/pre_string_ids.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace kx::pre::ui {
namespace {

using testing_support::EnvScope;
using testing_support::TempDir;
namespace input = kx::testing_input;

void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

class MaterialEditorDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EditorAreas areas;
        installModelEditors(areas);
        app = std::make_unique<CPrepApp>(areas, &host);
        ASSERT_TRUE(app->InitInstance({}, false));
        app->frame()->resize(1000, 750);
        app->frame()->show();
        settle();
    }
    void TearDown() override { app.reset(); }

    // Opens the editor by its command and runs `act` in it while it is the active window.
    bool inEditor(const std::function<void(CSetMatVal *)> &act)
    {
        bool seen = false;
        std::function<void()> poll = [&] {
            auto *dlg = qobject_cast<CSetMatVal *>(QApplication::activeModalWidget());
            if (!dlg || !dlg->isVisible()) {
                QTimer::singleShot(10, poll);
                return;
            }
            seen = true;
            dlg->activateWindow();
            QApplication::setActiveWindow(dlg);
            settle();
            act(dlg);
        };
        QTimer::singleShot(0, poll);
        app->frame()->runCommand(fukcmd::MaterialValues);
        return seen;
    }
    static kx::CFloatEdit *field(CSetMatVal *d, int k)
    {
        return d->findChild<kx::CFloatEdit *>(QString::number(1410 + k));
    }
    static QComboBox *names(CSetMatVal *d) { return d->findChild<QComboBox *>("1401"); }
    static void type(QLineEdit *e, const QString &text)
    {
        e->setFocus();
        e->selectAll();
        input::keyClick(e, Qt::Key_Backspace);
        for (QChar c : text)
            input::keyClick(e, Qt::Key_unknown, Qt::NoModifier, QString(c));
    }
    static void clickOk(QDialog *d)
    {
        for (QPushButton *b : d->findChildren<QPushButton *>())
            if (b->text() == "OK")
                return b->click();
        ADD_FAILURE() << "no OK button";
    }
    std::vector<std::string> missingNameBoxes()
    {
        std::vector<std::string> told;
        for (const std::string &t : host.texts("box"))
            if (t == kx::ui::text(prestr::MaterialNameMissing).toStdString())
                told.push_back(t);
        return told;
    }

    MemorySettings settings;
    SettingsBackendScope settingsScope{settings};
    ScriptedHost host;
    TempDir dir;
    EnvScope dataHome{"KX_DATA_HOME", dir.path().string()};
    std::unique_ptr<CPrepApp> app;
};

// A format chosen for E stays E's: the other 17 fields keep the default at the next opening.
TEST_F(MaterialEditorDialog, EachValueFieldKeepsItsOwnFormat)
{
    {
        model::EditScope edit(app->store());
        model::ModelData &s = edit.data();
        s.materialCount = 1;
        s.MaterialNames = {{"砂", 0}};
        s.Material(0, 0) = 2000.0f;
        s.Material(0, 1) = 0.3f;
        edit.changed(model::ChangeKind::Materials);
    }
    std::string defaultFormat;
    std::vector<std::string> names;
    ASSERT_TRUE(inEditor([&](CSetMatVal *d) {
        defaultFormat = field(d, 0)->format();
        for (int k = 0; k < model::kMaterialSlots; ++k)
            names.push_back(field(d, k)->formatValueName());
        // As the number-format command saves it.
        kx::saveFieldFormat(kx::controlsProfile(), field(d, 0)->formatValueName(), "%12.1f");
        d->reject();
    }));
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    EXPECT_EQ(names[0], kx::fieldFormatValueName(
                            kx::FieldFormatSection,
                            kx::ui::text(prestr::MaterialValuesCaption).toStdString(), 1410));
    ASSERT_TRUE(inEditor([&](CSetMatVal *d) {
        EXPECT_EQ(field(d, 0)->format(), "%12.1f");
        EXPECT_EQ(field(d, 0)->text().toStdString(), "2000.0");
        for (int k = 1; k < model::kMaterialSlots; ++k)
            EXPECT_EQ(field(d, k)->format(), defaultFormat) << "field " << 1410 + k;
        d->reject();
    }));
}

// In a model without materials: a value field, then the colour list, taken before a name, each
// tell that no name is entered and give the name box the focus; the name entered, the values
// typed are the new material's.
TEST_F(MaterialEditorDialog, ValuesBeforeANameAreRefusedThenKept)
{
    host.boxAnswers = {id::Ok}; // "no material registered yet"
    ASSERT_TRUE(inEditor([&](CSetMatVal *d) {
        QComboBox *name = names(d);
        ASSERT_TRUE(name->currentText().isEmpty());
        host.boxAnswers = {id::Ok, id::Ok};
        field(d, 0)->setFocus();
        settle();
        EXPECT_EQ(missingNameBoxes().size(), 1u);
        EXPECT_TRUE(name->hasFocus() || name->lineEdit()->hasFocus());
        d->findChild<QComboBox *>("1403")->setFocus();
        settle();
        EXPECT_EQ(missingNameBoxes().size(), 2u);
        EXPECT_TRUE(name->hasFocus() || name->lineEdit()->hasFocus());
        EXPECT_EQ(host.shown.back().caption,
                  kx::ui::text(prestr::MaterialValuesCaption).toStdString());

        host.boxAnswers = {id::Yes}; // "register the new material?"
        type(name->lineEdit(), "砂");
        type(field(d, 0), "30000");
        type(field(d, 1), "0.25");
        clickOk(d);
    }));
    EXPECT_EQ(missingNameBoxes().size(), 2u);
    const model::ModelData &s = app->store().data();
    ASSERT_EQ(s.materialCount, 1);
    EXPECT_EQ(s.MaterialNames[0].name, "砂");
    EXPECT_FLOAT_EQ(s.MaterialTable[0], 30000.0f);
    EXPECT_FLOAT_EQ(s.MaterialTable[1], 0.25f);
}

} // namespace
} // namespace kx::pre::ui
