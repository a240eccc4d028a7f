/*
 * Plays the controller's side of the message protocol for tests. Each message that send receives
 * is recorded under a mutex and then answered, by the test's script if it takes the message and by
 * fixed defaults if not. The query methods work on a copy of the record, so they can be called
 * while messages still arrive; IpcFakeController puts the same logic behind a message server.
 */
#include "solver/testing/fake_controller.h"

#include "solver/protocol/solver_protocol.h"

namespace kx::solver::testing {

namespace P = protocol;

// The lock is held while the script runs and std::mutex is not recursive, so a script must not
// call messages() or the queries built on it.
int32_t FakeController::send(uint32_t msg, int32_t wParam, int32_t lParam)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const RecordedMessage rec{msg, wParam, lParam};
    m_messages.push_back(rec);
    int32_t reply = 0;
    // A script that returns false leaves the message to the defaults, and whatever it wrote to
    // reply is ignored.
    if (script && script(rec, reply))
        return reply;
    switch (msg) {
    case P::WM_SOLV_GETRSTVER:
        return rstVersion;
    case P::WM_SOLV_GETFILEVER:
        return fileVersion;
    case P::WM_SOLV_SETSTEPS:
    case P::WM_SOLV_SETINCS:
    case P::WM_SOLV_SETITERS:
    case P::WM_SOLV_NEXTSTEP:
    case P::WM_SOLV_NEXTINC:
    case P::WM_SOLV_PROGRESS:
        // These six messages share one counter, which script-answered ones do not advance. With
        // stopAtProgress = 2, the message that finds the count at 2 gets 1, and the next gets 0.
        return m_progressCount++ == stopAtProgress ? 1 : 0;
    default:
        return 0;
    }
}

std::vector<RecordedMessage> FakeController::messages() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_messages;
}

std::vector<std::string> FakeController::transcript() const
{
    std::vector<std::string> out;
    for (const RecordedMessage &m : messages()) {
        const std::string w = std::to_string(m.wParam);
        switch (m.msg) {
        case P::WM_SOLV_ERROR:
            out.push_back("ERROR(" + w + ")");
            break;
        case P::WM_SOLV_SETSTEPS:
            out.push_back("SETSTEPS(" + w + ")");
            break;
        case P::WM_SOLV_SETINCS:
            out.push_back("SETINCS(" + w + ")");
            break;
        case P::WM_SOLV_SETITERS:
            out.push_back("SETITERS");
            break;
        case P::WM_SOLV_NEXTSTEP:
            out.push_back("NEXTSTEP");
            break;
        case P::WM_SOLV_NEXTINC:
            out.push_back("NEXTINC");
            break;
        case P::WM_SOLV_PROGRESS:
            // A run of zero values folds into one entry, so the transcript does not depend on how
            // many were sent: 0, 0, 5, 0 gives PROGRESS*, PROGRESS=5, PROGRESS*.
            if (m.lParam != 0)
                out.push_back("PROGRESS=" + std::to_string(m.lParam));
            else if (out.empty() || out.back() != "PROGRESS*")
                out.push_back("PROGRESS*");
            break;
        case P::WM_SOLV_RESULTSOUT:
            out.push_back("RESULTSOUT");
            break;
        case P::WM_SOLV_GETFILEVER:
            out.push_back("GETFILEVER");
            break;
        case P::WM_SOLV_GETRSTVER:
            out.push_back("GETRSTVER");
            break;
        case P::WM_SOLV_GETEXTPMODEL:
            out.push_back("GETEXTPMODEL(" + w + "," + std::to_string(m.lParam) + ")");
            break;
        case P::WmCommand:
            out.push_back("COMMAND(" + w + ")");
            break;
        default:
            out.push_back("MSG(" + std::to_string(m.msg) + ")");
        }
    }
    return out;
}

std::vector<int16_t> FakeController::errors() const
{
    std::vector<int16_t> out;
    for (const RecordedMessage &m : messages())
        if (m.msg == P::WM_SOLV_ERROR)
            out.push_back(static_cast<int16_t>(m.wParam));
    return out;
}

bool FakeController::succeeded() const
{
    for (const RecordedMessage &m : messages())
        if (m.msg == P::WmCommand && m.wParam == P::IDM_SUCCESSSOLV)
            return true;
    return false;
}

// The handler captures this, so the object must stay at its address while the server can call it.
IpcFakeController::IpcFakeController()
    : m_server([this](uint32_t msg, int32_t w, int32_t l) { return m_logic.send(msg, w, l); })
{}

} // namespace kx::solver::testing
