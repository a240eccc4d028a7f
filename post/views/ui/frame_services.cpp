/*
 * Supplies the stand-by frame for windows shown without one: notices are ignored, and queries
 * answer null, false, an empty path or the default pick tolerance.
 */
#include "post/views/ui/frame_services.h"

#include "post/core/post_frame_logic.h"

namespace kx::post::ui {

namespace {

class NoFrame final : public PostFrameServices
{
public:
    void NotifyOverview(int) override {}
    void UpdateStatusBar() override {}
    void setStatusPane(int, const QString &) override {}
    // Callers must be ready for null here.
    CPostWnd *GetActiveResultWnd() const override { return nullptr; }
    bool IsModalScreenActive() const override { return false; }
    void closeFrame() override {}
    void BroadcastToResultWnds(int) override {}
    int PickTolerance() const override { return kDefaultPickTolerance; }
    std::string modelPath() const override { return {}; }
};

} // namespace

PostFrameServices &noFrame()
{
    // Built on the first call and shared by later ones, which is harmless as it holds no state.
    static NoFrame none;
    return none;
}

} // namespace kx::post::ui
