// The frame's command tables together: every item of the menus and the tool bar has exactly one
// row in one controller's table, and the rows outside them are the keys, the recent files, the
// back button of a pushed screen and the help commands that have no item.
#include "pre/core/window/frame_commands.h"

#include "pre/core/window/accelerators.h"
#include "pre/frame/analysis_commands.h"
#include "pre/frame/file_commands.h"
#include "pre/frame/undo_commands.h"
#include "pre/frame/window_commands.h"
#include "pre/frame/zoom_commands.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <string>

namespace kx::pre {
namespace {

// The command ids of a resource text: the leading number of each line that has one.
std::set<int> resourceIds(const char *name)
{
    std::ifstream in(std::string(KX_SOURCE_DIR "/pre/resources/") + name);
    std::set<int> ids;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])))
            ids.insert(std::stoi(line));
    return ids;
}

template <class Controller> void addRows(std::map<int, int> &rows)
{
    for (const auto &row : Controller::commands())
        ++rows[row.id];
}

TEST(FrameCommandTables, EveryMenuAndToolBarItemHasExactlyOneRow)
{
    std::map<int, int> rows; // id: the number of rows
    addRows<FileCommands>(rows);
    addRows<UndoCommands>(rows);
    addRows<AnalysisCommands>(rows);
    addRows<ZoomCommands>(rows);
    addRows<WindowCommands>(rows);
    for (const auto &[id, n] : rows)
        EXPECT_EQ(n, 1) << id << " has " << n << " rows";

    const std::set<int> menus = resourceIds("pre_menus.txt");
    const std::set<int> bar = resourceIds("pre_toolbar.txt");
    ASSERT_GT(menus.size(), 30u);
    for (int id : menus)
        EXPECT_EQ(rows.count(id), 1u) << "menu item " << id << " has no row";
    // The context help button is F1's twin on the bar (Shift+F1), with no item of its own.
    for (int id : bar) {
        if (id != cmd::ContextHelp) {
            EXPECT_EQ(menus.count(id), 1u) << "tool bar button " << id << " is in no menu";
        }
    }

    std::set<int> elsewhere;
    for (const auto &[id, n] : rows)
        if (!menus.count(id))
            elsewhere.insert(id);
    EXPECT_EQ(
        elsewhere,
        (std::set<int>{cmd::FirstRecent, cmd::FirstRecent + 1, cmd::FirstRecent + 2,
                       cmd::FirstRecent + 3, cmd::EndZoom, accelcmd::LineLeft, accelcmd::LineRight,
                       accelcmd::LineUp, accelcmd::LineDown, accelcmd::ZoomOutCentre,
                       accelcmd::ZoomInCentre, cmd::PopScreen, cmd::UsingHelp, cmd::ContextHelp}));
}

} // namespace
} // namespace kx::pre
