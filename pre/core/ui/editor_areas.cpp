/*
 * Collects step window factories and install callbacks, then serves them to the frame. Factories
 * are looked up by index; callbacks run in the order they were added.
 */
#include "pre/core/ui/editor_areas.h"

#include "platform/check.h"
#include "pre/core/ui/pre_frame.h"

namespace kx::pre::ui {

void EditorAreas::setStepWindow(int index, StepWindowFactory make)
{
    KX_CHECK(index >= 0 && index < kStepWindowCount) << "step window " << index;
    m_steps.resize(kStepWindowCount);
    // Two areas that claim one step window: the later would win without a word.
    KX_CHECK(!m_steps[index]) << "step window " << index << " claimed twice";
    m_steps[index] = std::move(make);
}

void EditorAreas::whenFrameBuilt(std::function<void(PreFrame &)> install)
{
    m_installs.push_back(std::move(install));
}

const StepWindowFactory &EditorAreas::stepWindow(int index) const
{
    // Static because a reference is returned; it answers for an index out of range, or for any
    // index before the first setStepWindow sizes the table.
    static const StepWindowFactory none;
    return index >= 0 && index < static_cast<int>(m_steps.size()) ? m_steps[index] : none;
}

void EditorAreas::installOn(PreFrame &frame) const
{
    for (const auto &install : m_installs)
        install(frame);
}

} // namespace kx::pre::ui
