#pragma once
// The pre-processor's registry settings, each declared once with its value name and default.

#include "library/settings/typed_setting.h"

namespace kx {

// The pre-processor's key and its registry key / profile name.
inline constexpr const char *PreRegistryKey = "Calbrendo";
inline constexpr const char *PreProfileName = "Plumera\\Fenlo\\PreProcessor";
inline constexpr const char *PreProcessorKey = "Software\\Calbrendo\\Plumera\\Fenlo\\PreProcessor";
// The sibling key with the table sizes of the model store.
inline constexpr const char *PreLimitsKey = "Software\\Calbrendo\\Plumera\\Fenlo\\Limits";

// Sizes of the condition and load tables, read once at start. The bounds keep a damaged
// value from making an empty table or overflowing the 16-bit counts.
class PreLimitsSettings : public SettingsGroup
{
public:
    PreLimitsSettings() : SettingsGroup(RegRoot::CurrentUser, PreLimitsKey) {}

    IntSetting M_0{this, "M_0", 80, 1, 32767};  // point restraints and point loads
    IntSetting M_1{this, "M_1", 240, 1, 32767}; // surface restraints and segment loads
    IntSetting M_x{this, "M_x", 20, 1, 32767};  // arbitrary loads
};

class PreProcessorSettings : public SettingsGroup
{
public:
    PreProcessorSettings() : SettingsGroup(RegRoot::CurrentUser, PreProcessorKey) {}

    IntSetting Sensitive{this, "Sensitive", 3};
    BoolSetting IsVisibleKeyPoint{this, "IsVisibleKeyPoint", true};
    BoolSetting IsVisibleSAMark{this, "IsVisibleSAMark", true};
    BoolSetting ExecPostAfterSolv{this, "ExecPostAfterSolv", true};
    BoolSetting TrueUpZoomRate{this, "TrueUpZoomRate", true};
    BoolSetting EnableOnGrid{this, "EnableOnGrid", false};
    BoolSetting MDIMaximized{this, "MDIMaximized", true};
    BoolSetting ToolTips{this, "ToolTips", true};
    BoolSetting ToolBar{this, "ToolBar", true};
    BoolSetting StatusBar{this, "StatusBar", true};
    BoolSetting StatusBar2{this, "StatusBar2", true};
    IntSetting UndoMode{this, "UndoMode", 2};
    IntSetting UndoTime{this, "UndoTime", 60};
    StringSetting TmpDir{this, "TmpDir", ""};
    // The folder the mesh export's save dialog starts in ("." the program's working folder).
    StringSetting CurrentDirectory{this, "CurrentDirectory", "."};
    StringSetting Solver{this, "Solver", "darevid.exe"};
    BoolSetting ForcedConvert{this, "ForcedConvert", false};
    StringSetting ForcedReadVer{this, "ForcedReadVer", "7"};
    StringSetting ForcedReadStep{this, "ForcedReadStep", ""}; // empty: the last step
    BoolSetting SolverDebug{this, "Solver\\DEBUG", false};
    // Load increments: the count recommended for the Duncan-Chang law, and the largest count
    // the convergence settings take; bounded so that a count always fits its 16 bits.
    IntSetting DefaultMincs{this, "DefaultMincs", 10, 1, 32767};
    IntSetting DefaultMaxMincs{this, "DefaultMaxMincs", 100, 1, 32767};
    // The material library's folder; empty: the material folder of the user's data home.
    StringSetting MaterialDir{this, "MatEdit\\MaterialDir", ""};
    // The frame's and the overview's placements and the frame's bars (Qt's saved state).
    BinarySetting WindowPlacement{this, "WindowPlacement"};
    BinarySetting TotalViewWndPlace{this, "TotalViewWndPlace"};
    BinarySetting CtrlBarState{this, "CtrlBar State"};
};

} // namespace kx
