/*
 * Turns the current window state into the list of keys that applies. frameAcceleratorTable reduces
 * the zoom state and the active window's table to one id, and AcceleratorTable expands an id into
 * a fresh vector of rows. The zoom, generation and mesh view tables stand alone, while other ids
 * start from the frame's rows. Nothing is kept between calls.
 */
#include "pre/core/window/accelerators.h"

namespace kx::pre {

namespace {

// The step windows' rows are appended after these, so a search that stops at the first match finds
// a frame row before a window's row for the same keys.
const AccelKey kFrameKeys[] = {
    {"Ctrl+N", 4135},
    {"Ctrl+O", 4101},
    {"Ctrl+S", 4105},
    {"Ctrl+P", 4117},
    {"Ctrl+C", 4133},
    {"Ctrl+Ins", 4133},
    {"F1", 57666},
    {"Shift+F1", 57669},
    {"Shift+F4", 57650},
    {"Shift+F5", 57652},
    {"F9", 4115},
    {"Left", accelcmd::LineLeft},
    {"Right", accelcmd::LineRight},
    {"Up", accelcmd::LineUp},
    {"Down", accelcmd::LineDown},
    {"Num+1", accelcmd::ZoomOutCentre},
    {"Num+3", accelcmd::ZoomInCentre},
};

// Each step window's keys beyond the frame's.
const AccelKey kDrawKeys[] = {{"Esc", 4027}, {"Del", 4032}};
const AccelKey kFukKeys[] = {{"Esc", 4201}, {"Backspace", 4202}, {"Del", 4203}};
const AccelKey kPrscKeys[] = {{"Esc", 2505}, {"Del", 2500}};
const AccelKey kZoomKeys[] = {{"Alt+Backspace", 4120}, {"Esc", 4174}};
// The generation screen's own table (Esc is its back command). The hidden key opens the
// convergence settings (4138).
const AccelKey kGenerateKeys[] = {
    {"Esc", 3601},    {"Ctrl+C", 4133},    {"Ctrl+Ins", 4133},
    {"Ctrl+P", 4117}, {"Ctrl+S", 4105},    {"F9", 4115},
    {"F1", 57666},    {"Shift+F1", 57669}, {"Ctrl+Alt+Shift+F1", 4138},
};
// The mesh view's own table: Esc is its back command.
const AccelKey kMshKeys[] = {{"Esc", 4409}};

} // namespace

std::vector<AccelKey> AcceleratorTable(int id)
{
    if (id == accel::Zoom)
        return {std::begin(kZoomKeys), std::end(kZoomKeys)};
    if (id == accel::GenerateWnd)
        return {std::begin(kGenerateKeys), std::end(kGenerateKeys)};
    if (id == accel::MshWnd)
        return {std::begin(kMshKeys), std::end(kMshKeys)};
    // An id without a branch below is no error and yields these 17 rows unchanged, as 1701 does;
    // DrawWnd gives 19.
    std::vector<AccelKey> keys(std::begin(kFrameKeys), std::end(kFrameKeys));
    if (id == accel::DrawWnd)
        keys.insert(keys.end(), std::begin(kDrawKeys), std::end(kDrawKeys));
    else if (id == accel::FukWnd)
        keys.insert(keys.end(), std::begin(kFukKeys), std::end(kFukKeys));
    else if (id == accel::PrscWnd)
        keys.insert(keys.end(), std::begin(kPrscKeys), std::end(kPrscKeys));
    return keys;
}

int frameAcceleratorTable(bool zoomArmed, int activeWindowTable)
{
    if (zoomArmed)
        return accel::Zoom;
    // Zero means the active window has no table.
    return activeWindowTable != 0 ? activeWindowTable : accel::Frame;
}

} // namespace kx::pre
