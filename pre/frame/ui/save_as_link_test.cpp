// Save As onto a name that is a symbolic link into another folder, through the frame's command
// and the real file dialog: the question names the file the save writes, a link to a file not
// there yet asks before one is made, and the model's lock stands beside the file written.
#include "library/errors/file_reason.h"
#include "library/host/scripted_host.h"
#include "library/resources/library_string_ids.h"
#include "library/settings/settings_backend.h"
#include "library/ui/path_dialog.h"
#include "library/ui/path_text.h"
#include "library/ui/testing/answer_modal.h"
#include "library/ui/ui_text.h"
#include "model/file/example_models.h"
#include "model/file/model_file.h"
#include "platform/testing/case_names.h"
#include "platform/testing/temp_dir.h"
#include "pre/core/window/frame_commands.h"
#include "pre/frame/ui/pre_main_wnd.h"
#include "pre/frame/ui/prep_app.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace kx::pre::ui {
namespace {

namespace fs = std::filesystem;
using kx::testing_support::operator<<;

// One run of the test: whether the link's target exists beforehand, which question that must bring
// up, and how it is answered. The answer also decides where the model and its lock are expected
// afterwards.
struct LinkCase
{
    const char *name;
    const char *target; // what the link "l.pmxl" in here/ leads to, in elsewhere/
    // False leaves the link dangling: the link itself exists, while the file it leads to does not.
    bool targetExists;
    libstr::Id question;
    bool yes; // the answer
};

// Starts a frame on a saved model, here/m.pmxl, with a link here/l.pmxl beside it that leads into
// elsewhere/. Model and link are in place before the app starts, as InitInstance is given the
// model's path to open.
class SaveAsLink : public ::testing::TestWithParam<LinkCase>
{
protected:
    void SetUp() override
    {
        fs::create_directory(tmp.path() / "here");
        fs::create_directory(tmp.path() / "elsewhere");
        model = (tmp.path() / "here" / "m.pmxl").string();
        model::ModelData st;
        model::file::buildSquareModel(st, true);
        st.Doc.path = model;
        ASSERT_TRUE(model::file::writeModelFile(st, model, {}).ok);
        target = (tmp.path() / "elsewhere" / GetParam().target).string();
        link = (tmp.path() / "here" / "l.pmxl").string();
        // The text is no model file, so opening the target as a model later succeeds only if the
        // save replaced it.
        if (GetParam().targetExists)
            std::ofstream(target) << "another user's file";
        // The link holds a relative path, which is resolved from the link's own folder:
        // here/l.pmxl leads to ../elsewhere/o.pmxl, that is elsewhere/o.pmxl. Making a link does
        // not need its target to exist, which the dangling cases rely on.
        fs::create_symlink(fs::path("..") / "elsewhere" / GetParam().target, link);
        app = std::make_unique<CPrepApp>(&host);
        ASSERT_TRUE(app->InitInstance({kx::ui::pathText(model)}, false));
        app->frame()->show();
        QApplication::processEvents();
    }

    // Members are destroyed in reverse order: the app goes first, while the host and the settings
    // are still there, and the folder holding its files goes last.
    testing_support::TempDir tmp;
    std::string model, target, link;
    MemorySettings settings;
    SettingsBackendScope settingsScope{settings};
    ScriptedHost host;
    std::unique_ptr<CPrepApp> app;
};

TEST_P(SaveAsLink, AsksNamingTheFileWrittenAndLocksBesideIt)
{
    const LinkCase &c = GetParam();
    // Stays empty when no question comes up, which differs from a box without text.
    std::optional<QString> asked;
    // The answer is set up before the command, since runCommand does not return until the modal
    // dialog is closed.
    auto answer = kx::ui::testing::answerNextModal<kx::ui::PathDialog>([&](kx::ui::PathDialog *d) {
        d->findChild<QLineEdit *>("fileNameEdit")->setText(kx::ui::readablePathText(link));
        // The click on Save can bring up the question before it returns, so its answer has to be
        // set up first.
        auto question = kx::ui::testing::answerNextModal<QMessageBox>([&](QMessageBox *box) {
            asked = box->text();
            box->button(c.yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        d->findChild<QPushButton *>("saveButton")->click();
        // A No can leave the file dialog open; closing it here lets runCommand return and the
        // checks below run.
        if (d->isVisible())
            d->reject();
    });
    app->frame()->runCommand(cmd::SaveAs);

    ASSERT_TRUE(asked.has_value()) << "saved through the link without a question";
    EXPECT_EQ(asked->toStdString(),
              kx::ui::withArgs(kx::ui::text(c.question),
                               {QString::fromStdString(pathAndFileWritten(link))})
                  .toStdString());
    // Looks for the target's path on its own, so that the check does not rest on
    // pathAndFileWritten alone.
    EXPECT_NE(asked->indexOf(kx::ui::readablePathText(target)), -1);
    // A save that put a regular file in the link's place would fail here.
    EXPECT_TRUE(fs::is_symlink(link));
    model::ModelData written;
    // After Yes the target reads as a model. After No it was never made, so opening it fails.
    EXPECT_EQ(model::file::openModelFile(written, target).ok, c.yes);
    // The document goes by the name chosen, the link, not by the path of the file behind it; after
    // No it keeps its old one.
    EXPECT_EQ(app->store().doc().path, c.yes ? link : model);
    // The lock: beside the file written, none beside the link.
    const auto lockBeside = [](const std::string &file) {
        const fs::path p(file);
        // For elsewhere/o.pmxl this gives elsewhere/.o.pmxl.kxlock.
        return p.parent_path() / ("." + p.filename().string() + ".kxlock");
    };
    EXPECT_EQ(fs::exists(lockBeside(target)), c.yes);
    EXPECT_FALSE(fs::exists(lockBeside(link)));
    // The old model's lock exists exactly when the answer was No: Yes moves the lock to the
    // target, No leaves it where it was.
    EXPECT_NE(fs::exists(lockBeside(model)), c.yes);
}

// The two dangling cases differ only in the answer, so a different outcome comes from the answer
// alone.
INSTANTIATE_TEST_SUITE_P(Links, SaveAsLink,
                         ::testing::Values(LinkCase{"ToAFileAnsweredYes", "o.pmxl", true,
                                                    libstr::ReplaceFileQuestion, true},
                                           LinkCase{"DanglingAnsweredYes", "new.pmxl", false,
                                                    libstr::CreateLinkTargetQuestion, true},
                                           LinkCase{"DanglingAnsweredNo", "new.pmxl", false,
                                                    libstr::CreateLinkTargetQuestion, false}),
                         kx::testing_support::CaseName{});

// Save As onto another user's link in a shared folder (sticky, writable by all): the save does
// not write through it, and its box says that another user's link holds the name.
TEST(SaveAsOthersLink, IsRefusedNamingTheCause)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a link to another user";
    testing_support::TempDir tmp;
    fs::create_directory(tmp.path() / "shared");
    ::chmod((tmp.path() / "shared").c_str(), 01777);
    const std::string model = (tmp.path() / "m.pmxl").string();
    const std::string victim = (tmp.path() / "victim.pmxl").string();
    const std::string link = (tmp.path() / "shared" / "l.pmxl").string();
    model::ModelData st;
    model::file::buildSquareModel(st, true);
    st.Doc.path = model;
    ASSERT_TRUE(model::file::writeModelFile(st, model, {}).ok);
    std::ofstream(victim) << "victim";
    fs::create_symlink(victim, link);
    // lchown changes the owner of the link itself; chown would follow it and change the victim
    // file instead.
    ASSERT_EQ(::lchown(link.c_str(), 60119, 60119), 0);
    MemorySettings settings;
    SettingsBackendScope settingsScope{settings};
    ScriptedHost host;
    // Answers the box that reports the refusal, which goes through the host. The question before
    // it is a QMessageBox, answered in the dialog's callback below and not counted among the
    // host's boxes.
    host.boxAnswers = {id::Ok};
    CPrepApp app(&host);
    ASSERT_TRUE(app.InitInstance({kx::ui::pathText(model)}, false));
    app.frame()->show();
    QApplication::processEvents();

    auto answer = kx::ui::testing::answerNextModal<kx::ui::PathDialog>([&](kx::ui::PathDialog *d) {
        d->findChild<QLineEdit *>("fileNameEdit")->setText(kx::ui::readablePathText(link));
        // The name holds a file as far as a look can tell: replacing it is asked first.
        auto question = kx::ui::testing::answerNextModal<QMessageBox>(
            [&](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); });
        d->findChild<QPushButton *>("saveButton")->click();
        if (d->isVisible())
            d->reject();
    });
    app.frame()->runCommand(cmd::SaveAs);

    const std::vector<std::string> boxes = host.texts("box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(kx::text(libstr::ReasonOthersLink)), std::string::npos) << boxes[0];
    // The shared folder does take files, so blaming a read-only folder would mislead the user.
    EXPECT_EQ(boxes[0].find(kx::text(libstr::FolderReadOnly)), std::string::npos) << boxes[0];
    // Nothing was written: the victim keeps its bytes, the link was not replaced by a file, and
    // the document keeps its old path.
    EXPECT_EQ(testing_support::readBytes(victim), "victim");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(app.store().doc().path, model);
}

} // namespace
} // namespace kx::pre::ui
