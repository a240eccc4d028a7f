// Post's settings read what earlier runs stored: each declared setting is found under the value
// name (and ini section and key) the program has always used, and what it writes is found there.
#include "post/core/post_settings.h"

#include "library/settings/ini_backend.h"
#include "library/settings/reg_profile.h"
#include "library/settings/settings_backend.h"
#include "platform/testing/case_names.h"

#include <gtest/gtest.h>

namespace kx::post {
namespace {

using testing_support::operator<<;

// One row of the text settings test. The member pointer lets a single test body reach a different
// setting in each case, and storedAs repeats the value name as a literal, so a name changed in the
// settings class fails here.
struct TextCase
{
    const char *name;
    PostTextSetting setting;
    const char *storedAs;
};

const TextCase kTexts[] = {
    {"PickTolerance", &PostProcessorSettings::Sensitive, "PostProcesser\\Sensitive"},
    {"StatusPaneWidths", &PostProcessorSettings::StatusBarWidth, "PostProcesser\\StatusBarWidth"},
    {"DeformationOptions", &PostProcessorSettings::HenkeiWindowOption,
     "PostProcesser\\HenkeiWindowOption"},
    {"ConditionOptions", &PostProcessorSettings::ConditionWindowOption,
     "PostProcesser\\ConditionWindowOption"},
    {"LegendFormat", &PostProcessorSettings::LegendFormat, "View Window\\Sample Dialog\\Format"},
    {"ContourLegendPlace", &PostProcessorSettings::ConterSamplePos,
     "PostProcesser\\ConterSamplePos"},
    {"ColourLegendPlace", &PostProcessorSettings::ColorSamplePos, "PostProcesser\\ColorSamplePos"},
    {"OpenDialogFolder", &PostProcessorSettings::CurrentDirectory, "File Select\\CurrentDirectory"},
};

// The post-processor's key in a store of its own.
class PostKey : public testing::Test
{
protected:
    // The order of these members matters: scope refers to store, and since members are destroyed
    // in reverse order it ends while store still exists.
    MemorySettings store;
    SettingsBackendScope scope{store};
    const CRegProfile key{RegRoot::CurrentUser, PostProcessorKey};
};

// GoogleTest builds the fixture anew for each case, so no case sees what another one stored.
class PostTextSettings : public PostKey, public testing::WithParamInterface<TextCase>
{
};

TEST_P(PostTextSettings, ReadAndWriteTheirStoredValue)
{
    const PostProcessorSettings s;
    // Written after s was constructed, so the next check also needs value() to read the store when
    // called. No default in the table equals "stored", so a setting that looked under another name
    // would fail.
    ASSERT_EQ(key.WriteString(GetParam().storedAs, "stored"), 0);
    EXPECT_EQ((s.*GetParam().setting).value(), "stored");
    // The other direction: the setting writes, and the raw key must find the text under the same
    // name.
    ASSERT_EQ((s.*GetParam().setting).setValue("written"), 0);
    EXPECT_EQ(key.ReadString(GetParam().storedAs, ""), "written");
}

INSTANTIATE_TEST_SUITE_P(PostSettings, PostTextSettings, testing::ValuesIn(kTexts),
                         testing_support::CaseName{});

struct FlagCase
{
    const char *name;
    BoolSetting PostProcessorSettings::*setting;
    const char *storedAs;
};

// Each is stored as the opposite of its default, so only the right name reads it.
const FlagCase kFlags[] = {
    {"LinkedViews", &PostProcessorSettings::TrueUpZoomRate, "PostProcesser\\TrueUpZoomRate"},
    {"PromptBar", &PostProcessorSettings::StatusBar, "PostProcesser\\StatusBar"},
    {"ModelBarUnderItsOldSpelling", &PostProcessorSettings::StatusBar2,
     "PostProcesser\\StatuaBar2"},
    {"FirstWindowMaximised", &PostProcessorSettings::MDIMaximized, "PostProcesser\\MDIMaximized"},
    {"ToolTips", &PostProcessorSettings::ToolTips, "PostProcesser\\ToolTips"},
};

class PostFlagSettings : public PostKey, public testing::WithParamInterface<FlagCase>
{
};

TEST_P(PostFlagSettings, ReadTheirStoredValue)
{
    const PostProcessorSettings s;
    const BoolSetting &flag = s.*GetParam().setting;
    const char *name = GetParam().storedAs;
    // A flag is stored as a number. With a default of true this writes 0 and value() must turn
    // false; with a default of false it writes 1.
    ASSERT_EQ(key.WriteInt(name, flag.defaultValue() ? 0 : 1), 0);
    EXPECT_NE(flag.value(), flag.defaultValue());
    ASSERT_EQ(flag.setValue(flag.defaultValue()), 0);
    // The fallback -1 is neither 0 nor 1, so a missing value can't pass for a stored flag.
    EXPECT_EQ(key.ReadInt(name, -1), flag.defaultValue() ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(PostSettings, PostFlagSettings, testing::ValuesIn(kFlags),
                         testing_support::CaseName{});

TEST_F(PostKey, PenStylesAndPlacementsUnderTheirNames)
{
    const PostProcessorSettings s;
    // The two styles get different numbers, 2 and 3, so exchanged names would show up.
    ASSERT_EQ(key.WriteInt("PenStyles\\PreDisplaceMesh", 2), 0);
    ASSERT_EQ(key.WriteInt("PenStyles\\DisplacedMesh", 3), 0);
    EXPECT_EQ(s.PreDisplaceMesh.value(), 2);
    EXPECT_EQ(s.DisplacedMesh.value(), 3);
    WindowPlacement p;
    p.right = 640;
    p.bottom = 480;
    for (const char *name : {"WindowPlacement", "TotalViewWndPlace"})
        ASSERT_EQ(key.WriteWindowPlacement(name, p, true), 0);
    // Checks only that a placement can be read back under each setting's own name; the 640 by 480
    // size isn't compared.
    for (const BinarySetting *placement : {&s.WindowPlacement, &s.TotalViewWndPlace})
        EXPECT_TRUE(placement->profile().readWindowPlacement(placement->name()))
            << placement->name();
}

// The Open dialog's folder is the program's own: the current folder until one is kept, whatever
// the suite's ini file holds under the same names.
TEST_F(PostKey, OpenDialogFolderIsKeptUnderTheProgramsKey)
{
    MemoryIni ini;
    IniBackendScope iniScope(ini);
    ini.writeString(VorizuIni, "File Select", "CurrentDirectory", "/from/ini");
    // Nothing was written to the key's store, so the declared default "." must come back rather
    // than the folder in the ini file.
    EXPECT_EQ(PostProcessorSettings().CurrentDirectory.value(), ".");
}

TEST(PostSettings, IniValuesInTheSuitesIniFile)
{
    MemoryIni ini;
    IniBackendScope scope(ini);
    // Section and key are spelled out instead of taken from PostProfileSection, so a change to
    // that constant fails the test.
    ini.writeString(VorizuIni, "PostProcesser", "MDIMaximized", "TRUE");
    EXPECT_EQ(PostMdiMaximized.value(), "TRUE");
    for (std::size_t i = 0; i < PostRecentFiles.size(); ++i) {
        const std::string key = "File" + std::to_string(i + 1);
        // Index i belongs to key File(i + 1): i = 0 writes "/m/File1" under File1. Setting an ini
        // value reports success as true, whereas the settings of the key return 0.
        ASSERT_TRUE(PostRecentFiles[i].setValue("/m/" + key));
        EXPECT_EQ(ini.getString(VorizuIni, "PostProcesser", key, ""), "/m/" + key);
    }
}

} // namespace
} // namespace kx::post
