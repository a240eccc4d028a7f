/*
 * Holds the rules of the post-processor frame that need no window, mostly small functions turning
 * stored text, model values or mouse input into a result for the frame. The recent-file list is
 * reordered in memory and stored through the shared ini document. Temporary files share one
 * process-wide map from path to lock descriptor: making a file registers it for removal on
 * termination and then holds it, and removing it undoes both before deleting. The zoom wrapper
 * keeps no state beyond the shared gesture, so mode, press, move and release must reach the same
 * object in order.
 */
#include "post/core/post_frame_logic.h"

#include "library/settings/pre_processor_settings.h"
#include "library/strings/string_table.h"
#include "library/strings/text_format.h"
#include "library/utilities/temp_file_name.h"
#include "platform/files/file_calls.h"
#include "platform/files/file_tree.h"
#include "platform/files/owned_folder.h"
#include "platform/process/termination_cleanup.h"
#include "platform/text/file_name_text.h"
#include "post/core/post_settings.h"
#include "post/resources/post_string_ids.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace kx::post {

void UpdateRecentFileIni(RecentFiles &files, const std::string &path)
{
    // When neither a match nor an empty entry is found, the last slot is used, so a full list
    // drops its oldest path.
    std::size_t slot = files.size() - 1;
    for (std::size_t i = 0; i < files.size(); ++i)
        if (files[i] == path || files[i].empty()) {
            slot = i;
            break;
        }
    // Runs downwards so that each entry is copied before it is overwritten. With a, b, c, d and
    // the path c, slot is 2: b moves to 2, a to 1, and c goes on top, giving c, a, b, d.
    for (std::size_t i = slot; i > 0; --i)
        files[i] = files[i - 1];
    files[0] = path;
}

RecentFiles readRecentFiles()
{
    RecentFiles files;
    for (std::size_t i = 0; i < files.size(); ++i)
        files[i] = platform::fileNameBytes(PostRecentFiles[i].value());
    return files;
}

namespace {

bool iniHoldsPath(const std::string &path)
{
    // Two conditions: the kept form must decode to the same bytes, and the ini must be able to
    // hold that form unchanged. A path with a line feed is refused, while one with a trailing
    // space passes.
    const std::string kept = platform::keepFileNameBytes(path);
    return platform::fileNameBytes(kept) == path && platform::IniDocument::holdsAsIs(kept);
}

} // namespace

void addRecentFile(const std::string &path)
{
    // Stored as another name, the entry would open another file.
    if (!iniHoldsPath(path))
        return;
    // The list is read from the document inside the update, not through readRecentFiles
    // beforehand; a list read earlier could overwrite a path another program had just added.
    iniBackend().update(VorizuIni, [&](platform::IniDocument &doc) {
        RecentFiles files;
        for (std::size_t i = 0; i < files.size(); ++i) {
            const IniStringSetting &entry = PostRecentFiles[i];
            std::string kept = entry.defaultValue;
            doc.find(entry.section, entry.key, kept);
            files[i] = platform::fileNameBytes(kept);
        }
        UpdateRecentFileIni(files, path);
        for (std::size_t i = 0; i < files.size(); ++i)
            doc.setAsIs(PostRecentFiles[i].section, PostRecentFiles[i].key,
                        platform::keepFileNameBytes(files[i]));
        return true;
    });
}

int pickToleranceOf(const std::string &text)
{
    constexpr int kMin = 1, kMax = 100;
    try {
        // stoi skips leading spaces and stops at the first character that is no digit, so " 3"
        // gives 3 and "5px" gives 5; "250" is then clamped to 100.
        return std::clamp(std::stoi(text), kMin, kMax);
    } catch (const std::logic_error &) { // no number, or out of int's range
        return kDefaultPickTolerance;
    }
}

std::array<int, 8> statusPaneWidthsOf(const std::string &text)
{
    constexpr int kDefault = 8, kMin = 1, kMax = 80;
    std::array<int, 8> widths;
    widths.fill(kDefault);
    std::string list = text;
    std::replace(list.begin(), list.end(), ',', ' ');
    std::istringstream in(list);
    int w = 0;
    // Reading ends at the first item that is no number, and the remaining panes keep the default:
    // "3,x,4" gives 3 and then seven times 8. Items after the eighth are ignored.
    for (std::size_t i = 0; i < widths.size() && in >> w; ++i)
        widths[i] = std::clamp(w, kMin, kMax);
    return widths;
}

std::string withoutMnemonic(const std::string &text)
{
    // Plain and full-width brackets (U+FF08, U+FF09).
    static constexpr std::pair<std::string_view, std::string_view> kBrackets[] = {
        {"(", ")"}, {"\uFF08", "\uFF09"}};
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::string_view rest = std::string_view(text).substr(i);
        // Byte length of a whole bracketed mnemonic starting here, or 0. "(&X)" is 1 + 2 + 1 = 4
        // bytes; full-width brackets take 3 bytes each in UTF-8, which makes 8. The letter must be
        // a single byte.
        std::size_t group = 0;
        // "(&X)" and "（&X）" go whole.
        for (const auto &[open, close] : kBrackets)
            if (rest.starts_with(open) && rest.size() >= open.size() + 2 &&
                rest[open.size()] == '&' && rest[open.size() + 1] != '&' &&
                rest.substr(open.size() + 2).starts_with(close))
                group = open.size() + 2 + close.size();
        if (group > 0) {
            i += group;
        } else if (rest[0] == '&') {
            if (rest.size() > 1 && rest[1] == '&')
                out += '&';
            i += rest.size() > 1 && rest[1] == '&' ? 2 : 1;
        } else {
            // Copying byte by byte keeps multi-byte characters intact, since '&' never occurs
            // inside a UTF-8 sequence.
            out += rest[0];
            ++i;
        }
    }
    return out;
}

std::array<std::string, 8> statusPaneTexts(const PostModel &m, poststr::Id activeTextId)
{
    std::array<std::string, 8> out;
    out[0] = m.analysisKind < 0 ? kx::text(poststr::AnalysisElastic)
             : m.analysisKind == 0
                 ? kx::text(m.nonlinear ? poststr::AnalysisNonlinear : poststr::Empty)
                 : kx::text(poststr::AnalysisElastoPlastic);
    // Types 1 to 3 select consecutive texts starting at PlaneStrain, so type 1 is offset 0; other
    // values leave the pane with the empty text.
    out[1] = m.analysisType >= 1 && m.analysisType <= 3
                 ? kx::text(kx::textAt(poststr::PlaneStrain, -1 + m.analysisType))
                 : kx::text(poststr::Empty);
    out[2] = kx::text(m.constructionFlags & 1 ? poststr::StepExcavation : poststr::Empty);
    out[3] = kx::text(m.constructionFlags & 2 ? poststr::StepFill : poststr::Empty);
    out[4] = kx::text(poststr::ElementCountLabel) + std::to_string(m.elementCount);
    out[5] = kx::text(poststr::NodeCountLabel) + std::to_string(m.nodeCount);
    out[6] = withoutMnemonic(kx::text(activeTextId));
    if (m.releaseSwitch >= 1) {
        out[7] = kx::formatText(poststr::ReleaseRate, m.releaseRate);
    } else {
        out[7] = kx::text(poststr::Empty);
    }
    return out;
}

std::array<std::string, 8> noModelStatusPaneTexts(poststr::Id activeTextId)
{
    PostModel none;
    none.analysisType = 1;
    // A negative kind selects the elastic text whatever nonlinear holds. With releaseSwitch at 0
    // below, releaseRate is not read and needs no value here.
    none.analysisKind = -1;
    none.nonlinear = 0;
    none.constructionFlags = 0;
    none.elementCount = none.nodeCount = 0;
    none.releaseSwitch = 0;
    return statusPaneTexts(none, activeTextId);
}

std::string postTempFolder()
{
    // An empty value counts as unset at each step, so a variable that is set but blank falls
    // through to the next source.
    std::string folder = PreProcessorSettings().TmpDir.value();
    if (folder.empty())
        if (const char *t = std::getenv("TMP"); t && *t)
            folder = t;
    if (folder.empty())
        if (const char *t = std::getenv("TEMP"); t && *t)
            folder = t;
    if (folder.empty()) {
        // TMP and TEMP are rarely set here: the system's folder (TMPDIR, else /tmp) rather than
        // whatever folder the program was started in.
        folder = platform::temporaryFolder();
        if (folder.empty())
            folder = ".";
    }
    return folder;
}

namespace {

// The temporary files this program made and holds, each locked through its descriptor, so that a
// later start removes only those of programs that have ended.
std::map<std::string, int> &heldTempFiles()
{
    static std::map<std::string, int> held;
    return held;
}

// "~KX" + five digits + ".TMP", as makePostTempFile names its files.
bool isPostTempName(const std::string &name)
{
    // 3 + 5 + 4 = 12 characters. The length is tested first, which keeps the digit range within
    // the name; "~KX000061.TMP" has 13 and is refused.
    return name.size() == 12 && name.starts_with("~KX") && name.ends_with(".TMP") &&
           std::all_of(name.begin() + 3, name.begin() + 8,
                       [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

void removeEndedPostTempFiles(const std::string &folder)
{
    platform::removeUnheldFiles(folder, isPostTempName);
}

std::string makePostTempFile(const std::string &folder)
{
    std::string path;
    if (!CreateTempFileIn(path, folder, ".TMP", "~KX"))
        return {};
    platform::removeOnTermination(path);
    holdPostTempFile(path);
    return path;
}

void holdPostTempFile(const std::string &path)
{
    if (path.empty())
        return;
    // A new path starts at -1, meaning no descriptor. For a path already in the map the old
    // descriptor is closed first, because it belongs to the file that was replaced and not to the
    // one now under that name.
    const auto held = heldTempFiles().try_emplace(path, -1).first;
    if (held->second >= 0)
        platform::closeDescriptor(held->second);
    held->second = platform::holdFile(path);
}

void removePostTempFile(const std::string &path)
{
    if (path.empty())
        return;
    // Off the signal's list first: once removed, the name may be another program's.
    platform::keepOnTermination(path);
    // A path that is not in the map skips this step and is still deleted below.
    if (const auto held = heldTempFiles().find(path); held != heldTempFiles().end()) {
        if (held->second >= 0)
            platform::closeDescriptor(held->second);
        heldTempFiles().erase(held);
    }
    platform::removePath(path);
}

Limits readLimits()
{
    PreLimitsSettings s;
    Limits l;
    l.points = s.M_0.value();
    l.surfaces = s.M_1.value();
    l.distributed = s.M_x.value();
    return l;
}

void ZoomGesture::setMode(Mode m)
{
    if (m == Mode::Off)
        m_gesture.end();
    else if (m == Mode::In)
        m_gesture.armIn();
    else
        m_gesture.armOut();
}

ZoomGesture::Mode ZoomGesture::mode() const
{
    if (!m_gesture.active())
        return Mode::Off;
    return m_gesture.zoomingOut() ? Mode::Out : Mode::In;
}

ZoomGesture::Result ZoomGesture::press(Where where, int x, int y, std::int64_t ms)
{
    // A press that merely starts a band in zoom-in mode falls to the default and reports no
    // action; the result comes with the release.
    switch (m_gesture.buttonDown(where, {x, y}, ms).kind) {
    case view::ZoomAction::Ended:
        return {Action::EndMode};
    case view::ZoomAction::Activate:
        return {Action::Activate, x, y};
    case view::ZoomAction::ZoomOutAt:
        return {Action::ZoomOut, x, y};
    default:
        return {};
    }
}

ZoomGesture::Result ZoomGesture::rightPress(Where where, bool canGoBack)
{
    const view::ZoomAction a = m_gesture.rightDown(where, canGoBack);
    switch (a.kind) {
    case view::ZoomAction::Ended:
        return {Action::EndMode};
    case view::ZoomAction::Activate:
        return {Action::Activate};
    case view::ZoomAction::Menu: {
        Result r{Action::Menu};
        r.withBack = a.withBack;
        return r;
    }
    default:
        return {};
    }
}

bool ZoomGesture::move(int x, int y, std::int64_t ms)
{
    // The gesture gets the new point and time first, so that the answer about the band already
    // counts this move.
    m_gesture.move({x, y}, ms);
    return m_gesture.bandVisible();
}

ZoomGesture::Result ZoomGesture::release(int x, int y, std::int64_t ms, int dragSize)
{
    // A band is a click only when it is small both ways: a thin one, however narrow one way,
    // zooms to its rectangle.
    const view::ZoomAction a = m_gesture.buttonUp({x, y}, ms, 0, 0);
    // With a dragSize of 4, a band from (100, 100) to (103, 97) measures 3 by 3 and becomes a
    // click at the release point; one to (300, 102) is 200 by 2 and stays a rectangle.
    if (a.kind == view::ZoomAction::ZoomInAt ||
        (a.kind == view::ZoomAction::ZoomInRect && a.rect.right - a.rect.left < dragSize &&
         a.rect.bottom - a.rect.top < dragSize))
        return {Action::ZoomAt, x, y};
    if (a.kind == view::ZoomAction::ZoomInRect)
        return {Action::ZoomRect, a.rect.left, a.rect.top, a.rect.right, a.rect.bottom};
    return {};
}

} // namespace kx::post
