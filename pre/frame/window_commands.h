#pragma once
// The frame's window commands: the step windows, the confirmation window, the overview, what the
// windows show (key points, member marks, the model status bar), the pick sensitivity and the
// temporary folder, the picture copy, the arrangement of the windows, the pushed screen's back
// button and the help items.

#include "pre/core/editor_state.h"
#include "pre/core/window/frame_commands.h"

#include <cstdint>
#include <span>

namespace kx::pre {

class WindowShell;

enum class WindowRule : uint8_t {
    None,             // always enabled
    StepActive,       // checked while its step window is the active one
    OverviewShown,    // checked while the overview is shown
    KeyPointsShown,   // checked while the key points are drawn
    MemberMarksShown, // checked while the marks of the member sets are drawn
    ModelBarShown,    // checked while the model status bar is shown
    ToolTipsShown,    // checked while the main tool bar shows its tips
    ScreenPushed,     // a screen is pushed over the step windows
};

struct WindowFacts
{
    int activeStep = -1; // the active step window's index, -1 for none
    bool overview = false;
    bool keyPoints = false;
    bool memberMarks = false;
    bool modelBar = false;
    bool toolTips = false;
    int pushedScreens = 0;
};

// The step window (0 drawing to 4 divisions) a step command activates; -1 for other commands.
int stepOfCommand(int id);
CommandState evaluateWindowRule(WindowRule rule, int id, const WindowFacts &f);

class WindowCommands
{
public:
    using Row = CommandRow<WindowCommands, WindowRule>;

    WindowCommands(EditorState &editor, WindowShell &shell);

    static std::span<const Row> commands();
    WindowFacts facts() const;
    CommandState state(const Row &row) const
    {
        return evaluateWindowRule(row.rule, row.id, facts());
    }

    void toggleKeyPoints();
    void toggleMemberMarks();
    void sensitivity();
    void tempFolder();
    // The support site's address is the installation's to configure (KX_SUPPORT_SITE).
    void supportSite();

private:
    EditorState &m_editor;
    WindowShell &m_shell;
};

} // namespace kx::pre
