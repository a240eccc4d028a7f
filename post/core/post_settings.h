#pragma once
// The post-processor's settings, each declared once with its value name and default: the values
// of its key (the frame's layout, the open dialog's folder, the result windows' options, colours,
// levels and arrows) and those it keeps in the suite's ini file (recent files, the first window
// maximised).

#include "library/settings/ini_backend.h"
#include "library/settings/typed_setting.h"

#include <array>

namespace kx::post {

// The post-processor's key; it is also the application profile, whose section holds the
// window option strings.
inline constexpr const char *PostProcessorKey =
    "Software\\Calbrendo\\Plumera\\Fenlo\\PostProcessor";
// Section of the application profile and of the ini file (spelled so by the stored settings).
inline constexpr const char *PostProfileSection = "PostProcesser";

// The arrow head of the vector drawings.
inline constexpr int kDefaultArrowAngle = 20;  // opening angle of the head, degrees
inline constexpr int kDefaultArrowLength = 70; // head length, per cent of the arrow length
// What the arrow dialog leaves when nothing is stored, whatever its answer.
inline constexpr int kArrowAngleAfterDialog = 16;
inline constexpr int kArrowLengthAfterDialog = 1;
inline constexpr int kMaxArrowAngle = 90;
inline constexpr int kMaxArrowLength = 100;

// The number format of the legends.
inline constexpr const char *kDefaultLegendFormat = "%10.3f";

// The colour map's schemes, as "ColorScheme" stores the current one.
enum SchemeIndex : int { StandardSchemeIndex = 0, GreySchemeIndex = 1, UserSchemeIndex = 2 };

class PostProcessorSettings : public SettingsGroup
{
public:
    PostProcessorSettings() : SettingsGroup(RegRoot::CurrentUser, PostProcessorKey) {}

    // The frame.
    BinarySetting WindowPlacement{this, "WindowPlacement"};
    BinarySetting TotalViewWndPlace{this, "TotalViewWndPlace"}; // the overview window
    BinarySetting CtrlBarState{this, "CtrlBar State"}; // the tool bar where it was docked, shown
    BoolSetting TrueUpZoomRate{this, "PostProcesser\\TrueUpZoomRate", true}; // linked views
    // The pick tolerance in pixels, kept as text.
    StringSetting Sensitive{this, "PostProcesser\\Sensitive", "8"};
    // Widths of the model status bar's panes, in characters.
    StringSetting StatusBarWidth{this, "PostProcesser\\StatusBarWidth", "6,8,4,4,8,8,10,11,10"};
    BoolSetting StatusBar{this, "PostProcesser\\StatusBar", true};
    BoolSetting StatusBar2{this, "PostProcesser\\StatuaBar2", true}; // the model status bar
    // Written at the end; the start reads PostMdiMaximized of the ini file.
    BoolSetting MDIMaximized{this, "PostProcesser\\MDIMaximized", false};
    BoolSetting ToolTips{this, "PostProcesser\\ToolTips", true};
    // The folder the Open dialog starts in.
    StringSetting CurrentDirectory{this, "File Select\\CurrentDirectory", "."};

    // The result windows.
    StringSetting HenkeiWindowOption{this, "PostProcesser\\HenkeiWindowOption", "1,1"};
    StringSetting ConditionWindowOption{this, "PostProcesser\\ConditionWindowOption", "1,1,0,0,0"};
    StringSetting LCurveWindowOption{this, "PostProcesser\\LCurveWindowOption", "1,1,1,1,1,1"};
    StringSetting ValueWindowOption{this, "PostProcesser\\ValueWindowOption", "0,0,0,0,0,0"};
    // The copy options of every result table (kDefaultCopyStatus and its bits).
    IntSetting GridCBStatus{this, "GridCBStatus", 0x24};
    IntSetting PreDisplaceMesh{this, "PenStyles\\PreDisplaceMesh", 0}; // pen styles
    IntSetting DisplacedMesh{this, "PenStyles\\DisplacedMesh", 0};
    // "r,g,b" of the mesh colours, by kMeshColourEntries.
    std::array<StringSetting, 6> MeshColours{{
        {this, "PostProcesser\\ColorAxis", ""},
        {this, "PostProcesser\\ColorDis", ""},
        {this, "PostProcesser\\ColorBody", ""},
        {this, "PostProcesser\\ColorScale", ""},
        {this, "PostProcesser\\ColorCompression", ""},
        {this, "PostProcesser\\ColorTension", ""},
    }};
    // The number format the legends share, and where each legend lies ("x,y[,shown]").
    StringSetting LegendFormat{this, "View Window\\Sample Dialog\\Format", kDefaultLegendFormat};
    StringSetting ConterSamplePos{this, "PostProcesser\\ConterSamplePos", "10,10"};
    StringSetting ColorSamplePos{this, "PostProcesser\\ColorSamplePos", "10,10"};
    IntSetting ColorScheme{this, "ColorScheme", StandardSchemeIndex, StandardSchemeIndex,
                           UserSchemeIndex};
    // 60 numbers: red, green, blue of the 20 user colours.
    StringSetting UserColors{this, "UserColors", ""};
    IntSetting ArrowAngle{this, "Yajirushi\\Angle", kDefaultArrowAngle, 0, kMaxArrowAngle};
    IntSetting ArrowLength{this, "Yajirushi\\Thickness", kDefaultArrowLength, 0, kMaxArrowLength};
    BoolSetting ArrowFixedHead{this, "Yajirushi\\FixedHead", false};
    BoolSetting ArrowFillHead{this, "Yajirushi\\FillHead", false};
};

// A text setting of the post-processor's key, by member (for the windows that share code but
// not their values).
using PostTextSetting = StringSetting PostProcessorSettings::*;

// The ini file's values.
inline constexpr std::array<IniStringSetting, 4> PostRecentFiles = {{
    {VorizuIni, PostProfileSection, "File1", ""},
    {VorizuIni, PostProfileSection, "File2", ""},
    {VorizuIni, PostProfileSection, "File3", ""},
    {VorizuIni, PostProfileSection, "File4", ""},
}};
// "TRUE": the first result window opens maximised.
inline constexpr IniStringSetting PostMdiMaximized{VorizuIni, PostProfileSection, "MDIMaximized",
                                                   ""};

} // namespace kx::post
