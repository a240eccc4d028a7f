#pragma once
// The page layout screen's commands apart from the screen: their ids and the rules that decide,
// from the current object and the page, which of them a user can take. The screen shows what
// these rules answer on its actions.

#include "library/layout/page_document.h"
#include "library/layout/page_gestures.h"
#include "library/utilities/command_state.h"

#include <map>
#include <vector>

namespace kx::layout {

// Command ids of the screen.
namespace lcmd {
inline constexpr int Select = tool::Select;
inline constexpr int TrimTool = tool::Trim;
inline constexpr int TextTool = 10102;
inline constexpr int Delete = 10103;
inline constexpr int Fill = 10104;
inline constexpr int Frame = 10105;
inline constexpr int MoveHere = 10106;
inline constexpr int CopyHere = 10107;
inline constexpr int CancelDrop = 10108;
inline constexpr int ToFront = 10109;
inline constexpr int ToBack = 10110;
inline constexpr int EditText = 10111;
inline constexpr int ChooseFont = 10112;
inline constexpr int PasteText = 10113;
inline constexpr int PasteTool = tool::Paste;
inline constexpr int EditObject = 10115;
inline constexpr int Back = 10116;
inline constexpr int Copy = 10129;
inline constexpr int Cut = 10130;
inline constexpr int Grid = 10132;
inline constexpr int Print = 10200;
inline constexpr int PrinterSettings = 10201;
inline constexpr int DeletePage = 10213;
inline constexpr int Export = 10214;
inline constexpr int Confirm = 10215;
inline constexpr int Invalidate = 10216; // repaints the page; its button is never seen
inline constexpr int PictureSettings = 4821;
// Picture tools: this id plus the window index.
inline constexpr int FirstPictureTool = 20000;
} // namespace lcmd

// What the command rules look at.
struct LayoutCommandInput
{
    const PageObject *current = nullptr;
    const Page *page = nullptr; // the page on show
    bool clipboardHasText = false;
    // The clipboard holds a page object that is no text box (a picture or an embedded item):
    // the paste tool places it.
    bool clipboardHasObject = false;
    int textCommand = 0;    // the program's command that fills a text box (0: none)
    std::vector<int> tools; // the screen's tool ids
    int activeTool = tool::Select;
};

// The state of every object, text, confirm and tool command: a legend never goes alone; fill
// only without a stored picture; a picture's settings until it is frozen; confirm while
// anything on the page can still be frozen; the paste tool while the clipboard has something
// to paste; the active tool checked.
std::map<int, CommandState> layoutCommandStates(const LayoutCommandInput &in);

// The context menu of an object: command ids in their order, 0 for a separator. `textCommand`
// is the program's own text command (0: none); copy and cut only where the object allows them.
std::vector<int> contextMenuIds(const PageObject &object, int textCommand);

} // namespace kx::layout
