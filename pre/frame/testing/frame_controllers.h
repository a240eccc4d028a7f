#pragma once
// The frame's command controllers over one store, as the frame builds them, with a recording
// shell, a scripted host, settings in memory and snapshots in a temporary folder.

#include "library/host/scripted_host.h"
#include "library/settings/pre_processor_settings.h"
#include "library/settings/settings_backend.h"
#include "library/utilities/recent_file_list.h"
#include "model/file/example_models.h"
#include "model/file/model_file.h"
#include "platform/testing/temp_dir.h"
#include "pre/frame/analysis_commands.h"
#include "pre/frame/file_commands.h"
#include "pre/frame/testing/recording_shell.h"
#include "pre/frame/undo_commands.h"
#include "pre/frame/window_commands.h"
#include "pre/frame/zoom_commands.h"

#include <gtest/gtest.h>

#include <string>

namespace kx::pre::testing {

class FrameControllers : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_GT(loadPreStrings(), 40); }
    void SetUp() override
    {
        InitRecentFileList(cmd::FirstRecent, RegRoot::CurrentUser,
                           std::string(PreProcessorKey) + "\\MRU", kRecentFileCount);
        // As the frame binds them: a finished edit asks the snapshots to follow.
        store.setSnapshotRequest([this] { undo.noteChange(); });
        undo.setSaveRequest([this] { return files.saveRequest(); });
    }

    // The square example model written to the temporary folder; returns its path.
    std::string writeSquare(const std::string &name, bool withMesh = true)
    {
        const std::string path = tmp.file(name);
        model::ModelData model;
        model::file::buildSquareModel(model, withMesh);
        model.Doc.path = path;
        EXPECT_TRUE(model::file::writeModelFile(model, path, {}).ok);
        return path;
    }
    // A change made by a command, as the store reports it.
    void change()
    {
        model::EditScope edit(store);
        edit.changed(model::ChangeKind::DataOnly);
    }

    testing_support::TempDir tmp;
    MemorySettings settings;
    SettingsBackendScope settingsScope{settings};
    ScriptedHost host;
    HostScope hostScope{host};
    RecordingShell shell;
    model::ModelStore store;
    EditorState editor;
    // The snapshots go into the temporary folder, set before they are made.
    bool snapshotsInTmp = [this] {
        PreProcessorSettings().TmpDir.setValue(tmp.path().string());
        return true;
    }();
    UndoCommands undo{store, editor, shell};
    FileCommands files{store, editor, undo, shell};
    AnalysisCommands analysis{store, files, shell};
    ZoomCommands zoom{shell};
    WindowCommands windows{editor, shell};
};

// The row of a command in a controller's table (the test fails without one).
template <class Controller> const typename Controller::Row &rowOf(int id)
{
    for (const auto &row : Controller::commands())
        if (row.id == id)
            return row;
    ADD_FAILURE() << "no row for " << id;
    return Controller::commands().front();
}

} // namespace kx::pre::testing
