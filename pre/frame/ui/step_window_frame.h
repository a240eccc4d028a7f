#pragma once
// The part of PreFrame the library's MDI frame answers by itself: the screens pushed over the
// workspace, the workspace's activations, the menus, docks and input of the frame, and work
// posted past the current event. CPreMainWnd adds the model, the windows' state and the texts.

#include "library/ui/kx_mdi_frame.h"
#include "pre/core/ui/pre_frame.h"

#include <QPointer>

#include <functional>
#include <vector>

namespace kx::pre::ui {

class StepWindowFrame : public kx::ui::CKXMDIFrame, public PreFrame
{
    Q_OBJECT
public:
    using CKXMDIFrame::CKXMDIFrame;

    void watchActivation(CSubWnd *window, std::function<void(bool active)> changed) override;
    void returnToStep(int stepCommand) override;
    void whenModelReplaced(QObject *context, std::function<void(bool bySave)> then) override;

    bool screenPushed() const override { return pushedCount() > 0; }
    void pushScreen(QWidget *screen, QToolBar *bar) override { PushModalScreen(screen, bar); }
    bool popScreen() override { return PopModalScreen(); }

    void placeAtMenuHead(const char *menu, const std::vector<int> &ids) override;
    void post(std::function<void()> work) override;
    void restFrameInput(const CSubWnd *window, bool rest) override;
    void dockPalette(QDockWidget *palette) override;
    void dockLayoutBars(layout::ui::LayoutToolBars &bars, const std::string &programKey) override;

    // Stops answering before the library frame deletes the windows, whatever a subclass did.
    ~StepWindowFrame() override;

protected:
    // The frame is going: its windows' activations and its palettes' visibility, reported while
    // they go, reach it no more. A subclass calls it before its own members go.
    void stopAnswering();

signals:
    // Sent with each broadcast to the step windows: the change's kind, or minus the message
    // (-msg::ModelReplaced).
    void modelChangeBroadcast(int kind);

private:
    // What stopAnswering() cuts: the windows' activation watches, the palettes' signals.
    std::vector<QMetaObject::Connection> m_activationWatches;
    std::vector<QPointer<QDockWidget>> m_palettes;
};

} // namespace kx::pre::ui
