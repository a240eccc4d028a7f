// The frame's mail command: enabled only when a mailer exists and the model has a file or
// changes; it offers to save a changed model first and hands the saved file to the mailer.
#include "pre/frame/ui/pre_main_wnd.h"

#include "library/host/scripted_host.h"
#include "library/settings/settings_backend.h"
#include "library/ui/testing/wait_until.h"
#include "platform/testing/temp_dir.h"
#include "pre/frame/ui/prep_app.h"

#include <QAction>
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace kx::pre::ui {
namespace {

using testing_support::EnvScope;
using testing_support::readBytes;

class MailCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string cmd =
            std::string(KX_BIN_DIR "/make_examples ") + tmp.path().string() + " > /dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        // A stand-in mailer that records its arguments.
        std::filesystem::create_directories(tmp.file("bin"));
        const std::string script = tmp.file("bin/xdg-email");
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" << tmp.file("args")
                              << "\"\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        // The desktop's mail program, as xdg-mime names it.
        makeMailHandler("bin", "thunderbird.desktop");
    }
    void makeMailHandler(const std::string &folder, const std::string &handler)
    {
        std::filesystem::create_directories(tmp.file(folder));
        const std::string mime = tmp.file(folder + "/xdg-mime");
        std::ofstream(mime) << "#!/bin/sh\n" << (handler.empty() ? "" : "echo " + handler) << "\n";
        std::filesystem::permissions(mime, std::filesystem::perms::owner_all);
    }
    void start(const std::string &path)
    {
        EnvScope scope("PATH", path);
        app = std::make_unique<CPrepApp>(&host);
        ASSERT_TRUE(app->InitInstance({}, false));
    }
    bool enabled()
    {
        app->frame()->updateCommands();
        return app->frame()->action(cmd::Mail)->isEnabled();
    }

    testing_support::TempDir tmp;
    MemorySettings settings;
    SettingsBackendScope settingsScope{settings};
    ScriptedHost host;
    std::unique_ptr<CPrepApp> app;
};

TEST_F(MailCommand, DisabledWithoutAMailer)
{
    start(tmp.file("nowhere"));
    ASSERT_TRUE(app->frame()->OpenModel(tmp.file("square.pmxl")));
    EXPECT_FALSE(enabled());
}

// xdg-email is there but no mail program is set: nothing could be sent, so nothing is offered
// (and the model is not saved for it).
TEST_F(MailCommand, DisabledWithoutAMailProgram)
{
    makeMailHandler("nomail", "");
    std::filesystem::copy_file(tmp.file("bin/xdg-email"), tmp.file("nomail/xdg-email"));
    start(tmp.file("nomail"));
    ASSERT_TRUE(app->frame()->OpenModel(tmp.file("square.pmxl")));
    {
        model::EditScope edit(app->store());
        edit.changed(model::ChangeKind::DataOnly);
    }
    EXPECT_FALSE(enabled());
}

TEST_F(MailCommand, SendsTheSavedModelAfterOfferingToSave)
{
    start(tmp.file("bin"));
    EXPECT_FALSE(enabled()); // a new, unchanged model: nothing to send
    const std::string model = tmp.file("square.pmxl");
    ASSERT_TRUE(app->frame()->OpenModel(model));
    ASSERT_TRUE(enabled());

    // Changed: Cancel at the save question sends nothing.
    {
        model::EditScope edit(app->store());
        edit.changed(model::ChangeKind::DataOnly);
    }
    host.boxAnswers = {id::Cancel};
    app->frame()->runCommand(cmd::Mail);
    EXPECT_FALSE(std::filesystem::exists(tmp.file("args")));

    // Yes saves first, then the file goes to the mailer as one argument.
    host.boxAnswers = {id::Yes};
    app->frame()->runCommand(cmd::Mail);
    EXPECT_TRUE(host.boxAnswers.empty());
    EXPECT_EQ(app->store().doc().modified, 0);
    // The mailer runs beside the window, which does not wait for it.
    const std::string expected = "--attach\n" + model + "\n";
    EXPECT_TRUE(kx::ui::testing::waitUntil([&] { return readBytes(tmp.file("args")) == expected; }))
        << readBytes(tmp.file("args"));
}

} // namespace
} // namespace kx::pre::ui
