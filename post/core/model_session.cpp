/*
 * Carries out what a user does with one model: open a file, move between steps, switch between
 * stress and strain, close. Opening and stepping both go through read(), which calls the loader,
 * reports a failure in a message box and tells the shell to update; switching the mode converts
 * the results of the loaded model instead. The path and the model's `loaded` flag are the shared
 * state, and run() maps command ids to these operations.
 */
#include "post/core/model_session.h"

#include "library/errors/file_reason.h"
#include "library/host/host.h"
#include "library/strings/library_strings.h"
#include "library/strings/string_table.h"
#include "library/utilities/path_utils.h"
#include "model/file/model_version.h"
#include "platform/files/atomic_replace.h"
#include "platform/input_error.h"
#include "post/core/frame_commands.h"
#include "post/core/post_frame_logic.h"

#include <new>

namespace kx::post {

ModelSession::ModelSession(PostModel &model, CPostDocStore &store, ModelSessionShell &shell,
                           Loader loader)
    : m_model(model), m_store(store), m_shell(shell), m_loader(std::move(loader))
{}

bool ModelSession::open(const std::string &path)
{
    // A FIFO or a device is refused before anything is opened, read or listed as recent.
    if (const std::string refusal = notAFileMessage(path); !refusal.empty()) {
        host().messageBox(refusal, messageText(poststr::AppTitle), mb::Ok | mb::IconHand);
        return false;
    }
    // A file known to be no model before anything is read leaves the open model as it is.
    if (model::file::isNoModelFile(path)) {
        host().messageBox(model::file::notAModelText(path), messageText(poststr::AppTitle), mb::Ok);
        return false;
    }
    // From here on the previous file is given up: even if the read fails, m_path names the new
    // one.
    m_path = GetFullPath(path);
    m_shell.newFileOpening();
    const bool loaded = read(true, {});
    if (!loaded) // a model refused is none to come back to
        return false;
    addRecentFile(m_path);
    platform::removeReplaceLeftovers(m_path); // what a killed selection save left beside it
    return true;
}

// False means that nothing was read, because the step is already shown or does not exist: with
// five steps, 0 and 6 are refused. True means that a read took place, even if it ended back at the
// former step.
bool ModelSession::showStep(int step)
{
    if (!m_model.loaded || step == m_model.shownStep || step < 1 || step > m_model.analysedSteps)
        return false;
    LoadOptions o;
    o.step = step;
    o.mode = m_model.mode;
    // Taken before the read, since the loader may already have changed shownStep when it fails.
    const int lastGood = m_model.shownStep;
    if (!read(false, o)) {
        o.step = lastGood;
        read(false, o);
    }
    return true;
}

bool ModelSession::setMode(ResultMode mode)
{
    if (!m_model.loaded || m_model.mode == mode)
        return false;
    m_model.largestPrincipal = -1;
    // Raised before the conversion, so a failed one counts as well; read() counts only a loader
    // that returns.
    ++m_resultReads;
    if (!changeResultMode(m_model, mode))
        m_model.loaded = false;
    m_shell.resultModeChanged();
    return true;
}

void ModelSession::close()
{
    m_model.loaded = false;
    m_path.clear();
    m_shell.modelClosed();
}

// The result says whether the id belongs here, not whether anything changed: PreviousStep at step
// 1 asks for step 0, which showStep refuses, and still gives true.
bool ModelSession::run(int id)
{
    switch (id) {
    case cmd::StressMode:
        setMode(ResultMode::Stress);
        return true;
    case cmd::StrainMode:
        setMode(ResultMode::Strain);
        return true;
    case cmd::PreviousStep:
        showStep(m_model.shownStep - 1);
        return true;
    case cmd::NextStep:
        showStep(m_model.shownStep + 1);
        return true;
    case cmd::ChooseStep: {
        std::vector<std::string> names;
        // The first name is step 1, so the shell has to return a step number, not a position in
        // the list. No value leaves the step as it is.
        for (int s = 1; s <= m_model.analysedSteps; ++s)
            names.push_back(stepName(s));
        if (const auto step = m_shell.chooseStep(names, m_model.shownStep))
            showStep(*step);
        return true;
    }
    default:
        return false;
    }
}

bool ModelSession::read(bool newFile, const LoadOptions &options)
{
    // Set before the loader runs, because the reader checks the load and restraint counts against
    // these limits.
    m_model.limits = readLimits();
    // The scale references are derived again, by the reader, from the step now read.
    m_model.largestDisplacement = 0;
    m_model.largestPrincipal = -0.0f;
    LoadOutcome outcome;
    try {
        outcome = m_loader(m_model, m_path, options);
        ++m_resultReads;
    } catch (const std::exception &) {
        m_model.loaded = false;
        host().messageBox(loadFailureText(std::current_exception()), messageText(poststr::AppTitle),
                          mb::Ok | mb::IconHand);
    }
    if (newFile) {
        // The print page's work state belongs to the file just opened.
        if (outcome.loaded && m_model.kind == FileKind::Compound) {
            restorePrintWorkOnOpen(m_store, m_path);
        } else {
            m_store.Reset();
            m_store.setDocumentPath(m_path);
            m_store.image().clear();
        }
    }
    // Told after a failure as well, once `loaded` and the store are settled.
    m_shell.modelRead(newFile);
    return outcome.loaded;
}

std::string loadFailureText(const std::exception_ptr &failure)
{
    try {
        // Rethrowing lets the handlers sort the failure by type. The pointer must not be null.
        std::rethrow_exception(failure);
    } catch (const InputError &) {
        return messageText(poststr::OpenFailed);
    } catch (const std::bad_alloc &) {
        return kx::text(libstr::OutOfMemory);
    } catch (...) {
        return kx::text(libstr::UnknownError);
    }
}

} // namespace kx::post
