#pragma once
// pre's real frame started as the program starts it, over the editor areas the test installs,
// shown at a window's size, with settings of the test's own (a temporary folder stored in the
// user's settings would be the undo folder of other tests running beside it) and its own
// temporary folder; and models written as new model files that the frame opens as a user's.

#include "library/host/scripted_host.h"
#include "library/settings/pre_processor_settings.h"
#include "library/settings/settings_backend.h"
#include "model/file/example_models.h"
#include "model/file/model_file.h"
#include "platform/testing/temp_dir.h"
#include "pre/core/ui/editor_areas.h"
#include "pre/frame/ui/pre_main_wnd.h"
#include "pre/frame/ui/prep_app.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

namespace kx::pre::ui {

// Writes `m` as a new model file at `path` with the view a program without windows stores, so
// that it opens as a window shows it; `o`'s other options as given.
inline void writeNewModelFile(model::ModelData &m, const std::string &path,
                              model::file::WriteOptions o = {})
{
    m.Doc.path = path;
    m.Doc.hasFile = 0;
    o.view = model::file::windowlessView(m);
    o.create = true;
    ASSERT_TRUE(model::file::writeModelFile(m, path, o).ok);
}

// `Base` is the test's gtest base (a parameterised one for a table of cases), `HostT` the host
// interface the program gets.
template <class Base = ::testing::Test, class HostT = ScriptedHost> class StartedFrame : public Base
{
protected:
    // Starts the program with the editor areas the installers install (each an area's
    // install function), its frame shown at 1000 × 760.
    void start(std::initializer_list<void (*)(EditorAreas &)> installers)
    {
        EditorAreas areas;
        for (auto install : installers)
            install(areas);
        PreProcessorSettings().TmpDir.setValue(tmp.path().string());
        app = std::make_unique<CPrepApp>(std::move(areas), &host);
        ASSERT_TRUE(app->InitInstance({}, false));
        frame()->resize(1000, 760);
        frame()->show();
        settle();
    }
    void TearDown() override { app.reset(); }

    // Opens the model file at `path` through the frame.
    void open(const std::string &path)
    {
        ASSERT_TRUE(frame()->OpenModel(path));
        settle();
    }
    // Writes `m` as the new model file `name` of the temporary folder and opens it.
    void open(model::ModelData &m, const std::string &name)
    {
        const std::string path = tmp.file(name);
        ASSERT_NO_FATAL_FAILURE(writeNewModelFile(m, path));
        open(path);
    }

    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    CPreMainWnd *frame() { return app->frame(); }

    testing_support::TempDir tmp;
    MemorySettings settings;
    SettingsBackendScope settingsScope{settings};
    HostT host;
    std::unique_ptr<CPrepApp> app;
};

} // namespace kx::pre::ui
