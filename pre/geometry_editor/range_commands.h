#pragma once
// The drawing window's commands on the range, and the delete of the whole drawing, without the
// window. Those that act at once (delete, cut, copy to the clipboard, gather, automatic
// intersections, delete all) are one refusable edit each: a refusal puts the model back and is
// told with its beep. The others start their click tool (move, copy, rotation, mirror copy,
// paste, value display, crossing box, arc and circle) in the drawing controller, which owns it
// and routes the clicks to it; the mirror copy's questions and the value display's box follow
// its clicks here (afterPoint).
//
// The window turns the answer of run() into its capture, prompt and cursor, and lends what only
// it has: the system clipboard and the mirror axis dialog.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "model/model_store.h"
#include "pre/core/editor_state.h"
#include "pre/geometry_editor/division.h"
#include "pre/geometry_editor/draw_controller.h"

namespace kx::pre::draw {

class RangeCommands
{
public:
    // What only the window can do.
    struct Ports
    {
        // Puts an encoded drawing on the system clipboard.
        std::function<void(const std::vector<std::byte> &)> putOnClipboard;
        // The drawing on the clipboard, asked for when the user pastes; empty when none is
        // offered.
        std::function<std::optional<std::vector<std::byte>>()> clipboardDrawing;
        // The axis direction of a mirror copy (true: vertical) through the point `at`, preset with
        // the last one; empty when the user cancels.
        std::function<std::optional<bool>(bool preset, model::FPoint at)> askMirrorVertical;
        // Before a question about the figure: the figure is painted and the mouse let go.
        std::function<void()> beforeQuestion;
    };

    // What the window does after run().
    enum class Next {
        NotRange,    // not a range command: the window runs it
        Stay,        // nothing for the window but a repaint
        BackToRange, // range selection is current again and the window is ready
        SelectFirst, // the command needs a range: the user is led to select one
        ToolStarted, // a click tool takes the mouse
    };
    struct Run
    {
        Next next = Next::NotRange;
        // Where the window puts the mouse cursor when a tool starts (the range's reference).
        std::optional<model::DevicePoint> cursorTo;
    };

    // All outlive this object (the window owns the controller and the view).
    RangeCommands(model::ModelStore &store, EditorState &editor, DrawController &controller,
                  const model::ViewTransform &view, Ports ports);

    // Runs command `id` if it is a range command. Any other command ends a click tool still
    // waiting (but for numeric input and the palette and grid toggles) and answers NotRange.
    Run run(int id);
    // After a click or typed point of the running click tool: the mirror copy's questions and
    // copy, the value display's box.
    void afterPoint();
    // Command 4011 after its dialog: makes what the division's last preview showed. A refusal
    // (no room, a piece that cannot be cut) takes all of it back and is told in a box.
    Outcome divide(const Division &division);
    // The command "delete all" (4024): asked first; what stays bounds a region, which is told.
    // Answered yes, range selection follows; answered no, nothing changes.
    void deleteAll();

    // Numeric input of a mirror axis: its point goes as a click, its direction answers the
    // question the click raises.
    void setTypedMirrorVertical(std::optional<bool> vertical) { m_typedMirrorVertical = vertical; }
    bool mirrorAxisVertical() const { return m_mirrorAxisVertical; }
    // A new model: the mirror axis starts vertical again.
    void reset() { m_mirrorAxisVertical = true; }

private:
    // One edit of the model that a refusal takes back.
    template <class Change> Outcome edit(Change &&change);
    Run backToRange();
    Run deleteRange();
    Run cut();
    Run collapse();
    Run autoIntersections();
    Run startTransform(int id);
    Run startCrossing(int id);
    Run paste();
    Run started(int id);
    void askMirrorAxis(RangeTransformTool &tool);

    model::ModelStore *m_store;         ///< Not owned.
    EditorState *m_editor;              ///< Not owned.
    DrawController *m_controller;       ///< Not owned.
    const model::ViewTransform *m_view; ///< Not owned: the window's view.
    Ports m_ports;
    // The mirror axis direction chosen last, typed or asked; the next mirror copy starts there.
    bool m_mirrorAxisVertical = true;
    // The direction typed with a mirror axis point: its question is answered already.
    std::optional<bool> m_typedMirrorVertical;
};

} // namespace kx::pre::draw
