// The registry store keeps every typed value exactly, finds names in any letter case, and
// loses no value when several processes write at once.
#include "platform/settings/registry_store.h"

#include "platform/settings/config_home.h"
#include "platform/settings/locked_update.h"
#include "platform/testing/case_names.h"
#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace kx::platform {
namespace {

using testing_support::EnvScope;
using testing_support::operator<<;
using testing_support::TempDir;

// Exactly five components, the depth of a program key, so values set here fall under the key "" of
// its file, and what preSubKey appends becomes the path within that file.
constexpr const char *PreKey = "Software\\Calbrendo\\Plumera\\Fenlo\\PreProcessor";

// A key below PreKey. Not `+` on a temporary: GCC 12 takes the literal's copy for an overflow
// (its bug 105329).
std::string preSubKey(const char *sub)
{
    return std::string(PreKey).append(sub);
}

// Adds the one closing NUL, the shape that isPlainText asks for, so UTF-8 text without a NUL
// inside is written in the sz form.
RegValue sz(std::string_view text)
{
    RegValue v{regtype::Sz, {}};
    v.data.assign(text.begin(), text.end());
    v.data.push_back(0);
    return v;
}

// Lowest byte first, as the store keeps it: dword(50) holds 32 00 00 00 in hex.
RegValue dword(uint32_t d)
{
    return RegValue{regtype::Dword,
                    {uint8_t(d), uint8_t(d >> 8), uint8_t(d >> 16), uint8_t(d >> 24)}};
}

struct TypedCase
{
    const char *label;
    RegValue value;
};

// Covers each written form: sz, dword, and hex for whatever the other two could not bring back
// exactly, such as a Dword of three bytes or a text without its NUL.
std::vector<TypedCase> typedCases()
{
    // All 256 byte values, so that both hex digits take every value on the way out and back.
    std::vector<uint8_t> allBytes;
    for (int b = 0; b < 256; ++b)
        allBytes.push_back(static_cast<uint8_t>(b));
    RegValue noNul{regtype::Sz, {'a', 'b'}};
    // Ends in NUL but has another one inside, so it must go through the hex form to keep all four
    // bytes.
    RegValue innerNul{regtype::Sz, {'a', 0, 'b', 0}};
    RegValue badUtf8{regtype::Sz, {0x82, 0xA0, 0}}; // CP932 bytes stored as they came
    return {
        {"empty text", sz("")},
        {"japanese text", sz("一時フォルダ（作業用）")},
        {"text with escapes", sz("C:\\tmp \"q\"\n\r\t\x01 end\\")},
        {"text that looks like syntax", sz("value \"x\" dword 3")},
        {"dword zero", dword(0)},
        {"dword max", dword(0xFFFFFFFFu)},
        {"dword of 3 bytes", RegValue{regtype::Dword, {1, 2, 3}}},
        {"binary empty", RegValue{regtype::Binary, {}}},
        {"binary all bytes", RegValue{regtype::Binary, allBytes}},
        {"text without NUL", noNul},
        {"text with inner NUL", innerNul},
        {"text not UTF-8", badUtf8},
        {"unknown type", RegValue{77, {9, 8}}},
    };
}

class RegistryStoreTest : public ::testing::Test
{
protected:
    // Declared before `store`, whose initializer uses its path: members are built in the order of
    // their declaration.
    TempDir dir;
    RegistryStore store{dir.path() / "registry"};
};

TEST_F(RegistryStoreTest, TypedValuesRoundTripThroughTheFile)
{
    auto cases = typedCases();
    // Every case goes into the same key under its own name, v0 upwards, so later writes also have
    // to carry the earlier values over unchanged.
    for (std::size_t i = 0; i < cases.size(); ++i)
        ASSERT_EQ(
            store.setValue(RegRoot::CurrentUser, PreKey, "v" + std::to_string(i), cases[i].value),
            regstatus::Success);
    // A second store object reads only what the file holds.
    RegistryStore again(dir.path() / "registry");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        RegValue got;
        // Each write dropped the kept document, so the first query here has to parse the file.
        ASSERT_EQ(again.queryValue(RegRoot::CurrentUser, PreKey, "v" + std::to_string(i), got),
                  regstatus::Success)
            << cases[i].label;
        // Compares type and bytes, so a value that came back through the wrong form would show up.
        EXPECT_EQ(got, cases[i].value) << cases[i].label;
    }
}

TEST_F(RegistryStoreTest, KeyAndValueNamesIgnoreLetterCase)
{
    ASSERT_EQ(store.setValue(RegRoot::CurrentUser, preSubKey("\\Print"), "Preview Mag", dword(50)),
              regstatus::Success);
    RegValue got;
    // Differs from the written path in letter case and in a trailing '\', which splitKeyPath drops
    // as an empty component.
    EXPECT_EQ(store.queryValue(RegRoot::CurrentUser,
                               "software\\CALBRENDO\\plumera\\fenlo\\preprocessor\\PRINT\\",
                               "preview MAG", got),
              regstatus::Success);
    EXPECT_EQ(got, dword(50));

    // Writing under another spelling replaces the value instead of adding a second one.
    store.setValue(RegRoot::CurrentUser, preSubKey("\\print"), "PREVIEW MAG", dword(75));
    auto text = readWholeFile(store.fileFor(RegRoot::CurrentUser, PreKey));
    ASSERT_TRUE(text);
    // Looks at the file's own text: a query would find one value even if the file held two
    // spellings of it.
    EXPECT_EQ(RegDocument::parse(*text).findKey("Print")->values.size(), 1u);
    store.queryValue(RegRoot::CurrentUser, preSubKey("\\Print"), "Preview Mag", got);
    EXPECT_EQ(got, dword(75));
}

TEST_F(RegistryStoreTest, MissingValuesKeysAndRootsAreNotFound)
{
    // The four queries fail at different steps: no file yet, a file without the value, a file
    // without the sub-key, and a root whose folder has no such file.
    RegValue got;
    EXPECT_EQ(store.queryValue(RegRoot::CurrentUser, PreKey, "x", got), regstatus::FileNotFound);
    store.setValue(RegRoot::CurrentUser, PreKey, "x", dword(1));
    EXPECT_EQ(store.queryValue(RegRoot::CurrentUser, PreKey, "y", got), regstatus::FileNotFound);
    EXPECT_EQ(store.queryValue(RegRoot::CurrentUser, preSubKey("\\Sub"), "x", got),
              regstatus::FileNotFound);
    EXPECT_EQ(store.queryValue(RegRoot::ClassesRoot, PreKey, "x", got), regstatus::FileNotFound);
}

TEST_F(RegistryStoreTest, CreateKeyMakesTheKeyAndTheKeysAboveIt)
{
    std::string deep = preSubKey("\\Print\\Fonts");
    // Nothing has been written yet, so there is no file and storeFileNow gives null.
    EXPECT_FALSE(store.keyExists(RegRoot::CurrentUser, deep));
    // The edit that createKey passes returns false; the write happens only because the key did not
    // exist before.
    EXPECT_EQ(store.createKey(RegRoot::CurrentUser, deep), regstatus::Success);
    EXPECT_TRUE(store.keyExists(RegRoot::CurrentUser, deep));
    // Only the deepest key was asked for. "Print" and the program key come from ensureKey, which
    // makes every prefix on its way down.
    EXPECT_TRUE(store.keyExists(RegRoot::CurrentUser, preSubKey("\\PRINT")));
    EXPECT_TRUE(store.keyExists(RegRoot::CurrentUser, PreKey));
}

TEST_F(RegistryStoreTest, ProgramKeysLiveInTheirOwnFiles)
{
    std::string rel;
    auto pre = store.fileFor(RegRoot::CurrentUser, preSubKey("\\MRU"), &rel);
    EXPECT_EQ(rel, "MRU");
    // The sub-key and its program key share one file, and the spelling makes no difference because
    // components are folded first.
    EXPECT_EQ(pre, store.fileFor(RegRoot::CurrentUser,
                                 "SOFTWARE\\calbrendo\\Plumera\\Fenlo\\PreProcessor"));
    EXPECT_NE(pre,
              store.fileFor(RegRoot::CurrentUser, "Software\\Calbrendo\\Plumera\\Fenlo\\Limits"));
    // Names that are no safe file names stay inside the store's folder.
    auto odd = store.fileFor(RegRoot::CurrentUser, "..\\.\\a/b\\%");
    // rfind with position 0 tests for a prefix. The path is normalized first, so a ".." that had
    // come through unescaped would be resolved and could leave the folder.
    EXPECT_EQ(odd.lexically_normal().string().rfind(store.folder().string(), 0), 0u);
    // Four components, fewer than ProgramKeyDepth, so the last one names the file: '%' is byte
    // 0x25 and becomes "%25".
    EXPECT_EQ(odd.filename(), "%25.kxreg");
}

TEST_F(RegistryStoreTest, DamagedLinesReadAsMissingValues)
{
    store.setValue(RegRoot::CurrentUser, PreKey, "good", dword(7));
    auto file = store.fileFor(RegRoot::CurrentUser, PreKey);
    auto text = *readWholeFile(file);
    // Each bad line fails at a different point: the sign in readUnsigned, the missing closing
    // quote in readQuoted, three hex digits where pairs are needed, and a first word that is
    // neither key nor value.
    text += "value \"broken\" dword -5\nvalue \"half\" sz \"no end\nvalue \"odd\" hex 3 abc\n"
            "garbage line\nvalue \"after\" dword 9\n";
    // Writes the text past the store, which would not produce such lines itself. The store has not
    // read the file since its own last write, so it holds no earlier document of it.
    ASSERT_TRUE(lockedUpdate(file, dir.path() / "lock", [&](auto &, std::string &c) {
        c = text;
        return true;
    }));
    RegValue got;
    for (const char *name : {"broken", "half", "odd"})
        EXPECT_EQ(store.queryValue(RegRoot::CurrentUser, PreKey, name, got),
                  regstatus::FileNotFound)
            << name;
    // Stands after all the damaged lines: a bad value line is skipped without ending the current
    // key, so this one still belongs to PreKey.
    EXPECT_EQ(store.queryValue(RegRoot::CurrentUser, PreKey, "after", got), regstatus::Success);
    EXPECT_EQ(got, dword(9));
}

TEST_F(RegistryStoreTest, FileOfAnotherKindIsNotMisreadNorLost)
{
    // Well formed but for the version in its header, so only the header test can keep the value
    // "a" from being read.
    const std::string foreign = "kxreg 2\nkey \"\"\nvalue \"a\" dword 1\n";
    bool readable = true;
    // `readable` starts out true, so the false below must come from parse.
    EXPECT_TRUE(RegDocument::parse(foreign, &readable).keys.empty());
    EXPECT_FALSE(readable);
    RegDocument::parse("# only a comment\n\n", &readable);
    EXPECT_TRUE(readable); // an empty store, nothing to keep aside

    auto file = store.fileFor(RegRoot::CurrentUser, PreKey);
    ASSERT_TRUE(lockedUpdate(file, dir.path() / "lock", [&](auto &, std::string &c) {
        c = foreign;
        return true;
    }));
    RegValue got;
    // The foreign file reads as having no keys, not as an error.
    EXPECT_EQ(store.queryValue(RegRoot::CurrentUser, PreKey, "a", got), regstatus::FileNotFound);
    ASSERT_EQ(store.setValue(RegRoot::CurrentUser, PreKey, "b", dword(2)), regstatus::Success);
    EXPECT_EQ(store.queryValue(RegRoot::CurrentUser, PreKey, "b", got), regstatus::Success);
    auto aside = file;
    aside += ".damaged";
    // The old text has to be there byte for byte. The name is the full file name with ".damaged"
    // added, since += on a path puts in no separator.
    EXPECT_EQ(readWholeFile(aside), foreign);
}

// A store file torn or edited by hand past its header: the lines the store cannot read would be
// lost by the next write, so the write sets the whole file aside first; the values it reads are
// carried over into the new file.
struct TornFile
{
    const char *name;
    std::string lines; // after the header and a readable key and value
};

class RegistryStoreTorn : public RegistryStoreTest, public ::testing::WithParamInterface<TornFile>
{
};

TEST_P(RegistryStoreTorn, IsSetAsideWholeBeforeAWrite)
{
    store.setValue(RegRoot::CurrentUser, PreKey, "good", dword(7));
    auto file = store.fileFor(RegRoot::CurrentUser, PreKey);
    // Starts from a file the store wrote, so the header, the key and "good" are readable and only
    // the added lines can make it damaged.
    const std::string torn = *readWholeFile(file) + GetParam().lines;
    ASSERT_TRUE(lockedUpdate(file, dir.path() / "lock", [&](auto &, std::string &c) {
        c = torn;
        return true;
    }));
    ASSERT_EQ(store.setValue(RegRoot::CurrentUser, PreKey, "b", dword(2)), regstatus::Success);
    RegValue got;
    EXPECT_EQ(store.queryValue(RegRoot::CurrentUser, PreKey, "b", got), regstatus::Success);
    ASSERT_EQ(store.queryValue(RegRoot::CurrentUser, PreKey, "good", got), regstatus::Success);
    EXPECT_EQ(got, dword(7));
    // Nothing unreadable is carried over, nor a value under an unreadable key.
    EXPECT_EQ(store.queryValue(RegRoot::CurrentUser, PreKey, "c", got), regstatus::FileNotFound);
    const std::string written = *readWholeFile(file);
    // Parsing and serializing again gives the same bytes only if every line of the new file was
    // read; a leftover of the torn lines would vanish and make the two differ.
    EXPECT_EQ(written, RegDocument::parse(written).serialize());
    auto aside = file;
    aside += ".damaged";
    EXPECT_EQ(readWholeFile(aside), torn);
}

// The cases take different ways out of readStoreLines: an unknown first word, a refused value, a
// missing quote, and a key line with extra text, which also leaves the readable value "c" below it
// without a key.
INSTANTIATE_TEST_SUITE_P(
    Lines, RegistryStoreTorn,
    ::testing::Values(TornFile{"Garbage", "\xFF\xFE\x01 garbage\n"},
                      TornFile{"ValueOfNoNumber", "value \"broken\" dword -5\n"},
                      TornFile{"UnendedText", "value \"half\" sz \"no end\n"},
                      TornFile{"UnreadableKey", "key \"a\" more\nvalue \"c\" dword 1\n"},
                      TornFile{"UnknownWord", "values \"c\" dword 1\n"}),
    testing_support::CaseName{});

TEST(RegistryStoreLocation, FollowsTheConfigHomeVariables)
{
    TempDir dir;
    // Stays set for the whole test, so the first check shows KX_CONFIG_HOME taking precedence
    // while both are set.
    EnvScope xdg("XDG_CONFIG_HOME", (dir.path() / "xdg").string());
    {
        EnvScope kx("KX_CONFIG_HOME", (dir.path() / "kx").string());
        EXPECT_EQ(RegistryStore::forUser().folder(), dir.path() / "kx" / "kx2d" / "registry");
    }
    EnvScope kx("KX_CONFIG_HOME", "");
    EXPECT_EQ(RegistryStore::forUser().folder(), dir.path() / "xdg" / "kx2d" / "registry");
}

// Two processes set different values of the same key 200 times each, at the same time.
TEST_F(RegistryStoreTest, ConcurrentWritersLoseNoValue)
{
    // Names a0 to a199 and b0 to b199 do not overlap, so any missing one means that a writer
    // replaced the file from a text it had read before the other's write.
    constexpr int PerProcess = 200;
    auto writer = [&](const char *prefix) {
        // Each process builds its own store on the same folder; the only things they share are the
        // files and the lock file in it.
        RegistryStore own(dir.path() / "registry");
        for (int i = 0; i < PerProcess; ++i)
            if (own.setValue(RegRoot::CurrentUser, PreKey, prefix + std::to_string(i),
                             dword(static_cast<uint32_t>(i))) != regstatus::Success)
                _exit(1);
        // _exit ends the child at once: it must not return into the test body, nor run the
        // fixture's destructors or the exit handlers it inherited from the parent.
        _exit(0);
    };
    pid_t a = fork();
    if (a == 0)
        writer("a");
    pid_t b = fork();
    if (b == 0)
        writer("b");
    int sa = 0, sb = 0;
    // Both children must have ended before the file is counted. Their exit status is the only way
    // a failed setValue reaches the parent, as a failure recorded in a child would stay there.
    waitpid(a, &sa, 0);
    waitpid(b, &sb, 0);
    ASSERT_TRUE(WIFEXITED(sa) && WEXITSTATUS(sa) == 0);
    ASSERT_TRUE(WIFEXITED(sb) && WEXITSTATUS(sb) == 0);

    auto text = readWholeFile(store.fileFor(RegRoot::CurrentUser, PreKey));
    ASSERT_TRUE(text);
    // The values lie under the program key, whose path within the file is "". 2 * 200 = 400 rules
    // out lost names as well as doubled ones.
    EXPECT_EQ(RegDocument::parse(*text).findKey("")->values.size(), 2u * PerProcess);
    for (const char *prefix : {"a", "b"})
        for (int i = 0; i < PerProcess; ++i) {
            RegValue got;
            ASSERT_EQ(
                store.queryValue(RegRoot::CurrentUser, PreKey, prefix + std::to_string(i), got),
                regstatus::Success);
            // The count alone would not notice a name holding another's number, so each value is
            // compared too.
            EXPECT_EQ(got, dword(static_cast<uint32_t>(i)));
        }
}

} // namespace
} // namespace kx::platform
