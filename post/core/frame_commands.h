#pragma once
// The post-processor frame's commands: their ids and the table that says, for each, who runs it
// and the rule that shows, enables and checks its menu item and button. The rules are plain
// functions of a few facts about the frame and the model, so the table is tested without a
// window.

#include "library/utilities/command_state.h"
#include "post/core/post_frame_logic.h"
#include "post/core/post_model.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace kx::post {

// Window numbers of the eight result windows, in the order of their commands 105 to 112.
enum ResultWnd : int {
    WndHenkei = 0,    // deformation
    WndOhryoku = 1,   // principal stresses
    WndConter = 2,    // contours
    WndColor = 3,     // colour map
    WndDanmen = 4,    // sections
    WndLCurve = 5,    // axis-line forces
    WndValue = 6,     // values
    WndCondition = 7, // conditions
    ResultWndCount = 8,
};

namespace cmd {
inline constexpr int Open = 100;
inline constexpr int Close = 101;
inline constexpr int Exit = 103;
inline constexpr int CopyVector = 104;
inline constexpr int FirstResultWnd = 105; // 105 to 112, by window number
inline constexpr int ZoomInMode = 113;
inline constexpr int ZoomOutMode = 114;
inline constexpr int LinkViews = 116;
inline constexpr int Overview = 121;
inline constexpr int About = 124;
inline constexpr int StatusBar2 = 127;
inline constexpr int ToolBar = 128;
inline constexpr int StatusBar = 129;
inline constexpr int PopScreen = 142;
inline constexpr int StartPre = 144;
inline constexpr int ZoomBack = 145;
inline constexpr int SavePrintWork = 405;
inline constexpr int PrintPage = 130;
inline constexpr int ToolTips = 434;
inline constexpr int CopyBitmap = 441;
inline constexpr int NumericFont = 442;
inline constexpr int ScaleFont = 443;
inline constexpr int AbortZoom = 500;
inline constexpr int Mail = 529;
inline constexpr int StressMode = 534;
inline constexpr int StrainMode = 535;
inline constexpr int FirstRecent = 4500; // 4500 to 4503
// The help commands: there is no help file, each opens the support site (F1 the first, Shift+F1
// the context help), silently when none is set.
inline constexpr int SupportSite = 57666;
inline constexpr int UsingHelp = 57668;
inline constexpr int ContextHelp = 57669;
inline constexpr int Help = 57670;
inline constexpr int DefaultHelp = 57671;
// The step shown: the previous and next analysed step, or one chosen from the list.
inline constexpr int PreviousStep = 5390;
inline constexpr int NextStep = 5391;
inline constexpr int ChooseStep = 5392;
} // namespace cmd

// Who runs a command.
enum class CommandOwner : std::uint8_t {
    File,         // open, close, recent files, print work, mail, the pre-processor, exit
    Results,      // the step shown and the result mode
    Windows,      // the result windows, the bars, the overview, screens, fonts, about
    View,         // zoom modes, linked views, zoom back, the copies
    ActiveWindow, // passed to the active result window
};

// Parts of the frame whose shown state checks a command.
enum class FramePart : std::uint8_t {
    LinkedViews,
    Overview,
    ModelBar,
    ToolBar,
    PromptBar,
    ToolTips
};
inline constexpr std::size_t kFrameParts = 6;

// How a command's menu item and button follow the state.
enum class FrameRule : std::uint8_t {
    Always,           // always enabled, never checked
    Loaded,           // a model is loaded
    LoadedWithWindow, // a model is loaded and a result window is active
    LoadedWithMail,   // a model is loaded and mail is available
    ResultWindow,     // checked while window `arg` is active
    LineForces,       // as ResultWindow; with a model, only for line members in stress mode
    ZoomMode,         // a model is loaded; checked while zoom mode `arg` is on
    PartShown,        // checked while frame part `arg` is shown
    ZoomBack,         // the active window has a view to go back to
    ResultMode,       // a model is loaded; checked while its values are of mode `arg`
    PreviousStep,     // a step before the shown one
    NextStep,         // an analysed step after the shown one
    ChooseStep,       // more than one analysed step
    RecentFile,       // shown while slot `arg` of the recent files holds a path
    WindowAnswer,     // as the active window answers; hidden without one
};

struct FrameCommand
{
    int id;
    CommandOwner owner;
    FrameRule rule;
    int arg = 0; // window number, zoom mode, frame part, result mode or recent-file slot
};

inline constexpr int kNoWindow = -1;
// An active window that is none of the eight (it has no command of its own).
inline constexpr int kOtherWindow = ResultWndCount;

// What the rules look at.
struct FrameFacts
{
    bool loaded = false;
    bool mailer = false;          // mail is available
    int activeWindow = kNoWindow; // number of the active result window
    bool lineMembers = false;     // wire or beam elements
    ResultMode mode = ResultMode::Stress;
    int shownStep = 0;
    int analysedSteps = 0;
    ZoomGesture::Mode zoomMode = ZoomGesture::Mode::Off;
    bool canZoomBack = false;
    std::array<bool, kFrameParts> shown{};
    RecentFiles recentFiles;
    // The active window's answer for one of its commands; unset when no window is active.
    std::function<CommandState(int id)> windowAnswer;

    bool &shownPart(FramePart p) { return shown[std::size_t(p)]; }
};

// The model's part of the facts.
FrameFacts modelFacts(const PostModel &model);

// The frame's own commands, in the order the frame makes them.
std::span<const FrameCommand> frameCommands();
// The frame's whole table: its own commands, then one passed to the active window for each id of
// `windowIds` (the result windows' commands) that is not the frame's own.
std::vector<FrameCommand> frameCommands(std::span<const int> windowIds);
// The entry of `id` in `table`; nullptr when it has no such command.
const FrameCommand *findFrameCommand(std::span<const FrameCommand> table, int id);

CommandState evaluateCommand(const FrameCommand &c, const FrameFacts &f);

// The tool bar's buttons in order; 0 is a separator.
std::span<const int> toolBarButtons();

// The zoom mode after its command: the same command again ends it.
ZoomGesture::Mode toggledZoomMode(ZoomGesture::Mode current, ZoomGesture::Mode command);

// The result windows that draw with the numeric font, or with the scale font.
std::span<const int> windowsDrawingWith(bool numericFont);

// The text of a recent file's item: its number as the mnemonic, then the path as people read it.
std::string recentFileText(int slot, const std::string &path);

// The name of an analysed step in the step list and box.
std::string stepName(int step);

} // namespace kx::post
