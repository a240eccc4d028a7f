// "Switch to post" starts the post-processor on the saved model and closes the pre-processor;
// when the post-processor cannot be started, Cancel at the message keeps the pre-processor open.
#include "pre/frame/ui/pre_main_wnd.h"

#include "library/host/scripted_host.h"
#include "library/settings/settings_backend.h"
#include "library/ui/testing/wait_until.h"
#include "library/ui/ui_text.h"
#include "platform/testing/temp_dir.h"
#include "pre/frame/ui/prep_app.h"
#include "pre/resources/pre_string_ids.h"

#include <QAction>
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace kx::pre::ui {
namespace {

using testing_support::readBytes;

// Each test runs the real program on example models in its own temporary folder, with settings
// held in memory.
class SwitchToPost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The examples must be written before the program opens one of them at the end of this
        // function.
        const std::string cmd =
            std::string(KX_BIN_DIR "/make_examples ") + tmp.path().string() + " > /dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        // A stand-in post-processor that records its arguments.
        std::ofstream(fakePost) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" << args << ".part\"\n"
                                << "mv \"" << args << ".part\" \"" << args << "\"\n";
        // The script needs its execute permission, or the frame could not start it as a program.
        std::filesystem::permissions(fakePost, std::filesystem::perms::owner_all);
        app = std::make_unique<CPrepApp>(&host);
        ASSERT_TRUE(app->InitInstance({}, false));
        app->frame()->show();
        ASSERT_TRUE(app->frame()->OpenModel(model));
    }

    testing_support::TempDir tmp;
    const std::string fakePost = tmp.file("Post");
    const std::string args = tmp.file("args");
    const std::string model = tmp.file("excavation.pmxl");
    MemorySettings settings;
    SettingsBackendScope settingsScope{settings};
    ScriptedHost host;
    // Declared last so that it is destroyed first, while the host, the settings and the folder it
    // uses still exist.
    std::unique_ptr<CPrepApp> app;
};

TEST_F(SwitchToPost, StartsPostOnTheModelAndCloses)
{
    app->frame()->postProgram = QString::fromStdString(fakePost);
    app->frame()->runCommand(cmd::SwitchToPost);
    // The script writes under a .part name and then renames, so once this file exists it is
    // complete and can be read.
    kx::ui::testing::waitUntil([&] { return std::filesystem::exists(args); }, 10000);
    // The script prints one argument per line, so this also proves that the model path was the
    // only argument.
    EXPECT_EQ(readBytes(args), model + "\n");
    QApplication::processEvents();
    EXPECT_FALSE(app->frame()->isVisible());
}

TEST_F(SwitchToPost, APostThatCannotStartKeepsThePreProcessorOpen)
{
    // Nothing creates the folder "missing", so the start is bound to fail.
    app->frame()->postProgram = QString::fromStdString(tmp.file("missing/Post"));
    // The answer has to be in place before the command runs, since the message comes up during it.
    host.boxAnswers = {id::Cancel};
    app->frame()->runCommand(cmd::SwitchToPost);
    QApplication::processEvents();
    bool asked = false;
    // The message itself is looked for, because a command that did nothing would leave the frame
    // open too.
    for (const auto &s : host.shown)
        asked = asked ||
                (s.kind == "box" && s.text == kx::ui::text(prestr::PostNotStarted).toStdString());
    EXPECT_TRUE(asked);
    EXPECT_TRUE(app->frame()->isVisible());
}

} // namespace
} // namespace kx::pre::ui
