#pragma once
// A controller for tests: records every message the solver sends and answers from a script.
// Used in-process as the solver's ProgressSink, or behind a window handle (IpcFakeController)
// when the solver runs as a separate program.

#include "platform/ipc/message_server.h"
#include "solver/run/progress_sink.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace kx::solver::testing {

struct RecordedMessage
{
    uint32_t msg = 0;
    int32_t wParam = 0;
    int32_t lParam = 0;
};

class FakeController final : public ProgressSink
{
public:
    int32_t rstVersion = 1;
    int32_t fileVersion = 7;
    // Replies 1 to the n-th (from 0) progress message (0x8B3 to 0x8B8); -1 never.
    int stopAtProgress = -1;
    // Optional override of the reply; return false to fall back to the defaults.
    std::function<bool(const RecordedMessage &, int32_t &reply)> script;

    int32_t send(uint32_t msg, int32_t wParam, int32_t lParam) override;

    std::vector<RecordedMessage> messages() const;
    // Message names in order; runs of per-element progress messages collapse to one "PROGRESS*",
    // absolute positions show as "PROGRESS=n", and values follow as "NAME(w,l)" where they matter.
    std::vector<std::string> transcript() const;
    std::vector<int16_t> errors() const;
    bool succeeded() const; // WM_COMMAND 4003 received

private:
    mutable std::mutex m_mutex;
    std::vector<RecordedMessage> m_messages;
    int m_progressCount = 0;
};

// The fake controller behind a window handle of this process.
class IpcFakeController
{
public:
    IpcFakeController();
    bool bind() { return m_server.bind(0); }
    uint32_t handle() const { return m_server.handle(); }
    FakeController &logic() { return m_logic; }

private:
    FakeController m_logic;
    ipc::MessageServer m_server;
};

} // namespace kx::solver::testing
