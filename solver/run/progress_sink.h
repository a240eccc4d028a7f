#pragma once
// Where the solver's messages to its controller go: one synchronous call per message, whose
// return value is the controller's reply. The program sends them as window messages; tests
// record them.

#include "platform/ipc/window_message.h"

#include <cstdint>
#include <functional>

namespace kx::solver {

class ProgressSink
{
public:
    virtual ~ProgressSink() = default;
    virtual int32_t send(uint32_t msg, int32_t wParam, int32_t lParam) = 0;
    // A progress message, whose reply says only whether to go on: the answer may be the
    // controller's standing one, given before this message is handled (it is handled in order
    // all the same), so that progress costs no round trip.
    virtual int32_t sendProgress(uint32_t msg, int32_t wParam, int32_t lParam)
    {
        return send(msg, wParam, lParam);
    }
    // Waits until every progress message sent has been answered and gives the last answer that
    // said stop (non-zero), else 0: asked before any other message, which must not follow a stop.
    virtual int32_t settleProgress() { return 0; }
    // The controller was reached and has gone since: nobody waits for the run any more.
    virtual bool controllerLost() const { return false; }
    // A controller was named (a window handle other than 0) to answer the messages.
    virtual bool hasController() const { return true; }
};

// No controller (window handle 0): every message is dropped and answered 0.
class NullProgressSink final : public ProgressSink
{
public:
    int32_t send(uint32_t, int32_t, int32_t) override { return 0; }
    bool hasController() const override { return false; }
};

// Window messages to the controller's handle, on one connection kept for the run, through memory
// shared with the controller when it takes it: a message per element and per equation costs
// hardly more than the call. With `lost`,
// the connection is made at once, so that a controller that goes at any time after the start is
// noticed: `lost` then runs on another thread, even while the run computes without sending.
class WindowProgressSink final : public ProgressSink
{
public:
    explicit WindowProgressSink(uint32_t hwnd, std::function<void()> lost = {})
        : m_window(hwnd, ipc::WindowConnection::Transport::SharedMemory)
    {
        if (lost) {
            m_window.watchForLoss(std::move(lost));
            m_window.reachable();
        }
    }
    int32_t send(uint32_t msg, int32_t wParam, int32_t lParam) override
    {
        return m_window.send(msg, wParam, lParam);
    }
    int32_t sendProgress(uint32_t msg, int32_t wParam, int32_t lParam) override
    {
        return m_window.sendAhead(msg, wParam, lParam);
    }
    int32_t settleProgress() override { return m_window.settleAhead(); }
    bool controllerLost() const override { return m_window.lost(); }

private:
    ipc::WindowConnection m_window;
};

} // namespace kx::solver
