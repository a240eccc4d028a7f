#pragma once
// The result windows' command ids: the items of the figure and settings menus that the active
// window answers, and those of the windows' own context menus and buttons. Each window's table
// (window_commands) lists the ones it has; the frame makes an action for every id of the tables.
// The value window's pick commands are the pick kinds of value_selection.h.

namespace kx::post::cmd {

// Every window.
inline constexpr int Magnification = 115;
inline constexpr int ArrowSettings = 147;
inline constexpr int MeshColours = 419;

// The deformation, principal stress, section and axis-line windows' scale of what they draw.
inline constexpr int DisplayScale = 131;
// The deformation window.
inline constexpr int Vectors = 148;
inline constexpr int ScaleMode = 2500;
// The display settings of the deformation, axis-line, value and condition windows.
inline constexpr int DisplayOptions = 402;

// The components by number, 0 to 5 the stress or strain components, 6 the Mises stress.
inline constexpr int FirstComponent = 132; // 132 to 138
inline constexpr int MisesComponent = 138;
constexpr int component(int number)
{
    return FirstComponent + number;
}

// The contour window.
inline constexpr int ContourLevels = 1700;
inline constexpr int ContourLegend = 1701;
inline constexpr int DeleteTags = 4520;
// The colour map window.
inline constexpr int ColourLevels = 1302;
inline constexpr int ColourLegend = 1303;
inline constexpr int ColourScheme = 4524;

// The condition window's choice of elements; Decide and Abort also end the axis-line window's
// band.
inline constexpr int SelectByMaterial = 421;
inline constexpr int SelectByRegion = 422;
inline constexpr int SelectAll = 425;
inline constexpr int Decide = 427;
inline constexpr int Abort = 426;

// The section window: the line's kind and input, the displacements across it, the graph's
// maximum.
inline constexpr int HorizontalSection = 2101;
inline constexpr int VerticalSection = 2100;
inline constexpr int InclinedSection = 2102;
inline constexpr int SectionByValues = 2106;
inline constexpr int SectionPointHere = 2105; // the input's point where the cursor stands
inline constexpr int AbortSection = 2103;
inline constexpr int SectionUx = 139;
inline constexpr int SectionUy = 140;
inline constexpr int GraphMaximum = 141;

// The value window's lists.
inline constexpr int CopyValues = 3708;
inline constexpr int PrintValues = 3707;

// The value window: the next label, the saved selection.
inline constexpr int NextLabel = 3710;
inline constexpr int SaveSelection = 3705;
inline constexpr int LoadSelection = 3706;

// The axis-line window: the member kind, the side of the curves, the choice of beams and their
// reversed curves.
inline constexpr int WireMembers = 2900;
inline constexpr int BeamMembers = 2901;
inline constexpr int ContactMembers = 2902;
inline constexpr int BandMembers = 2903;
inline constexpr int ReverseSide = 3204;
inline constexpr int InvertBeams = 878;
inline constexpr int ClearBeams = 879;
inline constexpr int ReverseCurves = 2904;

// A window's scrolling and zooming about its centre.
inline constexpr int ScrollUp = 9993;
inline constexpr int ScrollDown = 9998;
inline constexpr int ScrollLeft = 9997;
inline constexpr int ScrollRight = 9994;
inline constexpr int ZoomInAtCentre = 9995;
inline constexpr int ZoomOutAtCentre = 9996;

} // namespace kx::post::cmd
