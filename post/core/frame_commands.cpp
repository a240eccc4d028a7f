/*
 * Holds the frame's commands as one constant table and turns an entry plus a set of FrameFacts
 * into the state of its menu item and button. A caller starts from modelFacts, fills in the facts
 * about windows, zoom and frame parts, finds the entry by id and hands both to evaluateCommand,
 * which keeps nothing between calls. Commands of the result windows are appended behind the fixed
 * entries and answered through the windowAnswer callback. The remaining functions supply the tool
 * bar's order, the windows affected by a font, and item texts.
 */
#include "post/core/frame_commands.h"

#include "library/strings/string_table.h"
#include "platform/text/file_name_text.h"
#include "post/resources/post_string_ids.h"

namespace kx::post {

namespace {

using O = CommandOwner;
using R = FrameRule;
using P = FramePart;
// FrameCommand::arg is a plain int, so the enum values are cast here and evaluateCommand applies
// the same cast to the fact it compares them with.
constexpr int kZoomIn = int(ZoomGesture::Mode::In), kZoomOut = int(ZoomGesture::Mode::Out);
constexpr int kStress = int(ResultMode::Stress), kStrain = int(ResultMode::Strain);

constexpr FrameCommand window(int n)
{
    // The window number serves both as offset from the first id and as the rule's argument: window
    // 5 becomes command 110 with arg 5, the one that gets the LineForces rule.
    return {cmd::FirstResultWnd + n, O::Windows, n == WndLCurve ? R::LineForces : R::ResultWindow,
            n};
}

constexpr FrameCommand shown(int id, O owner, P p)
{
    return {id, owner, R::PartShown, int(p)};
}

constexpr FrameCommand recent(int slot)
{
    // Slot 3 gives id 4503; the same slot later indexes FrameFacts::recentFiles.
    return {cmd::FirstRecent + slot, O::File, R::RecentFile, slot};
}

// Being constexpr, the table exists before any dynamic initialisation, so a namespace-scope object
// elsewhere may call frameCommands() while it is being built.
constexpr std::array kCommands = {
    FrameCommand{cmd::Open, O::File, R::Always},
    FrameCommand{cmd::Close, O::File, R::Loaded},
    FrameCommand{cmd::Exit, O::File, R::Always},
    FrameCommand{cmd::CopyVector, O::View, R::LoadedWithWindow},
    FrameCommand{cmd::CopyBitmap, O::View, R::LoadedWithWindow},
    window(WndHenkei),
    window(WndOhryoku),
    window(WndConter),
    window(WndColor),
    window(WndDanmen),
    window(WndLCurve),
    window(WndValue),
    window(WndCondition),
    FrameCommand{cmd::ZoomInMode, O::View, R::ZoomMode, kZoomIn},
    FrameCommand{cmd::ZoomOutMode, O::View, R::ZoomMode, kZoomOut},
    FrameCommand{cmd::AbortZoom, O::View, R::Always},
    shown(cmd::LinkViews, O::View, P::LinkedViews),
    FrameCommand{cmd::ZoomBack, O::View, R::ZoomBack},
    shown(cmd::Overview, O::Windows, P::Overview),
    shown(cmd::StatusBar2, O::Windows, P::ModelBar),
    shown(cmd::ToolBar, O::Windows, P::ToolBar),
    shown(cmd::StatusBar, O::Windows, P::PromptBar),
    shown(cmd::ToolTips, O::Windows, P::ToolTips),
    FrameCommand{cmd::PopScreen, O::Windows, R::Always},
    FrameCommand{cmd::StartPre, O::File, R::Loaded},
    FrameCommand{cmd::StressMode, O::Results, R::ResultMode, kStress},
    FrameCommand{cmd::StrainMode, O::Results, R::ResultMode, kStrain},
    FrameCommand{cmd::NumericFont, O::Windows, R::Always},
    FrameCommand{cmd::ScaleFont, O::Windows, R::Always},
    FrameCommand{cmd::About, O::Windows, R::Always},
    FrameCommand{cmd::SupportSite, O::Windows, R::Always},
    FrameCommand{cmd::UsingHelp, O::Windows, R::Always},
    FrameCommand{cmd::ContextHelp, O::Windows, R::Always},
    FrameCommand{cmd::Help, O::Windows, R::Always},
    FrameCommand{cmd::DefaultHelp, O::Windows, R::Always},
    FrameCommand{cmd::PreviousStep, O::Results, R::PreviousStep},
    FrameCommand{cmd::NextStep, O::Results, R::NextStep},
    FrameCommand{cmd::ChooseStep, O::Results, R::ChooseStep},
    FrameCommand{cmd::Mail, O::File, R::LoadedWithMail},
    recent(0),
    recent(1),
    recent(2),
    recent(3),
    FrameCommand{cmd::SavePrintWork, O::File, R::Loaded},
    FrameCommand{cmd::PrintPage, O::File, R::Loaded},
};

constexpr std::array kToolBar = {
    cmd::Open,
    cmd::CopyVector,
    0,
    cmd::FirstResultWnd + WndHenkei,
    cmd::FirstResultWnd + WndOhryoku,
    cmd::FirstResultWnd + WndConter,
    cmd::FirstResultWnd + WndColor,
    cmd::FirstResultWnd + WndCondition,
    0,
    cmd::ZoomInMode,
    cmd::ZoomOutMode,
    cmd::ZoomBack,
    cmd::LinkViews,
    cmd::Overview,
};

// The windows that draw numbers, and those that draw a scale.
constexpr std::array kNumericFontWindows = {int(WndConter), int(WndLCurve), int(WndValue),
                                            int(WndCondition)};
constexpr std::array kScaleFontWindows = {int(WndHenkei), int(WndOhryoku), int(WndDanmen),
                                          int(WndLCurve)};

} // namespace

FrameFacts modelFacts(const PostModel &m)
{
    // Only the model's facts are set. The active window, zoom mode, shown parts, recent files,
    // mail and windowAnswer keep their defaults until the caller fills them in.
    FrameFacts f;
    f.loaded = m.loaded;
    // Only wires and beams open the axis-line window: its contact-surface and band modes are
    // reached from there, so a model with neither would open it blank.
    f.lineMembers = m.wireCount > 0 || m.beamCount > 0;
    f.mode = m.mode;
    f.shownStep = m.shownStep;
    f.analysedSteps = m.analysedSteps;
    return f;
}

std::span<const FrameCommand> frameCommands()
{
    return kCommands;
}

std::vector<FrameCommand> frameCommands(std::span<const int> windowIds)
{
    std::vector<FrameCommand> table(kCommands.begin(), kCommands.end());
    // The search covers the growing table, so an id that the frame owns, or one repeated in
    // windowIds, adds no second entry.
    for (int id : windowIds)
        if (!findFrameCommand(table, id))
            table.push_back({id, O::ActiveWindow, R::WindowAnswer});
    return table;
}

const FrameCommand *findFrameCommand(std::span<const FrameCommand> table, int id)
{
    // The result points into the caller's table, so it is valid only while that table lives and is
    // not reallocated.
    for (const FrameCommand &c : table)
        if (c.id == id)
            return &c;
    return nullptr;
}

CommandState evaluateCommand(const FrameCommand &c, const FrameFacts &f)
{
    // Rules change only what differs from the default state, which is visible, enabled, not
    // checkable and not checked.
    CommandState s;
    switch (c.rule) {
    case R::Always:
        break;
    case R::Loaded:
        s.enabled = f.loaded;
        break;
    case R::LoadedWithMail:
        s.enabled = f.loaded && f.mailer;
        break;
    case R::LoadedWithWindow:
        s.enabled = f.loaded && f.activeWindow != kNoWindow;
        break;
    case R::ResultWindow:
        s.checkable = true;
        // Arguments run from 0 to 7, so kNoWindow (-1) and kOtherWindow (8) leave every window
        // item unchecked.
        s.checked = f.activeWindow == c.arg;
        break;
    case R::LineForces:
        s.checkable = true;
        s.checked = f.activeWindow == c.arg;
        // Without a model the item stays enabled. With one, wires in stress mode enable it, while
        // the same wires in strain mode do not.
        s.enabled = !f.loaded || (f.lineMembers && f.mode == ResultMode::Stress);
        break;
    case R::ZoomMode:
        s.checkable = true;
        s.enabled = f.loaded;
        s.checked = int(f.zoomMode) == c.arg;
        break;
    case R::PartShown:
        s.checkable = true;
        s.checked = f.shown[std::size_t(c.arg)];
        break;
    case R::ZoomBack:
        s.enabled = f.canZoomBack;
        break;
    case R::ResultMode:
        s.checkable = true;
        s.enabled = f.loaded;
        s.checked = int(f.mode) == c.arg;
        break;
    case R::PreviousStep:
        s.enabled = f.loaded && f.shownStep > 1;
        break;
    case R::NextStep:
        // With three analysed steps, step 2 allows a next one (2 < 3) and step 3 does not.
        s.enabled = f.loaded && f.shownStep < f.analysedSteps;
        break;
    case R::ChooseStep:
        s.enabled = f.loaded && f.analysedSteps > 1;
        break;
    case R::RecentFile:
        // An empty slot hides the item but leaves it enabled.
        s.visible = !f.recentFiles[std::size_t(c.arg)].empty();
        break;
    case R::WindowAnswer:
        // The window's answer replaces the whole state. The callback is tested first because
        // calling an empty std::function throws.
        s = f.windowAnswer ? f.windowAnswer(c.id) : CommandState::absent();
        break;
    }
    return s;
}

std::span<const int> toolBarButtons()
{
    return kToolBar;
}

ZoomGesture::Mode toggledZoomMode(ZoomGesture::Mode current, ZoomGesture::Mode command)
{
    // With In active, the In command gives Off, while the Out command switches straight to Out.
    return current == command ? ZoomGesture::Mode::Off : command;
}

std::span<const int> windowsDrawingWith(bool numericFont)
{
    if (numericFont)
        return kNumericFontWindows;
    return kScaleFontWindows;
}

std::string recentFileText(int slot, const std::string &path)
{
    return "&" + std::to_string(slot + 1) + " " + platform::readablePath(path);
}

std::string stepName(int step)
{
    return kx::text(poststr::StepLabel) + std::to_string(step);
}

} // namespace kx::post
