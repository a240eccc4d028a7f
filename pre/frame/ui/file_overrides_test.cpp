// The model file overrides of the settings reach the frame's reader and writer: an open, and the
// reread after a save that keeps later steps, show the step that ForcedReadStep names and a save
// writes the layout that ForcedWriteVer names.
#include "pre/frame/ui/pre_main_wnd.h"

#include "library/host/scripted_host.h"
#include "library/settings/ini_backend.h"
#include "library/settings/pre_processor_settings.h"
#include "library/settings/settings_backend.h"
#include "library/ui/ui_text.h"
#include "model/file/model_version.h"
#include "model/resources/model_string_ids.h"
#include "platform/testing/temp_dir.h"
#include "pre/frame/ui/prep_app.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

namespace kx::pre::ui {
namespace {

class FileOverrides : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string cmd =
            std::string(KX_BIN_DIR "/make_examples ") + tmp.path().string() + " > /dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    void start()
    {
        app = std::make_unique<CPrepApp>(&host);
        ASSERT_TRUE(app->InitInstance({}, false));
    }
    CPreMainWnd *frame() { return app->frame(); }

    testing_support::TempDir tmp;
    MemorySettings settings;
    SettingsBackendScope settingsScope{settings};
    MemoryIni ini;
    IniBackendScope iniScope{ini};
    ScriptedHost host;
    std::unique_ptr<CPrepApp> app;
};

TEST_F(FileOverrides, OpenShowsTheForcedStep)
{
    PreProcessorSettings().ForcedReadStep.setValue("1");
    start();
    ASSERT_TRUE(frame()->OpenModel(tmp.file("excavation.pmxl")));
    EXPECT_EQ(app->store().data().StepCount, 2);
    EXPECT_EQ(app->store().data().CurrentStep, 1);
}

// Saved at that earlier step, keeping the later ones, the model is read back as an open reads
// it: at the forced step again, every step kept.
TEST_F(FileOverrides, SaveKeepingLaterStepsReadsBackTheForcedStep)
{
    PreProcessorSettings().ForcedReadStep.setValue("1");
    start();
    const std::string model = tmp.file("excavation.pmxl");
    ASSERT_TRUE(frame()->OpenModel(model));
    {
        model::EditScope edit(app->store());
        edit.changed(model::ChangeKind::DataOnly);
    }
    host.boxAnswers = {id::Yes}; // keep the later steps
    frame()->runCommand(cmd::Save);
    EXPECT_EQ(host.texts("box"),
              std::vector<std::string>{kx::ui::text(modelstr::KeepLaterSteps).toStdString()});
    EXPECT_EQ(app->store().doc().modified, 0);
    EXPECT_EQ(app->store().data().StepCount, 2);
    EXPECT_EQ(app->store().data().CurrentStep, 1);
}

TEST_F(FileOverrides, SaveWritesTheForcedLayout)
{
    ini.writeString(VorizuIni, "PreProcessor", "ForcedWriteVer", "5");
    start();
    const std::string model = tmp.file("square_mesh.pmxl");
    ASSERT_TRUE(frame()->OpenModel(model));
    {
        model::EditScope edit(app->store());
        edit.changed(model::ChangeKind::DataOnly);
    }
    frame()->runCommand(cmd::Save);
    EXPECT_EQ(app->store().doc().modified, 0);
    EXPECT_EQ(model::file::detectStoredModelFileVersion(model), 5u);
}

} // namespace
} // namespace kx::pre::ui
