#pragma once
// What the editor areas give pre's frame, gathered before it is built: each area's install
// function (one per area, called by the program) sets its step windows, which the frame makes
// while it is built, and its commands and hooks, which are installed on the frame once it is.

#include "model/model_store.h"

#include <functional>
#include <vector>

namespace kx::pre::ui {

class CSubWnd;
class PreFrame;

// Makes the step window of one index when an area supplies its own class (the frame makes a
// plain model window otherwise).
using StepWindowFactory = std::function<CSubWnd *(PreFrame *, model::ModelStore &)>;

class EditorAreas
{
public:
    void setStepWindow(int index, StepWindowFactory make);
    // Runs `install` on the frame once it is built, in the order given.
    void whenFrameBuilt(std::function<void(PreFrame &)> install);

    // The frame's side: the factory of step window `index` (empty: a plain model window).
    const StepWindowFactory &stepWindow(int index) const;
    void installOn(PreFrame &frame) const;

private:
    std::vector<StepWindowFactory> m_steps;
    std::vector<std::function<void(PreFrame &)>> m_installs;
};

} // namespace kx::pre::ui
