#include "post/views/ui/frame_services.h"

namespace kx::post::ui {

namespace {

class NoFrame final : public PostFrameServices
{
public:
    void NotifyOverview(int) override {}
    void UpdateStatusBar() override {}
    void setStatusPane(int, const QString &) override {}
    CPostWnd *GetActiveResultWnd() const override { return nullptr; }
    bool IsModalScreenActive() const override { return false; }
    void closeFrame() override {}
    void BroadcastToResultWnds(int) override {}
    int PickTolerance() const override { return 8; }
    std::string modelPath() const override { return {}; }
};

} // namespace

PostFrameServices &noFrame()
{
    static NoFrame none;
    return none;
}

} // namespace kx::post::ui
