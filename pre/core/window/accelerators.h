#pragma once
// The key tables of the main frame: its own table until a step window is active, then the
// table of the active step window (the frame's keys plus the window's own), and the zoom mode's
// table while the mode is armed. Keys are in the text form of key sequences ("Ctrl+N", "Esc",
// "Num+1" for the numeric keypad).

#include <string_view>
#include <vector>

namespace kx::pre {

namespace accel {
constexpr int Frame = 202;
constexpr int Zoom = 206;
constexpr int DrawWnd = 104;
constexpr int FukWnd = 801;
constexpr int PrscWnd = 2201;
constexpr int LoadWnd = 1701;
constexpr int CenWnd = 2401;
constexpr int ConfWnd = 4301;
constexpr int GenerateWnd = 3802;
constexpr int MshWnd = 4502;
} // namespace accel

// The model-window commands of the frame's keys.
namespace accelcmd {
constexpr int LineLeft = 4149;
constexpr int LineRight = 4153;
constexpr int LineUp = 4155;
constexpr int LineDown = 4156;
constexpr int ZoomOutCentre = 4151;
constexpr int ZoomInCentre = 4152;
} // namespace accelcmd

struct AccelKey
{
    const char *keys;
    int command;
};

// The keys of a table; a step window's table without keys of its own is the frame's table.
std::vector<AccelKey> AcceleratorTable(int id);
// The table the frame carries: the zoom mode's while it is armed, else the active step
// window's or the top screen's, else (neither has one) the frame's own.
int frameAcceleratorTable(bool zoomArmed, int activeWindowTable);

} // namespace kx::pre
