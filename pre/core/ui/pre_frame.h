#pragma once
// The pre-processor's frame as its step windows and screens see it: the library's MDI frame
// (workspace, menu bar, pushed screens) and what the pre-processor adds to it. The frame itself
// (pre/frame) is above the editor areas; they reach it only through this class.

#include "library/ui/kx_mdi_frame.h"
#include "library/utilities/command_state.h"
#include "model/model_store.h"
#include "pre/core/editor_state.h"
#include "pre/core/window/frame_commands.h"
#include "pre/core/window/frame_logic.h"
#include "pre/core/window/prompt.h"
#include "pre/core/window/zoom_mode.h"

#include <functional>
#include <string>

class QAction;
class QToolBar;

namespace kx::ui {
class CPDVStatusBar;
}

namespace kx::pre {
enum class MeshExportForm;
struct MeshExportFormats;
} // namespace kx::pre

namespace kx::pre::ui {

class CSubWnd;
class PreFrame;

// The frame's step windows: drawing, regions, restraints, loads, divisions, confirmation.
constexpr int kStepWindowCount = 6;
// The confirmation window: pushed over the workspace, never active in it.
constexpr int kConfirmationStep = 5;

// What the active model window paints while a member dialog of the frame is open (0 normally):
// the regions by material, or the wires or beams in their set colours.
namespace highlight {
constexpr int Materials = 20;
constexpr int Wires = 0x100;
constexpr int Beams = 0x80;
} // namespace highlight

// Makes the step window of one index when an editor area supplies its own class (the frame
// makes a plain model window otherwise). Set before the frame is built.
using StepWindowFactory = std::function<CSubWnd *(PreFrame *, model::ModelStore &)>;
void setStepWindowFactory(int index, StepWindowFactory factory);
const StepWindowFactory &stepWindowFactory(int index);

class PreFrame : public kx::ui::CKXMDIFrame
{
    Q_OBJECT
public:
    using CKXMDIFrame::CKXMDIFrame;

    // ---- the model and its windows ----
    virtual model::ModelStore &store() = 0;
    // What the windows show and how they pick; not part of the model.
    virtual EditorState &editor() = 0;
    virtual const EditorState &editor() const = 0;
    virtual CSubWnd *GetStepWnd(int index) const = 0;
    // The model window in front: the active MDI child, or while screens are pushed the top one
    // when it is a model window (the confirmation window).
    virtual CSubWnd *activeModelWindow() const = 0;
    // The highlight mode (highlight::); setting it repaints the active model window.
    virtual int highlightMode() const = 0;
    virtual void setHighlightMode(int mode) = 0;
    // The zoom mode's band, which the active model window paints.
    virtual const ZoomMode &zoomMode() const = 0;
    // A model window's view moved (msg::ViewChanged) or it became active (msg::ViewActivated):
    // the overview and the linked views follow, once per burst.
    virtual void notifyViews(int message) = 0;

    // ---- commands ----
    // The rule of a command's item: its state, shown on the action by the library's applier.
    using StateRule = std::function<CommandState()>;
    virtual QAction *action(int id) const = 0;
    // Adds a command of a step window to the frame's table (its rule runs with the frame's); the
    // window puts the action into its own menus. Without a rule the item stays as made.
    virtual QAction *addCommand(int id, std::function<void()> run, StateRule state = {}) = 0;
    // Runs a command as its menu item would (after the update rules, as a menu shows them).
    virtual void runCommand(int id) = 0;
    virtual void updateCommands() = 0;
    // Installs a step window's menus and tool bars from its table; the frame shows them while the
    // window is the active one and rests its commands otherwise.
    virtual kx::ui::InstalledMenus installStepMenus(CSubWnd *window,
                                                    const kx::ui::WindowMenus &menus) = 0;

    // ---- status texts and bars ----
    // Shows the prompt at once, but for a text flashed while the same event is handled (a
    // refusal's message): that stays for its time and the prompt follows it.
    virtual Prompt SetPrompt(Prompt prompt) = 0;
    virtual void FlashStatusText(const QString &text, int ms) = 0;
    virtual void showCoordinates(const std::string &x, const std::string &y) = 0;
    virtual void UpdateModelStatusBar() = 0;
    virtual kx::ui::CPDVStatusBar *modelBar() const = 0;
    virtual QToolBar *mainToolBar() const = 0;

    // ---- what the program and the editor areas give the frame ----
    // The drawing import (installDxfImport): the path of a drawing dropped on the frame, or
    // empty for the menu's command, which asks for the file.
    std::function<void(const std::string &path)> drawingImport;
    // The mesh export's file dialog (the program sets it): the chosen path, empty when cancelled;
    // `formats` takes the numbering the dialog's format button chose.
    std::function<std::string(QWidget *parent, MeshExportForm form, MeshExportFormats &formats)>
        chooseMeshExport;
    // The screens of the mesh area (generation, export view); none without the area.
    std::function<void()> meshGeneration;
    std::function<void()> meshExport;

signals:
    void modelChangeBroadcast(int kind);
};

} // namespace kx::pre::ui
