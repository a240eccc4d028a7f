#pragma once
// What a result window or the overview asks of the frame that shows it. The frame hands its
// services to each window beside the document; a window without a frame (tests, the benchmark)
// gets noFrame(), whose services do nothing.

#include <QString>

#include <string>

namespace kx::post::ui {

class CPostWnd;

// Private notices between the windows, the frame and the overview.
namespace notice {
inline constexpr int ModelChanged = 0x7E8;
inline constexpr int FileOpened = 0x7E9;
inline constexpr int ZoomIn = 0x7EC;
inline constexpr int ZoomOut = 0x7ED;
inline constexpr int ViewChanged = 0x7EE;
inline constexpr int WndActivated = 0x7EF;
inline constexpr int FrameMoved = 0x7F0;
inline constexpr int ModeChanged = 0x7F1;
inline constexpr int Repaint = 0x7F3;
} // namespace notice

class PostFrameServices
{
public:
    virtual ~PostFrameServices() = default;
    virtual void NotifyOverview(int message) = 0;
    virtual void UpdateStatusBar() = 0;
    virtual void setStatusPane(int pane, const QString &text) = 0;
    virtual CPostWnd *GetActiveResultWnd() const = 0;
    virtual bool IsModalScreenActive() const = 0;
    virtual void closeFrame() = 0;
    // Sends a notice to the eight result windows (and the overview).
    virtual void BroadcastToResultWnds(int message) = 0;
    // Pick tolerance of the result windows in pixels.
    virtual int PickTolerance() const = 0;
    // The model file shown (empty without one).
    virtual std::string modelPath() const = 0;
};

// The services of no frame: nothing shown, nothing told, the default pick tolerance.
PostFrameServices &noFrame();

} // namespace kx::post::ui
