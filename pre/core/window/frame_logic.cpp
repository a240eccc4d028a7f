/*
 * Derives the frame's texts from the document and model state, and guards commands that would
 * discard changes. The title and status functions only read that state and take their wording from
 * the string table. AskSaveChanges shows a message box and may run the caller's save, then judges
 * the outcome by the document's flags. Both the title and the question treat either of the two
 * modified flags as a change.
 */
#include "pre/core/window/frame_logic.h"

#include "library/host/host.h"
#include "library/host/message_box.h"
#include "library/strings/string_table.h"
#include "library/text/string_helpers.h"

#include "library/utilities/path_utils.h"
#include "model/file/model_file.h"
#include "platform/text/file_name_text.h"
#include "pre/resources/pre_string_ids.h"

#include <cstdio>
#include <cstdlib>

namespace kx::pre {

std::string modelWindowTitle(const model::CPreDoc &doc, const std::string &appTitle)
{
    std::string name;
    // This case must come first, because a read-only model also has no file of its own and would
    // otherwise be titled as new.
    if (!doc.hasFile && doc.opened)
        name = platform::readablePath(GetPathTitle(doc.opened->path)) +
               kx::text(prestr::ReadOnlyTitle);
    else if (!doc.hasFile || doc.path.empty() || doc.path == kx::text(prestr::NewModelTitle))
        name = kx::text(prestr::NewModelTitle);
    else
        name = platform::readablePath(GetPathTitle(doc.path));
    // A path can leave no title at all, and the window would then start with the bare separator.
    if (name.empty())
        name = kx::text(prestr::NewModelTitle);
    std::string t = name + " - " + appTitle;
    if (doc.modified || doc.printModified)
        t += kx::text(prestr::ModifiedMark);
    return t;
}

std::array<std::string, 6> modelStatusTexts(const model::ModelData &store)
{
    return modelStatusTexts(store, store.elementCount, store.nodeCount);
}

std::array<std::string, 6> modelStatusTexts(const model::ModelData &store, int elements, int nodes)
{
    std::array<std::string, 6> p;
    if (store.MaterialModel < 0)
        p[0] = kx::text(prestr::AnalysisElastic);
    else if (store.MaterialModel > 0)
        p[0] = kx::text(prestr::AnalysisElastoPlastic);
    else if (store.NonlinearModel > 0)
        p[0] = kx::text(prestr::AnalysisNonlinear);
    else
        p[0] = kx::text(
            prestr::AnalysisElastic); // unreachable from files: the reader fixes this pair up
    // The sign is ignored, so -3 is axisymmetric like 3; a value outside 1 to 3 leaves the pane
    // empty.
    switch (std::abs(store.ProblemType)) {
    case 1:
        p[1] = kx::text(prestr::PlaneStrain);
        break;
    case 2:
        p[1] = kx::text(prestr::PlaneStress);
        break;
    case 3:
        p[1] = kx::text(prestr::Axisymmetric);
        break;
    default:
        break;
    }
    p[2] = (store.stepKindBits & 1) ? kx::text(prestr::StepExcavation) : std::string(" ");
    p[3] = (store.stepKindBits & 2) ? kx::text(prestr::StepFill) : std::string(" ");
    char buf[32];
    // Padding to five places keeps the text's length steady up to 99999; a longer number is
    // written in full.
    std::snprintf(buf, sizeof buf, "%5d", elements);
    p[4] = kx::text(prestr::ElementCountLabel) + buf;
    std::snprintf(buf, sizeof buf, "%5d", nodes);
    p[5] = kx::text(prestr::NodeCountLabel) + buf;
    return p;
}

int AskSaveChanges(const model::ModelData &store, prestr::Id promptId, prestr::Id captionId,
                   const std::function<void()> &save)
{
    // Nothing to lose counts as Yes, without a box and without calling save.
    if (!store.Doc.modified && !store.Doc.printModified)
        return id::Yes;
    const std::string text = withArgs(kx::text(promptId), {store.Doc.path});
    const int a =
        MessageBoxBeep(text, kx::text(captionId), mb::YesNoCancel | mb::IconQuestion, true);
    if (a == id::No)
        return id::No;
    // An answer other than Yes or No, such as a closed box, stops the command.
    if (a != id::Yes)
        return id::Cancel;
    // The callback returns no result, so it must update this same store for its success to be seen
    // below.
    save();
    // Only a save that cleared the flags counts: a failed or abandoned save keeps the changes.
    return (store.Doc.hasFile && !store.Doc.modified && !store.Doc.printModified) ? id::Yes
                                                                                  : id::Cancel;
}

} // namespace kx::pre
