#pragma once
// The solver's message routines: each sends one message of the protocol to the controller through
// the ProgressSink. A non-zero reply to a progress message ends the run (RunEnd without a code),
// and so does a controller that has gone: nobody would store what the run computes.

#include "solver/io/console.h"
#include "solver/io/input_reader.h"
#include "solver/model/solver_data.h"
#include "solver/run/progress_sink.h"

#include <cstdint>
#include <string>

namespace kx::solver {

// GETHWND: the decimal digits of a blank-padded 10-character field up to the first blank.
uint32_t GETHWND(const std::string &argument);

class ControllerLink final : public io::ControllerQueries, public IterationProgress
{
public:
    ControllerLink(ProgressSink &sink, Console &console) : m_sink(sink), m_console(console) {}

    void SENDERR(int16_t code);
    void SETNSTP(int32_t steps);
    void SETNINC(int32_t mincs);
    void SETNITR(int32_t nelem, int32_t neq, int32_t miter);
    void NXTSTEP();
    void NXTINC();
    void PRGSET();
    void SETRES();
    int16_t GETFVER();
    int16_t GETRVER();
    bool EXTINF1(int32_t step);
    bool EXTINF2(int32_t step);
    void SendSuccess();

    // The run's current counters, read by PRGITER and PRGSET.
    void setIteration(int32_t miter, int32_t iiter, int32_t nelem, int32_t neq)
    {
        m_miter = miter;
        m_iiter = iiter;
        m_nelem = nelem;
        m_neq = neq;
    }

    // io::ControllerQueries
    bool extendedValue(int32_t step, bool first) override
    {
        return first ? EXTINF1(step) : EXTINF2(step);
    }
    // A run without a controller has nobody to ask: its input is this system's own, laid out as
    // the current model file version writes it.
    int16_t fileVersion() override
    {
        const int16_t version = GETFVER();
        return m_sink.hasController() ? version : io::CurrentInputVersion;
    }

    // IterationProgress: PRGITER for the numerical routines; false once the controller has
    // asked the run to stop.
    bool tick() override;
    bool controllerLost() const { return m_sink.controllerLost(); }

private:
    int32_t ask(uint32_t msg, int32_t w, int32_t l);
    void progress(uint32_t msg, int32_t w, int32_t l);

    ProgressSink &m_sink;
    Console &m_console;
    int32_t m_miter = 1, m_iiter = 1, m_nelem = 0, m_neq = 0;
    bool m_stop = false;
};

} // namespace kx::solver
