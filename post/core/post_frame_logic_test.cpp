// The frame's window-free rules: the ini recent-file list keeps exact paths newest first and loses
// none to programs that open files at once, the
// temporary files never share a name, the table limits come from the pre-processor's key, and the
// zoom gesture tells a click from a drag and an inactive window from the active one.
#include "post/core/post_frame_logic.h"

#include "library/settings/pre_processor_settings.h"
#include "library/settings/settings_backend.h"
#include "library/strings/string_table.h"

#include "platform/testing/case_names.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/together.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kx::post {
namespace {

struct RecentCase
{
    const char *name;
    RecentFiles before;
    const char *path;
    RecentFiles after;
};

class RecentFileIni : public testing::TestWithParam<RecentCase>
{
};

TEST_P(RecentFileIni, OpenedPathGoesToTheTop)
{
    RecentFiles f = GetParam().before;
    UpdateRecentFileIni(f, GetParam().path);
    EXPECT_EQ(f, GetParam().after);
}

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(
    PostFrame, RecentFileIni,
    testing::Values(RecentCase{"AlreadyThird", {"a", "b", "c", "d"}, "c", {"c", "a", "b", "d"}},
                    RecentCase{"FullListNewPath", {"a", "b", "c", "d"}, "e", {"e", "a", "b", "c"}},
                    RecentCase{"EmptySecondSlot", {"a", "", "", ""}, "e", {"e", "a", "", ""}},
                    RecentCase{"CaseDiffers",
                               {"/m/A.pmx", "b", "", ""},
                               "/m/a.pmx",
                               {"/m/a.pmx", "/m/A.pmx", "b", ""}}),
    kx::testing_support::CaseName{});

// Two or four programs open a model each at the same moment, against the real ini file: every
// path is in the list once, whatever order they came in.
class RecentFileIniAtOnce : public testing::TestWithParam<int>
{
};

TEST_P(RecentFileIniAtOnce, NoPathIsLostOrLeftTwice)
{
    testing_support::TempDir dir;
    testing_support::EnvScope home("KX_CONFIG_HOME", dir.path().string());
    const int programs = GetParam();
    for (int round = 0; round < 20; ++round) {
        for (const char *old : {"/m/old4", "/m/old3", "/m/old2", "/m/old1"})
            addRecentFile(old);
        const auto pathOf = [round](int p) {
            return "/m/round" + std::to_string(round) + "-" + std::to_string(p);
        };
        ASSERT_TRUE(testing_support::runTogether(programs, [&](int p) {
            addRecentFile(pathOf(p));
            return true;
        }));
        RecentFiles got = readRecentFiles();
        for (int p = 0; p < programs; ++p)
            EXPECT_EQ(std::count(got.begin(), got.end(), pathOf(p)), 1)
                << "round " << round << ": " << pathOf(p) << " in " << testing::PrintToString(got);
        std::sort(got.begin(), got.end());
        EXPECT_TRUE(std::adjacent_find(got.begin(), got.end()) == got.end());
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, RecentFileIniAtOnce, testing::Values(2, 4));

// Names the ini's lines could change: each opened path comes back as itself or, where a line
// cannot hold it, stays off the list; never as another name.
struct IniName
{
    const char *name;
    std::string path;
    bool listed;
};

class RecentFileIniNames : public testing::TestWithParam<IniName>
{
};

TEST_P(RecentFileIniNames, ComeBackAsThemselvesOrStayOff)
{
    testing_support::TempDir dir;
    testing_support::EnvScope home("KX_CONFIG_HOME", dir.path().string());
    addRecentFile("/m/old.pmxl");
    addRecentFile(GetParam().path);
    const RecentFiles listed{GetParam().path, "/m/old.pmxl", "", ""};
    const RecentFiles left{"/m/old.pmxl", "", "", ""};
    EXPECT_EQ(readRecentFiles(), GetParam().listed ? listed : left);
}

INSTANTIATE_TEST_SUITE_P(
    Names, RecentFileIniNames,
    testing::Values(
        IniName{"LineFeed", "/m/a\nb.pmxl", false},
        IniName{"CarriageReturn", "/m/a\rb.pmxl", false},
        IniName{"CarriageReturnAtTheEnd", "/m/ab.pmxl\r", false},
        IniName{"SpaceAtTheEnd", "/m/a.pmxl ", true},
        IniName{"SpacesAtBothEnds", "  m/a.pmxl  ", true},
        IniName{"TabAtTheEnd", "/m/a.pmxl\t", true}, IniName{"InQuotes", "\"/m/a.pmxl\"", true},
        IniName{"InSingleQuotes", "'/m/a.pmxl'", true}, IniName{"EqualsSign", "/m/a=b.pmxl", true},
        IniName{"Brackets", "[m]/[a].pmxl", true}, IniName{"Semicolon", ";m/;a.pmxl", true},
        IniName{"NotUtf8", "/m/\x82\xA0.pmxl", true},
        // U+10FF41 reads back as the byte 0x41: the code points from U+10FF00 stand for kept bytes.
        IniName{"AKeptBytesCharacter", "/m/\xF4\x8F\xBD\x81.pmxl", false}),
    kx::testing_support::CaseName{});

TEST(PostFrame, TemporaryFilesTakeTheNextFreeStem)
{
    const auto dir =
        std::filesystem::temp_directory_path() / ("kx_post_tmp_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "~KX00000.dat") << "x"; // a stem taken under another extension
    const std::string a = makePostTempFile(dir.string());
    const std::string b = makePostTempFile(dir.string());
    EXPECT_EQ(std::filesystem::path(a).filename(), "~KX00001.TMP");
    EXPECT_EQ(std::filesystem::path(b).filename(), "~KX00002.TMP");
    EXPECT_TRUE(std::filesystem::exists(a)); // reserved at once
    EXPECT_EQ(makePostTempFile((dir / "missing").string()), "");
    std::filesystem::remove_all(dir);
}

// The files a start makes are held while the program runs: a later start removes those that
// programs ended without removing (killed), never a running program's, nor names not made so.
TEST(PostFrame, TemporaryFilesOfEndedProgramsGoAtALaterStartNeverARunningOnes)
{
    namespace fs = std::filesystem;
    testing_support::TempDir tmp;
    const std::string folder = tmp.path().string();
    // Two programs make their files: one ends at once without removing them, as a killed one
    // does; the other runs on until told.
    int made[2], told[2];
    ASSERT_EQ(::pipe(made), 0);
    ASSERT_EQ(::pipe(told), 0);
    const auto program = [&](bool runsOn) {
        const pid_t pid = ::fork();
        if (pid != 0)
            return pid;
        for (int i = 0; i < 3; ++i)
            if (makePostTempFile(folder).empty())
                ::_exit(1);
        char c = 'm';
        (void)!::write(made[1], &c, 1);
        if (runsOn)
            (void)!::read(told[0], &c, 1);
        ::_exit(0);
    };
    const pid_t killed = program(false);
    char c = 0;
    ASSERT_EQ(::read(made[0], &c, 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(killed, &status, 0), killed);
    std::vector<fs::path> left;
    for (const auto &e : fs::directory_iterator(folder))
        left.push_back(e.path());
    ASSERT_EQ(left.size(), 3u);
    const pid_t running = program(true);
    ASSERT_EQ(::read(made[0], &c, 1), 1);
    std::vector<fs::path> kept;
    for (const auto &e : fs::directory_iterator(folder))
        if (std::find(left.begin(), left.end(), e.path()) == left.end())
            kept.push_back(e.path());
    ASSERT_EQ(kept.size(), 3u);
    // Names no start made, and one made this very moment (its maker may not hold it yet).
    for (const char *name : {"~KX00060.dat", "~KX000061.TMP", "~KX00062.TMP"})
        testing_support::writeBytes((tmp.path() / name).string(), "");
    fs::create_directory(tmp.path() / "~KX00063.TMP");
    fs::create_symlink(left[0], tmp.path() / "~KX00064.TMP");
    for (const char *name : {"~KX00060.dat", "~KX000061.TMP", "~KX00063.TMP", "~KX00064.TMP"})
        kept.push_back(tmp.path() / name);
    // Every file older than a start needs to hold its files, but the one just made.
    const auto age = [](const fs::path &f) {
        timespec times[2] = {};
        times[0].tv_sec = times[1].tv_sec = ::time(nullptr) - 60;
        ::utimensat(AT_FDCWD, f.c_str(), times, AT_SYMLINK_NOFOLLOW);
    };
    for (const fs::path &f : kept)
        age(f);
    for (const fs::path &f : left)
        age(f);
    kept.push_back(tmp.path() / "~KX00062.TMP");

    removeEndedPostTempFiles(folder);
    for (const fs::path &f : left)
        EXPECT_FALSE(fs::exists(fs::symlink_status(f))) << f;
    for (const fs::path &f : kept)
        EXPECT_TRUE(fs::exists(fs::symlink_status(f))) << f;
    (void)!::write(told[1], &c, 1);
    ASSERT_EQ(::waitpid(running, &status, 0), running);
    for (int fd : {made[0], made[1], told[0], told[1]})
        ::close(fd);
}

// The folder of the temporary files by what is set, the system's folder last: never the folder
// the program happened to be started in while the system has one.
TEST(PostFrame, TemporaryFolderFromTheSettingThenTheEnvironment)
{
    MemorySettings settings;
    SettingsBackendScope scope{settings};
    struct Saved
    {
        std::string name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    for (const char *name : {"TMP", "TEMP", "TMPDIR"}) {
        const char *v = std::getenv(name);
        saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
        ::unsetenv(name);
    }
    const auto own =
        std::filesystem::temp_directory_path() / ("kx_post_tmpdir_" + std::to_string(::getpid()));
    std::filesystem::create_directories(own);
    ::setenv("TMPDIR", own.c_str(), 1);
    EXPECT_EQ(postTempFolder(), own.string());
    ::setenv("TEMP", "/var/kx-temp", 1);
    EXPECT_EQ(postTempFolder(), "/var/kx-temp");
    ::setenv("TMP", "/var/kx-tmp", 1);
    EXPECT_EQ(postTempFolder(), "/var/kx-tmp");
    PreProcessorSettings().TmpDir.setValue("/var/kx-set");
    EXPECT_EQ(postTempFolder(), "/var/kx-set");
    std::filesystem::remove_all(own);
    for (const Saved &s : saved)
        if (s.value)
            ::setenv(s.name.c_str(), s.value->c_str(), 1);
        else
            ::unsetenv(s.name.c_str());
}

TEST(PostFrame, LimitsComeFromThePreProcessorsKey)
{
    MemorySettings mem;
    SettingsBackendScope scope(mem);
    PreLimitsSettings pre;
    pre.M_0.setValue(120);
    pre.M_1.setValue(300);
    pre.M_x.setValue(30);
    const Limits l = readLimits();
    EXPECT_EQ(l.points, 120);
    EXPECT_EQ(l.surfaces, 300);
    EXPECT_EQ(l.distributed, 30);
}

TEST(PostFrame, PickToleranceFromItsStoredText)
{
    const std::pair<const char *, int> cases[] = {
        {"8", 8}, {"12", 12}, {" 3", 3},          {"0", 1},   {"250", 100},
        {"", 8},  {"x", 8},   {"99999999999", 8}, {"5px", 5},
    };
    for (const auto &[text, tolerance] : cases)
        EXPECT_EQ(pickToleranceOf(text), tolerance) << '"' << text << '"';
}

TEST(PostFrame, StatusPaneWidthsFromTheirStoredList)
{
    using W = std::array<int, 8>;
    EXPECT_EQ(statusPaneWidthsOf("6,8,4,4,8,8,10,11,10"), (W{6, 8, 4, 4, 8, 8, 10, 11}));
    EXPECT_EQ(statusPaneWidthsOf("0,200,5"), (W{1, 80, 5, 8, 8, 8, 8, 8}));
    EXPECT_EQ(statusPaneWidthsOf("3,x,4"), (W{3, 8, 8, 8, 8, 8, 8, 8})); // the list ends at x
    EXPECT_EQ(statusPaneWidthsOf(""), (W{8, 8, 8, 8, 8, 8, 8, 8}));
}

using Action = ZoomGesture::Action;
using Where = ZoomGesture::Where;
constexpr int kDrag = 4; // double-click size

TEST(ZoomGesture, ShortPressZoomsAtThePointAndALongDragToTheRectangle)
{
    ZoomGesture g;
    g.setMode(ZoomGesture::Mode::In);
    EXPECT_EQ(g.press(Where::ActiveClient, 100, 80, 0).action, Action::None);
    EXPECT_FALSE(g.move(120, 90, 100)); // no band before 200 ms
    const auto click = g.release(120, 90, 150, kDrag);
    EXPECT_EQ(click.action, Action::ZoomAt);
    EXPECT_EQ(click.x, 120);

    g.press(Where::ActiveClient, 100, 80, 1000);
    EXPECT_TRUE(g.move(40, 20, 1250));
    const auto rect = g.release(40, 20, 1300, kDrag); // dragged up and to the left
    EXPECT_EQ(rect.action, Action::ZoomRect);
    EXPECT_EQ((std::array{rect.x, rect.y, rect.right, rect.bottom}), (std::array{40, 20, 100, 80}));
}

TEST(ZoomGesture, ReleaseAtTheAnchorIsAClickHoweverLong)
{
    ZoomGesture g;
    g.setMode(ZoomGesture::Mode::In);
    g.press(Where::ActiveClient, 10, 10, 0);
    EXPECT_EQ(g.release(10, 10, 5000, kDrag).action, Action::ZoomAt);
    // Also after a band: a release where the press was is no rectangle.
    g.press(Where::ActiveClient, 10, 10, 0);
    EXPECT_TRUE(g.move(60, 60, 5000));
    EXPECT_EQ(g.release(10, 10, 5100, kDrag).action, Action::ZoomAt);
}

// A band narrower than the double-click size one way only is still a rectangle; only a band
// small both ways is a click.
struct BandCase
{
    const char *name;
    int right, bottom; // the release, from a press at (100, 100)
    Action action;
};

class ZoomBand : public ::testing::TestWithParam<BandCase>
{
};

TEST_P(ZoomBand, IsARectangleUnlessSmallBothWays)
{
    ZoomGesture g;
    g.setMode(ZoomGesture::Mode::In);
    g.press(Where::ActiveClient, 100, 100, 0);
    EXPECT_TRUE(g.move(GetParam().right, GetParam().bottom, 300));
    const auto r = g.release(GetParam().right, GetParam().bottom, 400, kDrag);
    EXPECT_EQ(r.action, GetParam().action);
    if (r.action == Action::ZoomRect) {
        EXPECT_EQ((std::array{r.x, r.y, r.right, r.bottom}),
                  (std::array{std::min(100, GetParam().right), std::min(100, GetParam().bottom),
                              std::max(100, GetParam().right), std::max(100, GetParam().bottom)}));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ZoomBand,
                         ::testing::Values(BandCase{"ThinAcross", 300, 102, Action::ZoomRect},
                                           BandCase{"ThinDown", 101, 260, Action::ZoomRect},
                                           BandCase{"FlatAcross", 40, 100, Action::ZoomRect},
                                           BandCase{"SmallBothWays", 103, 97, Action::ZoomAt},
                                           BandCase{"Wide", 180, 160, Action::ZoomRect}),
                         kx::testing_support::CaseName{});

TEST(ZoomGesture, InactiveWindowIsOnlyActivatedAndOutsideEndsTheMode)
{
    ZoomGesture g;
    g.setMode(ZoomGesture::Mode::In);
    EXPECT_EQ(g.press(Where::OtherWindow, 5, 5, 0).action, Action::Activate);
    EXPECT_FALSE(g.dragging());
    g.setMode(ZoomGesture::Mode::Out);
    EXPECT_EQ(g.press(Where::ActiveClient, 5, 6, 0).action, Action::ZoomOut);
    EXPECT_EQ(g.press(Where::None, 5, 6, 0).action, Action::EndMode);
    EXPECT_EQ(g.mode(), ZoomGesture::Mode::Off);
}

// Left and right presses in either mode: another window is only activated, outside every window
// the mode ends, and on the active window a right press offers the menu wherever it lands while
// a left one outside the client area ends the mode.
TEST(ZoomGesture, PressesOfBothButtonsByWhereTheyLand)
{
    using Mode = ZoomGesture::Mode;
    const struct
    {
        const char *what;
        bool right;
        Where where;
        Action action;
        bool modeStays;
    } cases[] = {
        {"left on another window", false, Where::OtherWindow, Action::Activate, true},
        {"right on another window", true, Where::OtherWindow, Action::Activate, true},
        {"left outside every window", false, Where::None, Action::EndMode, false},
        {"right outside every window", true, Where::None, Action::EndMode, false},
        {"left on the active frame", false, Where::ActiveNonClient, Action::EndMode, false},
        {"right on the active frame", true, Where::ActiveNonClient, Action::Menu, true},
        {"right on the active client", true, Where::ActiveClient, Action::Menu, true},
    };
    for (const Mode mode : {Mode::In, Mode::Out})
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (mode == Mode::In ? " zooming in" : " zooming out"));
            ZoomGesture g;
            g.setMode(mode);
            const auto r = c.right ? g.rightPress(c.where, true) : g.press(c.where, 5, 5, 0);
            EXPECT_EQ(r.action, c.action);
            EXPECT_EQ(g.mode(), c.modeStays ? mode : Mode::Off);
            EXPECT_FALSE(g.dragging());
        }
    // The menu offers the previous zoom only when there is one; none while a band is dragged.
    ZoomGesture g;
    g.setMode(Mode::In);
    EXPECT_FALSE(g.rightPress(Where::ActiveClient, false).withBack);
    EXPECT_TRUE(g.rightPress(Where::ActiveClient, true).withBack);
    g.press(Where::ActiveClient, 10, 10, 0);
    EXPECT_EQ(g.rightPress(Where::ActiveClient, true).action, Action::None);
}

TEST(PostFrameTexts, MenuTextsLoseTheirMnemonicInLabels)
{
    const std::pair<const char *, const char *> cases[] = {
        {"σx(&X)", "σx"},
        {"最小値（&N）", "最小値"},
        {"&Open", "Open"},
        {"Save && quit", "Save & quit"},
        {"(&X) then (&Y)", " then "},
        {"εz", "εz"},
        {"(&)", "()"}, // no letter: only the ampersand goes
        {"", ""},
    };
    for (const auto &[text, label] : cases)
        EXPECT_EQ(withoutMnemonic(text), label) << text;
}

TEST(PostFrameTexts, StatusPaneNamesTheComponentWithoutItsMnemonic)
{
    static const StringEntry kTexts[] = {{730, "σx(&X)"}};
    registerStringTable(ProgramModule, kTexts);
    PostModel m;
    m.analysisType = 1;
    const auto panes = statusPaneTexts(m, poststr::ComponentSigmaX);
    unregisterStringTable(ProgramModule);
    EXPECT_EQ(panes[6], "σx");
}

} // namespace
} // namespace kx::post
