#pragma once
// The main frame's rules that need no window: the window title, the model status bar's texts,
// the question before a command replaces the model, and the debounce of the overview window's
// refresh. (What a change does to the document and the mesh is the store's own rule.)

#include "model/model_data.h"
#include "pre/resources/pre_string_ids.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kx::pre {

// Private messages between the frame and the model windows.
namespace msg {
constexpr int ModelChanged = 0x7E8;
constexpr int ModelReplaced = 0x7E9;
constexpr int ModelSaved = 0x7EB;
constexpr int ZoomIn = 0x7EC;
constexpr int ZoomOut = 0x7ED;
constexpr int ViewChanged = 0x7EE;
constexpr int ViewActivated = 0x7EF;
constexpr int GetAccelerators = 0x7F3;
constexpr int SolverFinished = 0x84C;
} // namespace msg

// "<file title> - <application title>" with "(更新)" when modified; a model opened read-only
// (another program has it open) shows its file title with prestr::ReadOnlyTitle.
std::string modelWindowTitle(const model::CPreDoc &doc, const std::string &appTitle);

// The six panes of the model status bar; the second form counts other elements and nodes than
// the model's (a view of the mesh in another form).
std::array<std::string, 6> modelStatusTexts(const model::ModelData &model);
std::array<std::string, 6> modelStatusTexts(const model::ModelData &model, int elements, int nodes);

// The question before a command that replaces, sends or closes the model. `save` runs the Save
// command; Yes is answered only when the model is saved afterwards (a failed or abandoned save
// answers Cancel). Returns id::Yes, id::No or id::Cancel.
int AskSaveChanges(const model::ModelData &model, prestr::Id promptId, prestr::Id captionId,
                   const std::function<void()> &save);

// Delivers a burst of notices once, `delayMs` after the last one. Time comes from the caller.
class Debouncer
{
public:
    explicit Debouncer(int64_t delayMs = 500) : m_delay(delayMs) {}
    void notify(int message, int64_t nowMs)
    {
        m_pending = message;
        m_due = nowMs + m_delay;
    }
    bool pending() const { return m_pending.has_value(); }
    int64_t dueMs() const { return m_due; }
    // The pending message when its time has come (then nothing is pending).
    std::optional<int> take(int64_t nowMs)
    {
        if (!m_pending || nowMs < m_due)
            return std::nullopt;
        auto m = m_pending;
        m_pending.reset();
        return m;
    }

private:
    int64_t m_delay;
    int64_t m_due = 0;
    std::optional<int> m_pending;
};

} // namespace kx::pre
