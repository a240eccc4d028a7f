#pragma once
// Where the solver's messages to its controller go: one synchronous call per message, whose
// return value is the controller's reply. The program sends them as window messages; tests
// record them.

#include <cstdint>

namespace kx::solver {

class ProgressSink
{
public:
    virtual ~ProgressSink() = default;
    virtual int32_t send(uint32_t msg, int32_t wParam, int32_t lParam) = 0;
};

// No controller (window handle 0): every message is dropped and answered 0.
class NullProgressSink final : public ProgressSink
{
public:
    int32_t send(uint32_t, int32_t, int32_t) override { return 0; }
};

// Window messages to the controller's handle.
class WindowProgressSink final : public ProgressSink
{
public:
    explicit WindowProgressSink(uint32_t hwnd) : m_hwnd(hwnd) {}
    int32_t send(uint32_t msg, int32_t wParam, int32_t lParam) override;

private:
    uint32_t m_hwnd;
};

} // namespace kx::solver
