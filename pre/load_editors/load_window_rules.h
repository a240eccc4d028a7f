#pragma once
// The load window's rules without the window: what it is doing with the arbitrary-load dialog
// (a state machine with named states) and when each of its commands is enabled (a rule table
// over a few facts of the selection and the model).

#include "library/utilities/command_state.h"
#include "model/model_data.h"

#include <span>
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
    int keyPoint = -1; // the one selected key point, -1 when the selection is not one
    int segment = -1;  // the one selected segment, likewise
    // The segment hit by the last left click (-1 none): the arbitrary load, the unload and the
    // deletion of a segment's load act on it, whatever the selection holds.
    int clickedSegment = -1;
    bool clickedSegmentLoaded = false; // it is flagged with a linear or arbitrary load
    bool arbitraryLoadFits = false;
};
MenuFacts menuFacts(const model::ModelData &d, const std::vector<model::ObjRef> &selection,
                    State state, int clickedSegment);

using LoadRule = bool (*)(const MenuFacts &);
using LoadCommand = CommandRule<LoadRule>;
// The window's commands with their rules, in menu order.
std::span<const LoadCommand> loadCommands();
// The rule of command `id`; a failed check for an id the window does not have.
bool isEnabled(int id, const MenuFacts &f);

} // namespace kx::pre::loadwnd
