#pragma once
// The headless drawing of the controller and range-command tests.

#include "library/host/scripted_host.h"
#include "model/model_store.h"
#include "pre/core/editor_state.h"
#include "pre/geometry_editor/draw_controller.h"
#include "pre/geometry_editor/testing/draw_scripts.h"

namespace kx::pre::draw::testing {

// A store, the editor state and the script view with a controller on them; counts the change
// notices and undo snapshots the commands cause.
class Drawing
{
public:
    Drawing()
    {
        store.addChangeListener([this](model::ChangeSet) { ++notices; });
        store.setSnapshotRequest([this] { ++snapshots; });
    }

    model::ModelData &model() { return store.fileAccess(); }
    const model::ModelData &data() const { return store.data(); }

    ScriptedHost host;
    HostScope hostScope{host};
    model::ModelStore store;
    EditorState editor;
    model::ViewTransform view = scriptView();
    DrawController controller{store, editor, view};
    int notices = 0;
    int snapshots = 0;
};

} // namespace kx::pre::draw::testing
