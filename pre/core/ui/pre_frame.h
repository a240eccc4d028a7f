#pragma once
// The pre-processor's frame as its step windows and screens see it: what they ask of it, by what
// it does for them, never its menu bar, bars, docks or workspace. The frame itself (pre/frame)
// is above the editor areas; they reach it only through this class.

#include "library/utilities/command_state.h"
#include "model/model_store.h"
#include "pre/core/editor_state.h"
#include "pre/core/window/frame_commands.h"
#include "pre/core/window/frame_logic.h"
#include "pre/core/window/prompt.h"
#include "pre/core/window/zoom_mode.h"

#include <functional>
#include <string>
#include <vector>

class QAction;
class QDockWidget;
class QObject;
class QString;
class QToolBar;
class QWidget;

namespace kx::ui {
struct InstalledMenus;
struct WindowMenus;
} // namespace kx::ui

namespace kx::layout::ui {
class LayoutToolBars;
} // namespace kx::layout::ui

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

class PreFrame
{
public:
    virtual ~PreFrame() = default;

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
    // A model window's view moved (msg::ViewChanged) or it became the active one
    // (msg::ViewActivated): the overview and the linked views follow, once per burst.
    virtual void viewChanged() = 0;
    virtual void viewActivated() = 0;
    // Calls `changed` whenever the workspace's active window changes, with whether it is
    // `window` now; the calls end with the window.
    virtual void watchActivation(CSubWnd *window, std::function<void(bool active)> changed) = 0;
    // After a box over the frame closed: once the frame is active again (at once when it is), the
    // step window that `stepCommand` shows is activated anew, its title, menus and tools back.
    virtual void returnToStep(int stepCommand) = 0;
    // Calls `then` when a new or opened model has replaced the store, or the store was saved
    // (`bySave`: the same model, as written, perhaps read back); the calls end with `context`.
    virtual void whenModelReplaced(QObject *context, std::function<void(bool bySave)> then) = 0;

    // ---- screens over the workspace ----
    virtual bool screenPushed() const = 0;
    // Shows `screen` over the workspace with its dialog bar (none without one); the frame owns
    // both.
    virtual void pushScreen(QWidget *screen, QToolBar *bar) = 0;
    // Pops the top screen as it answers; false when nothing is pushed or it refused.
    virtual bool popScreen() = 0;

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
    // Puts the print command into the frame's File menu, a group of its own before the mail
    // group, and onto its main tool bar before the mail button.
    virtual void placePrintCommand(QAction *print) = 0;
    // Puts commands of the frame's table at the head of the frame's popup `menu` (an object name
    // of window_popup.h), in order; 0 is a separator.
    virtual void placeAtMenuHead(const char *menu, const std::vector<int> &ids) = 0;
    // Runs `work` once the event being handled is done (a button is not deleted under its own
    // click), unless the frame has gone by then.
    virtual void post(std::function<void()> work) = 0;

    // ---- status texts and bars ----
    // Shows the prompt at once, but for a text flashed while the same event is handled (a
    // refusal's message): that stays for its time and the prompt follows it.
    virtual Prompt SetPrompt(Prompt prompt) = 0;
    virtual void FlashStatusText(const QString &text, int ms) = 0;
    virtual void showCoordinates(const std::string &x, const std::string &y) = 0;
    virtual void UpdateModelStatusBar() = 0;
    // One pane of the model status bar, until the next update shows the model's counts again.
    virtual void setModelPane(int pane, const QString &text) = 0;

    // ---- what a step window adds to the frame ----
    // While a dialog of `window` works beside it, the frame's menus, bars and other windows rest
    // (`rest`), then take input again.
    virtual void restFrameInput(const CSubWnd *window, bool rest) = 0;
    // Docks a step window's tool palette at the top of the frame, which owns it from then on.
    virtual void dockPalette(QDockWidget *palette) = 0;
    // Docks a pushed page layout's two bars on the frame at their places kept under `programKey`.
    virtual void dockLayoutBars(layout::ui::LayoutToolBars &bars,
                                const std::string &programKey) = 0;

    // ---- what the editor areas install (their install functions, editor_areas.h) ----
    // The drawing import: the path of a drawing dropped on the frame, or empty for the menu's
    // command, which asks for the file.
    using DrawingImport = std::function<void(const std::string &path)>;
    void installDrawingImport(DrawingImport import) { m_drawingImport = std::move(import); }
    // The mesh export's file dialog: the chosen path, empty when cancelled; `formats` takes the
    // numbering the dialog's format button chose.
    using MeshExportChooser = std::function<std::string(QWidget *parent, MeshExportForm form,
                                                        MeshExportFormats &formats)>;
    void installMeshExportChooser(MeshExportChooser choose)
    {
        m_chooseMeshExport = std::move(choose);
    }
    // The screens of the mesh area: the generation and the export view.
    void installMeshScreens(std::function<void()> generation, std::function<void()> exportView)
    {
        m_meshGeneration = std::move(generation);
        m_meshExport = std::move(exportView);
    }

    // What the frame and its windows run of them. Where no area installed one: the import says
    // false, the dialog gives an empty path, the screens do not show.
    bool importDrawing(const std::string &path) const;
    std::string chooseMeshExportFile(QWidget *parent, MeshExportForm form,
                                     MeshExportFormats &formats) const;
    void showMeshGeneration() const;
    void showMeshExport() const;

private:
    DrawingImport m_drawingImport;
    MeshExportChooser m_chooseMeshExport;
    std::function<void()> m_meshGeneration;
    std::function<void()> m_meshExport;
};

} // namespace kx::pre::ui
