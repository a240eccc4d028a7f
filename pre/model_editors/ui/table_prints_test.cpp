// The material table and the wire and beam set tables print to a PDF: never over the open model,
// by any name it has (a link, a second hard name), nor over its lock file; said in the words of
// an output that is the input, and the model is left whole.
#include "library/host/scripted_host.h"
#include "library/settings/settings_backend.h"
#include "library/strings/library_strings.h"
#include "library/ui/grid_ex_ctrl.h"
#include "library/ui/ui_text.h"
#include "model/file/example_models.h"
#include "model/model_store.h"
#include "platform/files/model_lock.h"
#include "platform/testing/temp_dir.h"
#include "pre/model_editors/ui/material_dialogs.h"
#include "pre/model_editors/ui/settings_dialogs.h"

#include <QDialog>
#include <QPrinter>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace kx::pre::ui {
namespace {

namespace fs = std::filesystem;

TEST(TablePrints, NeverReplaceTheOpenModelByAnyName)
{
    ScriptedHost host;
    HostScope hostScope{host};
    MemorySettings settings;
    SettingsBackendScope settingsScope{settings};
    testing_support::TempDir dir;
    const std::string model = dir.file("m.pmxl");
    testing_support::writeBytes(model, "the model");
    platform::ModelLock lock;
    ASSERT_EQ(lock.acquire(model, "pre"), platform::ModelLock::Result::Acquired);
    const std::string link = dir.file("link.pdf"), second = dir.file("second.pdf");
    fs::create_symlink(model, link);
    fs::create_hard_link(model, second);
    model::ModelStore store;
    model::file::buildSquareModel(store.fileAccess(), true); // with its materials
    store.fileAccess().Doc.path = model;
    store.fileAccess().Doc.hasFile = 1;

    const std::function<std::unique_ptr<QDialog>()> dialogs[] = {
        [&] { return std::make_unique<CSetMatVal>(nullptr, store, nullptr); },
        [&] { return std::make_unique<CMemberSetDlg>(nullptr, store, CMemberSetDlg::Wires); },
        [&] { return std::make_unique<CMemberSetDlg>(nullptr, store, CMemberSetDlg::Beams); },
    };
    for (const auto &make : dialogs) {
        const std::unique_ptr<QDialog> dialog = make();
        auto *grid = dialog->findChild<CGridEx *>();
        ASSERT_NE(grid, nullptr) << dialog->objectName().toStdString();
        for (const std::string &name : {model, link, second, lock.lockPath()}) {
            SCOPED_TRACE(dialog->objectName().toStdString() + " printed to " + name);
            host.shown.clear();
            host.boxAnswers = {id::Ok};
            grid->printer().setOutputFormat(QPrinter::PdfFormat);
            grid->printer().setOutputFileName(QString::fromStdString(name));
            EXPECT_EQ(grid->Print(false), -1);
            ASSERT_EQ(host.shown.size(), 1u);
            EXPECT_NE(host.shown[0].text.find(kx::text(libstr::OutputIsInput)), std::string::npos)
                << host.shown[0].text;
        }
    }
    EXPECT_EQ(testing_support::readBytes(model), "the model");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(fs::hard_link_count(model), 2u);
    EXPECT_TRUE(platform::lockHolder(model).has_value());
}

} // namespace
} // namespace kx::pre::ui
