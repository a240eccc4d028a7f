#pragma once
// The model the post-processor shows and the commands that read it again: opening a file (on
// step 1 in stress mode, remembered in the recent files once it has loaded), another analysed
// step, the other result mode, closing. The windows follow through the shell, which also asks
// for the step.
//
// A load the loader cannot finish is reported by what went wrong: a file that cannot be read or
// makes no sense "could not be opened"; running out of memory or a fault of the program is said
// as such and never blamed on the file. Either way the program goes on without a model.

#include "post/core/post_doc_store.h"
#include "post/core/post_model.h"
#include "post/core/result_loader.h"

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kx::post {

class ModelSessionShell
{
public:
    virtual ~ModelSessionShell() = default;
    // A new file is about to be read: the windows forget the views of the old one.
    virtual void newFileOpening() = 0;
    // After every read of the model, whether it succeeded or not.
    virtual void modelRead(bool newFile) = 0;
    virtual void resultModeChanged() = 0;
    virtual void modelClosed() = 0;
    // The step picked from the list of their names, the shown one (1-based) first; none when
    // cancelled.
    virtual std::optional<int> chooseStep(const std::vector<std::string> &names, int shown) = 0;
};

class ModelSession
{
public:
    using Loader =
        std::function<LoadOutcome(PostModel &, const std::string &, const LoadOptions &)>;
    // `loader` reads the file (tests give their own).
    ModelSession(PostModel &model, CPostDocStore &store, ModelSessionShell &shell,
                 Loader loader = LoadResultFile);

    const std::string &path() const { return m_path; }
    bool loaded() const { return m_model.loaded; }
    // Reads of the step results since start (the loads and every mode change).
    int resultReads() const { return m_resultReads; }

    // Opens `path` as a new file; true when the model is shown.
    bool open(const std::string &path);
    // Shows analysed step `step` in the current mode. A step that cannot be read (its message
    // shown) keeps the step shown before. False when there is nothing to change.
    bool showStep(int step);
    // Reads the other kind of values; false when there is nothing to change.
    bool setMode(ResultMode mode);
    void close();
    // Runs a command of the results (mode and step); false when `id` is none of them.
    bool run(int id);

private:
    bool read(bool newFile, const LoadOptions &options);

    PostModel &m_model;
    CPostDocStore &m_store;
    ModelSessionShell &m_shell;
    Loader m_loader;
    std::string m_path;
    int m_resultReads = 0;
};

// The text the user is shown for a load that ended in `failure`.
std::string loadFailureText(const std::exception_ptr &failure);

} // namespace kx::post
