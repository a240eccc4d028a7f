#pragma once
// The frame's rules that need no window: the recent-file list of the ini file, the texts and
// widths of the model status bar, the pick tolerance, the temporary files and the table limits
// read at start, and the zoom gesture that the frame reads from the mouse while a zoom mode is on.

#include "library/view/zoom_gesture.h"
#include "post/core/post_model.h"
#include "post/resources/post_string_ids.h"

#include <array>
#include <cstdint>
#include <string>

namespace kx::post {

// File1 ... File4 of the ini section "PostProcesser": the opened path goes to the top, the entry
// it matched (exactly) or the first empty one, else the last, is taken out. The ini is text: a
// path's bytes that are not UTF-8 are kept in it as platform::keepFileNameBytes keeps them, and
// each entry reads back as the path it was.
using RecentFiles = std::array<std::string, 4>;
void UpdateRecentFileIni(RecentFiles &files, const std::string &path);
RecentFiles readRecentFiles();
// The list read, updated with `path` and written in one locked update of the ini file: programs
// that open files at the same time each see the list the other left. A path the ini cannot give
// back as it is (a line break in it, characters that read back as kept bytes) is left off the
// list, which stays as it is.
void addRecentFile(const std::string &path);

// The pick tolerance in pixels from its stored text: 1 to 100, 8 for a text that is no number
// (and for windows without a frame).
inline constexpr int kDefaultPickTolerance = 8;
int pickToleranceOf(const std::string &text);
// The widths of the model status bar's eight panes from their stored list ("6,8,4,..."), each
// 1 to 80 characters; missing ones are 8.
std::array<int, 8> statusPaneWidthsOf(const std::string &text);

// A menu text as a label shows it: the mnemonic "(&X)" (ASCII or full-width brackets) or a lone
// '&' taken out, "&&" kept as one '&'.
std::string withoutMnemonic(const std::string &text);

// The eight panes of the model status bar for the loaded model; `activeTextId` is the active
// result window's status text id (0 for none).
std::array<std::string, 8> statusPaneTexts(const PostModel &model, poststr::Id activeTextId);
// The panes without a model: an elastic analysis in plane strain of no elements and no nodes, the
// analysis the frame starts with.
std::array<std::string, 8> noModelStatusPaneTexts(poststr::Id activeTextId);

// Folder of the temporary files: the pre-processor's "TmpDir", else TMP, else TEMP, else the
// system's temporary folder (TMPDIR, else /tmp); "." only when there is none.
std::string postTempFolder();
// Makes and reserves a new temporary file "~KX" + five digits + ".TMP" in the folder (the name is
// taken by an exclusive create, so two programs never share it); empty when none can be made.
// A signal that ends the program removes it as well; the program holds it (a lock) while it runs.
std::string makePostTempFile(const std::string &folder);
// Holds a file makePostTempFile made again, once it was replaced by a new file of its name.
void holdPostTempFile(const std::string &path);
// Removes a file makePostTempFile made.
void removePostTempFile(const std::string &path);
// Removes the temporary files that programs killed before their end left in the folder: those
// of this user that no running program holds.
void removeEndedPostTempFiles(const std::string &folder);

// Limits of the condition tables, read from the same settings as the pre-processor's, so that a
// model the pre-processor could write fits.
Limits readLimits();

// Zoom gestures of the frame: a press, moves and a release in the active window's client area,
// read by the shared zoom gesture.
class ZoomGesture
{
public:
    enum class Mode { Off, In, Out };
    enum class Action { None, Activate, ZoomAt, ZoomRect, ZoomOut, EndMode, Menu };
    // Where a press landed: outside every window, on another window, on the active one outside
    // or inside its client area.
    using Where = view::ZoomTarget;
    struct Result
    {
        Action action = Action::None;
        int x = 0, y = 0, right = 0, bottom = 0; // point, or normalised rectangle
        bool withBack = false;                   // the menu offers the previous zoom
    };

    void setMode(Mode m);
    Mode mode() const;
    bool dragging() const { return m_gesture.pressed(); }
    // A left press (client points of the active window).
    Result press(Where where, int x, int y, std::int64_t ms);
    // A right press; `canGoBack`: the active window has a previous zoom.
    Result rightPress(Where where, bool canGoBack);
    // True when the rubber band is to be shown at (x, y).
    bool move(int x, int y, std::int64_t ms);
    // `dragSize`: the double-click size below which a band is a click (narrower both ways).
    Result release(int x, int y, std::int64_t ms, int dragSize);
    int anchorX() const { return m_gesture.anchor().x; }
    int anchorY() const { return m_gesture.anchor().y; }

private:
    view::ZoomGesture m_gesture;
};

} // namespace kx::post
