#pragma once
// The result windows' commands as tables: for each window the commands it has, each with the
// fact that enables it and the one that checks it. A window states its facts and asks the table;
// a command outside its table is not the window's (the frame leaves its item out of the menus).

#include "library/utilities/command_state.h"
#include "post/core/post_model.h"

#include <cstdint>
#include <vector>

namespace kx::post {

// What enables a window command.
enum class WndEnable : std::uint8_t {
    Always,
    Loaded,    // a model is loaded
    Solids,    // a loaded model with solid elements
    Regions,   // a loaded model with solid elements and materials
    Component, // as Solids; component `arg` (0-6) exists in the mode and the results
    Busy,      // the window is in the middle of a choice or an input
    HasValues, // the window has values to list, copy or print
    Listable,  // a loaded model, and no picked values whose list the mode withholds
    Available, // choice `arg` is one the window offers now
    Nodes,     // a loaded model with nodes
    Wires,     // a loaded model with wires, in stress mode
    Beams,     // a loaded model with beams, in stress mode
    KindIs,    // the window's kind is `arg`
};

// What checks a window command's item.
enum class WndCheck : std::uint8_t {
    None,
    Toggle,  // the window's one on/off option (vectors, the legend, the curves' side)
    Current, // the window's current choice is `arg`
    Kind,    // the window's kind (of section, of members) is `arg`
};

struct WindowCommandRow
{
    int id;
    WndEnable enable;
    WndCheck check = WndCheck::None;
    int arg = 0;
};

// What the rules look at: the model's part, then the window's own state.
struct WindowFacts
{
    bool loaded = false;
    ResultMode mode = ResultMode::Stress;
    bool planeAnalysis = true; // no zz strain
    bool gaussResults = false;
    bool solids = false;
    bool materials = false;
    bool nodes = false;
    bool wires = false;
    bool beams = false;

    int current = -1;           // the window's current choice (component, pick, selection)
    int kind = -1;              // the kind of what it shows (section, members)
    bool toggled = false;       // its on/off option
    bool busy = false;          // a choice or input under way
    bool hasValues = false;     // values to list
    bool listWithheld = false;  // values picked whose list the mode does not show
    std::vector<int> available; // the choices it offers now
};

// The model's part of the facts.
WindowFacts modelWindowFacts(const PostModel &model, bool loaded);

// Every id of the windows' tables, once: the commands the frame passes to the active window.
std::vector<int> windowCommandIds();

// The item of command `id` in window `window`; absent when the window has no such command.
CommandState evaluateWindowCommand(int window, int id, const WindowFacts &f);

} // namespace kx::post
