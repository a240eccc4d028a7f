// CRegProfile finds values through sub-key paths, falls back to defaults for missing or
// mistyped values, and keeps its binary records byte for byte.
#include "library/settings/reg_profile.h"

#include "library/settings/pre_processor_settings.h"
#include "platform/testing/temp_dir.h"

#include "platform/testing/case_names.h"
#include <gtest/gtest.h>

namespace kx {
namespace {

using testing_support::EnvScope;
using testing_support::TempDir;

// Each test runs against the in-memory back end and against the real store in a private folder.
enum class Backend { Memory, Store };

// Lets a failing case be reported with the back end's name instead of a bare number.
std::ostream &operator<<(std::ostream &os, Backend b)
{
    return os << (b == Backend::Memory ? "Memory" : "Store");
}

// Each test gets fresh back ends and a fresh folder, so no value carries over from one test to the
// next. The profile can be built before a back end is installed, because it looks the back end up
// at each call.
class RegProfileTest : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        // The scope can be neither copied nor assigned, so it is built in place once the parameter
        // is known.
        if (GetParam() == Backend::Memory)
            m_scope.emplace(m_memory);
        else
            m_scope.emplace(m_store);
    }
    // The order of these members matters. The folder must exist before m_home takes its path, and
    // m_scope comes after both back ends so that it is destroyed first and puts the previous back
    // end back while they still exist.
    TempDir m_dir;
    EnvScope m_home{"KX_CONFIG_HOME", m_dir.path().string()};
    MemorySettings m_memory;
    RegistrySettings m_store;
    std::optional<SettingsBackendScope> m_scope;
    CRegProfile pre = CRegProfile::application(PreRegistryKey, PreProfileName);
};

TEST_P(RegProfileTest, TypedValuesRoundTrip)
{
    // application() joins "Software\", the registry key, a backslash and the profile name, which
    // must spell the same path as the constant used by the typed settings.
    EXPECT_EQ(pre.subKey(), PreProcessorKey);
    ASSERT_EQ(pre.WriteString("TmpDir", "/tmp/作業"), regstatus::Success);
    ASSERT_EQ(pre.WriteInt("UndoTime", -60), regstatus::Success);
    // Empty text is stored as a single NUL byte, so it counts as present and reads back as ""
    // rather than as the default "d".
    ASSERT_EQ(pre.WriteString("Empty", ""), regstatus::Success);
    EXPECT_EQ(pre.ReadString("TmpDir", "d"), "/tmp/作業");
    EXPECT_EQ(pre.ReadString("tmpdir", "d"), "/tmp/作業"); // names in any case
    EXPECT_EQ(pre.ReadInt("UNDOTIME", 0), -60);
    EXPECT_EQ(pre.ReadString("Empty", "d"), "");

    uint32_t size = 0;
    EXPECT_EQ(pre.ReadValue("TmpDir", regtype::Sz, nullptr, size), regstatus::Success);
    EXPECT_EQ(size, std::string("/tmp/作業").size() + 1); // stored with its NUL
    // The path takes 11 bytes in UTF-8, five for "/tmp/" and three for each of the two characters,
    // so the stored value has 12 and cannot fit in 4.
    char small[4];
    size = sizeof small;
    EXPECT_EQ(pre.ReadValue("TmpDir", regtype::Sz, small, size), regstatus::MoreData);
}

// A read of another type than the one stored gives the default.
TEST_P(RegProfileTest, MistypedValuesGiveTheDefault)
{
    pre.WriteString("Three", "100"); // 4 bytes with its NUL: would read as 3158065
    // Stored as three bytes with its NUL, so both the type and the length differ from those of an
    // integer.
    pre.WriteString("Two", "12");
    pre.WriteInt("Number", 5);
    uint8_t four[4] = {1, 0, 0, 0};
    // The length is that of an integer and only the type is wrong, which shows that the type alone
    // is enough for refusal.
    pre.WriteValue("Bin4", regtype::Binary, four, 4);
    // The type is right but there are only two bytes. ReadValue succeeds here, and it is ReadInt's
    // own size test that gives the default.
    pre.WriteValue("Short", regtype::Dword, four, 2);

    EXPECT_EQ(pre.ReadInt("Three", 77), 77);
    EXPECT_EQ(pre.ReadInt("Two", 77), 77);
    EXPECT_EQ(pre.ReadInt("Bin4", 77), 77);
    EXPECT_EQ(pre.ReadInt("Short", 77), 77);
    EXPECT_EQ(pre.ReadString("Number", "dflt"), "dflt");
    EXPECT_FALSE(pre.readBinary("Three"));
    uint32_t size = 4;
    EXPECT_EQ(pre.ReadValue("Three", regtype::Dword, four, size), regstatus::UnsupportedType);
    // Asking for no particular type reads anything.
    size = 4;
    // The four stored bytes of "100" fill the buffer exactly, so a capacity equal to the value's
    // size is enough.
    EXPECT_EQ(pre.ReadValue("Three", regtype::None, four, size), regstatus::Success);
    EXPECT_EQ(size, 4u);
}

TEST_P(RegProfileTest, ValueNamesCarrySubKeyPaths)
{
    std::string leaf;
    EXPECT_EQ(pre.keyPathOf("Print\\DefaultLogFont", &leaf),
              std::string(PreProcessorKey) + "\\Print\\");
    EXPECT_EQ(leaf, "DefaultLogFont");
    EXPECT_EQ(pre.keyPathOf("Plain", &leaf), std::string(PreProcessorKey) + "\\");
    // An empty sub-key adds no leading backslash, so the path starts with the value name's own
    // directory.
    EXPECT_EQ(CRegProfile(RegRoot::CurrentUser, "").keyPathOf("A\\B", &leaf), "A\\");

    pre.WriteInt("Print\\Preview Mag", 80);
    EXPECT_EQ(pre.ReadInt("Print\\Preview Mag", 50), 80);
    // The same value is reached from a profile opened one level lower, with the key and the value
    // name both in another letter case.
    CRegProfile print(RegRoot::CurrentUser, std::string(PreProcessorKey) + "\\PRINT");
    EXPECT_EQ(print.ReadInt("preview mag", 50), 80);
    EXPECT_EQ(pre.ReadInt("Preview Mag", 50), 50); // not in the profile's own key
}

TEST_P(RegProfileTest, ReadsCreateTheKeysTheyLookIn)
{
    SettingsBackend &b = settingsBackend();
    std::string printKey = std::string(PreProcessorKey) + "\\Print";
    EXPECT_FALSE(b.keyExists(RegRoot::CurrentUser, printKey));
    LogFont font;
    // The read still fails although it creates the key: the status reports the missing value, not
    // the key's creation.
    EXPECT_NE(pre.ReadFont("Print\\DefaultLogFont", font, nullptr), regstatus::Success);
    EXPECT_TRUE(b.keyExists(RegRoot::CurrentUser, printKey));
    EXPECT_EQ(pre.ReadString("Missing", "dflt"), "dflt");
    EXPECT_TRUE(b.keyExists(RegRoot::CurrentUser, PreProcessorKey));
}

TEST_P(RegProfileTest, FontsKeepTheirSixtyBytes)
{
    LogFont f;
    f.height = -13;
    f.weight = 700;
    f.italic = 1;
    f.charSet = 128;
    f.setFaceNameUtf8("ＭＳ 明朝");
    ASSERT_EQ(pre.WriteFont("Print\\DefaultLogFont", f), regstatus::Success);
    auto bytes = pre.readBinary("Print\\DefaultLogFont");
    ASSERT_TRUE(bytes);
    ASSERT_EQ(bytes->size(), 60u);
    EXPECT_EQ((*bytes)[0], 0xF3); // height -13, little-endian
    EXPECT_EQ((*bytes)[3], 0xFF);
    // The record has the layout of the Windows LOGFONTA structure: five 4-byte numbers in bytes 0
    // to 19, eight single bytes from 20 to 27 with the character set at 23, and a 32-byte face
    // name from 28, 60 bytes in all.
    EXPECT_EQ((*bytes)[23], 128);
    EXPECT_EQ((*bytes)[28], 0x82); // face name in CP932
    LogFont back;
    EXPECT_EQ(pre.ReadFont("Print\\DefaultLogFont", back, nullptr), regstatus::Success);
    EXPECT_EQ(back, f);
    EXPECT_EQ(back.faceNameUtf8(), "ＭＳ 明朝");
}

TEST_P(RegProfileTest, FailedFontReadTakesTheDefaultOnlyWhenGiven)
{
    LogFont def;
    def.height = 10;
    LogFont untouched;
    // The weight of 123 tells an untouched font from both a newly made one and the default.
    untouched.weight = 123;
    uint8_t wrongSize[28] = {};
    pre.WriteValue("Short", regtype::Binary, wrongSize, sizeof wrongSize);
    // The two names fail at different places: "Missing" in the back end's query, and "Short" in
    // ReadFont's size test, since its 28 bytes fit the 60-byte buffer.
    for (const char *name : {"Missing", "Short"}) {
        LogFont out = untouched;
        EXPECT_NE(pre.ReadFont(name, out, nullptr), regstatus::Success) << name;
        EXPECT_EQ(out, untouched) << name;
        EXPECT_NE(pre.ReadFont(name, out, &def), regstatus::Success) << name;
        EXPECT_EQ(out, def) << name;
    }
}

TEST_P(RegProfileTest, PlacementsAndBarStates)
{
    WindowPlacement p;
    p.showCmd = showcmd::Maximized;
    p.left = 10;
    p.top = 20;
    p.right = 410;
    p.bottom = 320;
    ASSERT_EQ(pre.WriteWindowPlacement("WindowPlacement", p, /*visible=*/false),
              regstatus::Success);
    auto stored = pre.readWindowPlacement("WindowPlacement");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->showCmd, showcmd::Hide); // a hidden window restores hidden
    EXPECT_EQ(stored->right, 410);
    EXPECT_FALSE(pre.readWindowPlacement("Missing"));

    BarInfo bar{5, 6, 105, 36, /*floating=*/true, /*visible=*/true, 0x2F00, 250};
    // Nothing is stored under this name yet, so both parts must be selected for the record to take
    // the bar's position and its visible flag.
    ASSERT_EQ(pre.SaveBarState("Print", "PrnToolBarState", bar,
                               barpart::PositionAndStyle | barpart::Visibility),
              regstatus::Success);
    bar.visible = false;
    bar.left = 999; // not saved with the visibility part alone
    pre.SaveBarState("Print", "PrnToolBarState", bar, barpart::Visibility);
    auto state = pre.LoadBarState("Print", "PrnToolBarState");
    ASSERT_TRUE(state);
    // The second save cleared only the visible flag: the floating flag remains, and left is still
    // 5, not 999.
    EXPECT_EQ(*state, (BarState{5, 6, 105, 36, barflag::Floating, 0x2F00, 250}));
    EXPECT_EQ(pre.readBinary("Print\\PrnToolBarState")->size(), 28u);

    // One byte short of a full record, so the value is found but not accepted as a bar state.
    uint8_t wrong[27] = {};
    pre.WriteValue("Print\\PrnToolBarState2", regtype::Binary, wrong, sizeof wrong);
    EXPECT_FALSE(pre.LoadBarState("Print", "PrnToolBarState2"));
}

// Runs every TEST_P above twice, once for each back end, so a difference between the two shows up
// as a failure in one of them.
INSTANTIATE_TEST_SUITE_P(Backends, RegProfileTest,
                         ::testing::Values(Backend::Memory, Backend::Store),
                         kx::testing_support::CaseName{});

TEST(BarStateRules, SaveChangesOnlyTheSelectedParts)
{
    BarState old{1, 2, 3, 4, barflag::Floating | barflag::Visible, 7, 90};
    // Each field differs from its counterpart in the old record, so a field taken from the wrong
    // side changes the result.
    BarInfo docked{10, 20, 30, 40, /*floating=*/false, /*visible=*/false, 8, 555};
    // Position and style: the floating flag clears, the floating width stays.
    EXPECT_EQ(updatedBarState(old, docked, barpart::PositionAndStyle),
              (BarState{10, 20, 30, 40, barflag::Visible, 8, 90}));
    EXPECT_EQ(updatedBarState(old, docked, barpart::Visibility),
              (BarState{1, 2, 3, 4, barflag::Floating, 7, 90}));
    // With no old record and no part selected, nothing of the bar gets in and the result is a
    // blank record.
    EXPECT_EQ(updatedBarState(std::nullopt, docked, 0), BarState{});
}

TEST(TypedSettings, DeclaredDefaultsRangesAndSubKeys)
{
    MemorySettings memory;
    SettingsBackendScope scope(memory);
    PreLimitsSettings limits;
    // Each setting is given its group through `this` when it is declared, and the group lists all
    // three without further registration.
    EXPECT_EQ(limits.settings().size(), 3u);
    EXPECT_EQ(limits.M_0.value(), 80);
    EXPECT_EQ(limits.M_1.value(), 240);
    EXPECT_EQ(limits.M_x.value(), 20);
    // The limits key is the pre-processor key's sibling.
    CRegProfile(RegRoot::CurrentUser, "Software\\Calbrendo\\Plumera\\Fenlo\\Limits")
        .WriteInt("M_0", 120);
    // The first value() call gave 80, so seeing 120 now shows that a setting reads the back end
    // again instead of keeping its earlier result.
    EXPECT_EQ(limits.M_0.value(), 120);
    limits.M_1.setValue(0);
    EXPECT_EQ(limits.M_1.value(), 1); // a table of no rows is not allowed
    // A number out of range gives the nearest bound, not the default: 100000 becomes 32767 rather
    // than 20.
    limits.M_x.setValue(100000);
    EXPECT_EQ(limits.M_x.value(), 32767);
    // The text "30" is not parsed as a number. Its type is wrong for an integer, so the declared
    // default of 20 applies.
    CRegProfile(RegRoot::CurrentUser, PreLimitsKey).WriteString("M_x", "30");
    EXPECT_EQ(limits.M_x.value(), 20);

    PreProcessorSettings pre;
    EXPECT_EQ(pre.Solver.value(), "darevid.exe");
    EXPECT_EQ(pre.ForcedReadVer.value(), "7");
    EXPECT_TRUE(pre.ExecPostAfterSolv.value());
    EXPECT_FALSE(pre.SolverDebug.value());
    pre.SolverDebug.setValue(true);
    // The backslash in the declared name "Solver\DEBUG" puts the value in a sub-key, where true is
    // stored as the integer 1.
    CRegProfile solver(RegRoot::CurrentUser, std::string(PreProcessorKey) + "\\Solver");
    EXPECT_EQ(solver.ReadInt("DEBUG", 0), 1);
}

} // namespace
} // namespace kx
