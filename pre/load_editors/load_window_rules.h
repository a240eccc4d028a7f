#pragma once
// The load window's rules without the window: what it is doing with the arbitrary-load dialog
// (a state machine with named states) and when each of its commands is enabled (a rule table
// over a few facts of the selection and the model).

#include "model/model_data.h"

#include <vector>

namespace kx::pre::loadwnd {

constexpr int Unload = 2001;
constexpr int PointLoad = 2002;
constexpr int LinearLoad = 2003;
constexpr int ArbitraryLoad = 2004;
constexpr int DeletePointLoad = 2006;
constexpr int DeleteSegmentLoad = 2007;

enum class State {
    Idle,           // nothing since the last pick
    SamplingPoints, // the arbitrary-load dialog is open: clicks add sampling points
    AfterSampling,  // the dialog closed; its segment is still picked and may be unloaded
};

enum class Event {
    PickReset,    // a new pick, a refusal or a change of the model's geometry
    DialogOpened, // the arbitrary-load dialog opened
    DialogClosed, // it closed, confirmed or not
};

// While the dialog is open a reset of the pick waits for its end; one dialog at a time.
State nextState(State s, Event e);

// While the dialog is open clicks go to it: no pick, no drag, no right-button menu.
inline bool clicksAddSamplingPoints(State s)
{
    return s == State::SamplingPoints;
}

// What the command rules look at.
struct MenuFacts
{
    State state = State::Idle;
    int keyPoint = -1;             // the one selected key point, -1 when the selection is not one
    int segment = -1;              // the one selected segment, likewise
    bool keyPointLoaded = false;   // a point load lies on the key point
    bool segmentLoaded = false;    // the segment is flagged with a linear or arbitrary load
    bool segmentArbitrary = false; // the segment has an arbitrary-load record
    bool arbitraryLoadFits = false;
};
MenuFacts menuFacts(const model::ModelData &d, const std::vector<model::ObjRef> &selection,
                    State state);

// The rule of command `id`; false for an id the window does not have.
bool isEnabled(int id, const MenuFacts &f);

} // namespace kx::pre::loadwnd
