/*
 * Ties the frame's window command ids to handlers and works out how each command's item is shown.
 * commands() returns a static table of id, rule and handler; facts() takes a fresh snapshot from
 * the shell and the editor state, and evaluateWindowRule() turns a rule, an id and that snapshot
 * into a CommandState without touching either source. Handlers act through the shell, or change
 * the editor state first and then have the shell redraw the step windows. The editor and the shell
 * are held by reference, so both must outlive the object.
 */
#include "pre/frame/window_commands.h"

#include "library/settings/pre_processor_settings.h"
#include "library/utilities/support_site.h"
#include "pre/frame/frame_shell.h"

#include <cstdlib>

namespace kx::pre {

namespace {

// The position in this array is the step window's index: StepLoads stands at 3, so its command
// ends in showStep(3). Reordering the entries changes which window each command opens and which
// item is checked.
constexpr int kStepCommands[] = {cmd::StepDraw, cmd::StepRegions, cmd::StepRestraints,
                                 cmd::StepLoads, cmd::StepDivisions};

} // namespace

int stepOfCommand(int id)
{
    for (int i = 0; i < int(std::size(kStepCommands)); ++i)
        if (kStepCommands[i] == id)
            return i;
    // The same value stands for "no step window active" in WindowFacts, so callers must not
    // compare the two without a check.
    return -1;
}

CommandState evaluateWindowRule(WindowRule rule, int id, const WindowFacts &f)
{
    CommandState s;
    // Depends on the rule alone, so a toggle that is off still counts as checkable. A new rule
    // without a check mark has to be excluded here too.
    s.checkable = rule != WindowRule::None && rule != WindowRule::ScreenPushed;
    switch (rule) {
    case WindowRule::None:
        break;
    case WindowRule::StepActive:
        // Without the first test, an id that is no step command would be checked while no step
        // window is active, since both sides would be -1.
        s.checked = f.activeStep >= 0 && f.activeStep == stepOfCommand(id);
        break;
    case WindowRule::OverviewShown:
        s.checked = f.overview;
        break;
    case WindowRule::KeyPointsShown:
        s.checked = f.keyPoints;
        break;
    case WindowRule::MemberMarksShown:
        s.checked = f.memberMarks;
        break;
    case WindowRule::ModelBarShown:
        s.checked = f.modelBar;
        break;
    case WindowRule::ToolTipsShown:
        s.checked = f.toolTips;
        break;
    case WindowRule::ScreenPushed:
        // The one rule that decides enabled; the others leave the default of CommandState in
        // place.
        s.enabled = f.pushedScreens > 0;
        break;
    }
    return s;
}

WindowCommands::WindowCommands(EditorState &editor, WindowShell &shell)
    : m_editor(editor), m_shell(shell)
{}

// The rows have static storage, so the returned span stays valid after the call. The lambdas
// capture nothing and get the object as an argument, which lets one constant table serve every
// instance.
std::span<const WindowCommands::Row> WindowCommands::commands()
{
    using R = WindowRule;
    using W = WindowCommands;
    // Shared by the five step rows: the id passed in picks the window, through the same mapping
    // that the StepActive rule uses for the check mark.
    static constexpr auto activate = [](W &w, int id) { w.m_shell.showStep(stepOfCommand(id)); };
    static constexpr Row rows[] = {
        {cmd::StepDraw, R::StepActive, activate},
        {cmd::StepRegions, R::StepActive, activate},
        {cmd::StepRestraints, R::StepActive, activate},
        {cmd::StepLoads, R::StepActive, activate},
        {cmd::StepDivisions, R::StepActive, activate},
        {cmd::Confirm, R::None, [](W &w, int) { w.m_shell.showConfirmation(); }},
        {cmd::Copy, R::None, [](W &w, int) { w.m_shell.copyPicture(); }},
        {cmd::Overview, R::OverviewShown,
         [](W &w, int) { w.m_shell.showOverview(!w.m_shell.overviewShown()); }},
        {cmd::ShowKeyPoints, R::KeyPointsShown, [](W &w, int) { w.toggleKeyPoints(); }},
        {cmd::ShowMemberMarks, R::MemberMarksShown, [](W &w, int) { w.toggleMemberMarks(); }},
        {cmd::ModelStatusBar, R::ModelBarShown,
         [](W &w, int) { w.m_shell.showModelBar(!w.m_shell.modelBarShown()); }},
        {cmd::ToolBarGuide, R::ToolTipsShown,
         [](W &w, int) { w.m_shell.showToolTips(!w.m_shell.toolTipsShown()); }},
        {cmd::Sensitivity, R::None, [](W &w, int) { w.sensitivity(); }},
        {cmd::TempFolder, R::None, [](W &w, int) { w.tempFolder(); }},
        {cmd::PopScreen, R::ScreenPushed, [](W &w, int) { w.m_shell.popScreen(); }},
        {cmd::Cascade, R::None, [](W &w, int) { w.m_shell.arrangeWindows(Arrangement::Cascade); }},
        {cmd::Tile, R::None, [](W &w, int) { w.m_shell.arrangeWindows(Arrangement::TileRows); }},
        {cmd::TileSideBySide, R::None,
         [](W &w, int) { w.m_shell.arrangeWindows(Arrangement::TileSideBySide); }},
        {cmd::ArrangeIcons, R::None,
         [](W &w, int) { w.m_shell.arrangeWindows(Arrangement::Icons); }},
        {cmd::SupportSite, R::None, [](W &w, int) { w.supportSite(); }},
        // There is no help file: the framework's other help commands open the site too.
        {cmd::UsingHelp, R::None, [](W &w, int) { w.supportSite(); }},
        {cmd::ContextHelp, R::None, [](W &w, int) { w.supportSite(); }},
        {cmd::About, R::None, [](W &w, int) { w.m_shell.showAbout(); }},
    };
    return rows;
}

WindowFacts WindowCommands::facts() const
{
    WindowFacts f;
    f.activeStep = m_shell.activeStep();
    f.overview = m_shell.overviewShown();
    f.keyPoints = m_editor.showKeyPoints;
    // The editor keeps this flag under another name; toggleMemberMarks() flips the same field, so
    // the check mark follows the toggle.
    f.memberMarks = m_editor.showSupportMarks;
    f.modelBar = m_shell.modelBarShown();
    f.toolTips = m_shell.toolTipsShown();
    f.pushedScreens = m_shell.pushedScreens();
    return f;
}

void WindowCommands::toggleKeyPoints()
{
    // Flipped before the redraw, so that the windows are drawn with the new value.
    m_editor.showKeyPoints = !m_editor.showKeyPoints;
    m_shell.redrawSteps();
}

void WindowCommands::toggleMemberMarks()
{
    m_editor.showSupportMarks = !m_editor.showSupportMarks;
    m_shell.redrawSteps();
}

void WindowCommands::sensitivity()
{
    // An empty optional means the dialog gave no answer: the size stays as it was and nothing is
    // redrawn.
    if (const std::optional<int> radius = m_shell.askPickSize(m_editor.pickSize)) {
        // The size is narrowed to 16 bits, so the radius has to be at most 32767.
        m_editor.pickSize = static_cast<int16_t>(*radius);
        m_shell.redrawSteps();
    }
}

void WindowCommands::tempFolder()
{
    PreProcessorSettings s;
    // The dialog starts from the current folder. The condition tests whether there is an answer,
    // not what it contains, so an empty string that comes back as an answer is stored as well.
    if (const std::optional<std::string> folder = m_shell.askTempFolder(s.TmpDir.value()))
        s.TmpDir.setValue(*folder);
}

void WindowCommands::supportSite()
{
    // With an empty address the command does nothing; the two framework help commands in the table
    // end here too.
    if (const std::string url = supportSiteAddress(); !url.empty())
        m_shell.openUrl(url);
}

} // namespace kx::pre
