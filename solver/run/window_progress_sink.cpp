/*
 * Passes each progress message to the window m_hwnd and returns the reply.
 */
#include "platform/ipc/window_message.h"
#include "solver/run/progress_sink.h"

namespace kx::solver {

int32_t WindowProgressSink::send(uint32_t msg, int32_t wParam, int32_t lParam)
{
    return ipc::SendMessage(m_hwnd, msg, wParam, lParam);
}

} // namespace kx::solver
