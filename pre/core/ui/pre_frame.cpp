#include "pre/core/ui/pre_frame.h"

#include <array>

namespace kx::pre::ui {

namespace {

std::array<StepWindowFactory, kStepWindowCount> &stepFactories()
{
    static std::array<StepWindowFactory, kStepWindowCount> factories;
    return factories;
}

} // namespace

void setStepWindowFactory(int index, StepWindowFactory factory)
{
    stepFactories().at(index) = std::move(factory);
}

const StepWindowFactory &stepWindowFactory(int index)
{
    return stepFactories().at(index);
}

} // namespace kx::pre::ui
