/*
 * Turns the run's events and questions into controller messages along two paths: progress reports,
 * whose non-zero reply means stop, and questions, whose reply is the answer. Both end the run by
 * throwing RunEnd, while tick reports a stop through its return value. A stop is remembered in
 * m_stop, and the counters given to setIteration must be current before PRGSET or tick reads them.
 */
#include "solver/run/controller_link.h"

#include "solver/io/solver_error.h"
#include "solver/protocol/solver_protocol.h"

namespace kx::solver {

namespace P = protocol;

// Builds the number digit by digit, so "42 7" gives 42 and an empty or blank-led field gives 0.
uint32_t GETHWND(const std::string &argument)
{
    uint32_t value = 0;
    for (std::size_t i = 0; i < argument.size() && i < 10; ++i) {
        if (argument[i] == ' ')
            break;
        value = value * 10 + static_cast<uint32_t>(argument[i] - '0');
    }
    return value;
}

int32_t ControllerLink::ask(uint32_t msg, int32_t w, int32_t l)
{
    // A pending stop has to be caught before sending, because the reply to a question is data and
    // cannot itself signal one.
    if (m_sink.settleProgress() != 0) {
        m_stop = true;
        throw RunEnd(0, "stopped by the controller");
    }
    const int32_t reply = m_sink.send(msg, w, l);
    if (m_sink.controllerLost()) {
        m_stop = true;
        throw RunEnd(0, "the controller has gone");
    }
    return reply;
}

void ControllerLink::progress(uint32_t msg, int32_t w, int32_t l)
{
    const int32_t reply = m_sink.sendProgress(msg, w, l);
    if (m_sink.controllerLost()) {
        m_stop = true;
        throw RunEnd(0, "the controller has gone");
    }
    if (reply != 0) {
        m_stop = true;
        throw RunEnd(0, "stopped by the controller");
    }
}

void ControllerLink::SENDERR(int16_t code)
{
    // A run stopped before the error met it would not have reported it.
    if (m_sink.settleProgress() != 0)
        return;
    m_sink.send(P::WM_SOLV_ERROR, code, 0);
}

void ControllerLink::SETNSTP(int32_t steps)
{
    progress(P::WM_SOLV_SETSTEPS, steps, 0);
}

void ControllerLink::SETNINC(int32_t mincs)
{
    progress(P::WM_SOLV_SETINCS, mincs, 0);
}

void ControllerLink::SETNITR(int32_t nelem, int32_t neq, int32_t miter)
{
    progress(P::WM_SOLV_SETITERS, 0, P::iterationWorkUnits(neq, nelem, miter));
}

void ControllerLink::NXTSTEP()
{
    progress(P::WM_SOLV_NEXTSTEP, 0, 0);
}

void ControllerLink::NXTINC()
{
    progress(P::WM_SOLV_NEXTINC, 0, 0);
}

void ControllerLink::PRGSET()
{
    // The first iteration sends no start position. With m_miter 50, tick passes 50 during
    // iteration 1, and from iteration 2 on this message goes out while tick passes 0.
    if (m_miter != 1 && m_iiter >= 2)
        progress(P::WM_SOLV_PROGRESS, 0,
                 P::iterationStartPosition(m_neq, m_nelem, m_miter, m_iiter));
}

void ControllerLink::SETRES()
{
    ask(P::WM_SOLV_RESULTSOUT, 0, 0);
}

int16_t ControllerLink::GETFVER()
{
    const auto v = static_cast<int16_t>(ask(P::WM_SOLV_GETFILEVER, 0, 0));
    m_console.line("Ver.", v);
    return v;
}

int16_t ControllerLink::GETRVER()
{
    return static_cast<int16_t>(ask(P::WM_SOLV_GETRSTVER, 0, 0));
}

bool ControllerLink::EXTINF1(int32_t step)
{
    return ask(P::WM_SOLV_GETEXTPMODEL, 1, step) != 0;
}

bool ControllerLink::EXTINF2(int32_t step)
{
    return ask(P::WM_SOLV_GETEXTPMODEL, 0, step) != 0;
}

void ControllerLink::SendSuccess()
{
    ask(P::WmCommand, P::IDM_SUCCESSSOLV, 0);
}

bool ControllerLink::tick()
{
    // Once stopped, further calls return false without sending anything.
    if (m_stop)
        return false;
    if (m_sink.sendProgress(P::WM_SOLV_PROGRESS, m_miter != 1 && m_iiter == 1 ? m_miter : 0, 0) !=
            0 ||
        m_sink.controllerLost())
        m_stop = true;
    return !m_stop;
}

} // namespace kx::solver
