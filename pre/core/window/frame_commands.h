#pragma once
// The pre-processor frame's command ids and the shape of its command tables. Each controller of
// the frame lists its commands as rows: the id, the rule that enables, checks or shows the
// command's item, and the handler. A rule is a plain function of a few facts, so it is tested
// without a window; the frame makes an action for each row, puts it into the menus and bars the
// resources list, and routes its trigger to the row's handler.

#include "library/utilities/command_state.h"

namespace kx::pre {

// Command ids of the frame (those of its menus, tool bar and key tables).
namespace cmd {
constexpr int New = 4135;
constexpr int Open = 4101;
constexpr int Save = 4105;
constexpr int SaveAs = 4106;
constexpr int Print = 4117; // the page layout, bound by its area
constexpr int Mail = 4148;
constexpr int Exit = 4102;
constexpr int ImportDrawing = 4044; // the DXF import, carried out by the drawing window
constexpr int Undo = 4055;
constexpr int Redo = 4056;
constexpr int UndoSettings = 4057;
constexpr int Copy = 4133;
constexpr int StepDraw = 4104;
constexpr int StepRegions = 4103;
constexpr int StepRestraints = 4113;
constexpr int StepLoads = 4107;
constexpr int StepDivisions = 4114;
constexpr int Confirm = 4127;
constexpr int GenerateMesh = 4132;
constexpr int ExportMesh = 4126;
constexpr int ZoomIn = 4108;
constexpr int ZoomOut = 4109;
constexpr int ZoomBack = 4120;
constexpr int TrueUpZoom = 4121;
constexpr int ViewRange = 4122;
constexpr int EndZoom = 4174;
constexpr int Overview = 4115;
constexpr int Sensitivity = 4124;
constexpr int ShowKeyPoints = 4139;
constexpr int ShowMemberMarks = 4142;
constexpr int TempFolder = 4141;
constexpr int ModelStatusBar = 4134;
constexpr int ToolBarGuide = 4143;
constexpr int StartAnalysis = 4136;
constexpr int SwitchToPost = 4137;
constexpr int PopScreen = 10116; // the back button of a pushed screen's bar
constexpr int ArrangeIcons = 57649;
constexpr int Cascade = 57650;
constexpr int Tile = 57651; // one above another
constexpr int TileSideBySide = 57652;
constexpr int SupportSite = 57666; // help index (F1)
constexpr int UsingHelp = 57668;
constexpr int ContextHelp = 57669; // Shift+F1
constexpr int About = 57664;
constexpr int FirstRecent = 5800;
} // namespace cmd

// One row of a controller's table. Every rule enum starts with None: the item stays as the menu
// made it (enabled, never checked) and is never updated.
template <class Controller, class Rule> struct CommandRow
{
    int id;
    Rule rule;
    void (*run)(Controller &, int id);
};

} // namespace kx::pre
