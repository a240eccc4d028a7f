// Settings files that someone else put at the store's names: a FIFO, a folder, a device, a
// file larger than any the programs write or one that cannot be read (write-only, a link loop)
// is neither read, waited on nor written over, and is told once; a file of many values is read at
// the cost of its length, once while it is unchanged, not once per value.
#include "platform/ini/ini_profile.h"
#include "platform/settings/locked_update.h"
#include "platform/settings/registry_store.h"
#include "platform/settings/settings_file.h"
#include "platform/testing/case_names.h"
#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kx::platform {
namespace {

using testing_support::EnvScope;
using testing_support::operator<<;
using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;
namespace fs = std::filesystem;

constexpr const char *PreKey = "Software\\Calbrendo\\Plumera\\Fenlo\\PreProcessor";
constexpr const char *MruKey = "Software\\Calbrendo\\Plumera\\Fenlo\\PreProcessor\\MRU";

RegValue dword(uint32_t d)
{
    return RegValue{regtype::Dword,
                    {uint8_t(d), uint8_t(d >> 8), uint8_t(d >> 16), uint8_t(d >> 24)}};
}

// Opens a FIFO for writing whenever a reader waits in its open, so that a reader that should
// never have opened it is let go (and seen) instead of waiting for ever.
class FifoWatch
{
public:
    explicit FifoWatch(std::string path) : m_path(std::move(path))
    {
        std::error_code noFile;
        if (!fs::is_fifo(m_path, noFile))
            return;
        m_thread = std::thread([this] {
            while (!m_stop) {
                const int fd = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    m_opened = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    ~FifoWatch()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    bool opened() const { return m_opened; }

private:
    std::string m_path;
    std::atomic<bool> m_stop{false}, m_opened{false};
    std::thread m_thread;
};

// Permission bits hold for this thread while it lives, as for a user who is not root: the
// capabilities that let root read any file are taken out of its effective set.
class WithoutFileOverride
{
public:
    WithoutFileOverride()
    {
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_lowered = ::syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~WithoutFileOverride()
    {
        if (m_lowered)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    WithoutFileOverride(const WithoutFileOverride &) = delete;
    WithoutFileOverride &operator=(const WithoutFileOverride &) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_lowered = false;
};

struct Intruder
{
    const char *name;
    std::function<void(const fs::path &)> make;
    SettingsFileState told;
};

std::string tooLargeStore()
{
    std::string text = "kxreg 1\nkey \"\"\nvalue \"v\" dword 1\n";
    text.resize(SettingsFileLimit + 1, '#');
    return text;
}

const Intruder kIntruders[] = {
    {"Fifo", [](const fs::path &p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
     SettingsFileState::NotRegular},
    {"Folder", [](const fs::path &p) { fs::create_directory(p); }, SettingsFileState::NotRegular},
    {"LinkToDevice", [](const fs::path &p) { fs::create_symlink("/dev/null", p); },
     SettingsFileState::NotRegular},
    {"TooLarge", [](const fs::path &p) { writeBytes(p.string(), tooLargeStore()); },
     SettingsFileState::TooLarge},
    // Settings of ours that cannot be read now: every value they hold would be lost to a write.
    {"WriteOnly",
     [](const fs::path &p) {
         writeBytes(p.string(), "kxreg 1\nkey \"\"\nvalue \"kept\" dword 1\n[Solver]\nkept=1\n");
         fs::permissions(p, fs::perms::owner_write);
     },
     SettingsFileState::Unreadable},
    {"LinkLoop", [](const fs::path &p) { fs::create_symlink(p.filename(), p); },
     SettingsFileState::Unreadable},
};

class LeftAlone : public ::testing::TestWithParam<Intruder>
{
protected:
    void SetUp() override
    {
        previous = setSettingsFileReporter(
            [this](const SettingsFileNotice &n) { told.emplace_back(n.path, n.state); });
    }
    void TearDown() override { setSettingsFileReporter(previous); }

    // Makes the intruder at `path` and checks what it is afterwards against what it was.
    void expectUntouched(const fs::path &path, const std::function<void()> &use)
    {
        fs::create_directories(path.parent_path());
        GetParam().make(path);
        const auto before = fs::symlink_status(path).type();
        std::error_code noFile;
        const std::string bytes = fs::is_regular_file(path, noFile) ? readBytes(path.string()) : "";
        {
            FifoWatch watch(path.string());
            WithoutFileOverride asUser;
            use();
            EXPECT_FALSE(watch.opened()) << "the settings file was opened";
        }
        EXPECT_EQ(fs::symlink_status(path).type(), before);
        if (before == fs::file_type::regular) {
            EXPECT_TRUE(readBytes(path.string()) == bytes) << "the file was written over";
        }
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].first, path);
        EXPECT_EQ(told[0].second, GetParam().told);
    }

    TempDir dir;
    SettingsFileReporter previous;
    std::vector<std::pair<fs::path, SettingsFileState>> told;
};

TEST_P(LeftAlone, RegistryReadsDefaultsAndWritesNothing)
{
    RegistryStore store(dir.path() / "registry");
    expectUntouched(store.fileFor(RegRoot::CurrentUser, PreKey), [&] {
        RegValue got;
        EXPECT_EQ(store.queryValue(RegRoot::CurrentUser, PreKey, "v", got),
                  regstatus::FileNotFound);
        EXPECT_FALSE(store.keyExists(RegRoot::CurrentUser, PreKey));
        EXPECT_EQ(store.setValue(RegRoot::CurrentUser, PreKey, "v", dword(2)),
                  regstatus::AccessDenied);
        EXPECT_EQ(store.queryValue(RegRoot::CurrentUser, PreKey, "v", got),
                  regstatus::FileNotFound);
    });
}

TEST_P(LeftAlone, IniReadsDefaultsAndWritesNothing)
{
    EnvScope home("KX_CONFIG_HOME", dir.path().string());
    expectUntouched(dir.path() / "vorizu.ini", [&] {
        EXPECT_EQ(GetPrivateProfileInt("Solver", "v", 7, "vorizu.ini"), 7);
        EXPECT_FALSE(WritePrivateProfileString("Solver", "v", "2", "vorizu.ini"));
        EXPECT_EQ(GetPrivateProfileString("Solver", "v", "none", "vorizu.ini"), "none");
    });
}

INSTANTIATE_TEST_SUITE_P(Intruders, LeftAlone, ::testing::ValuesIn(kIntruders),
                         testing_support::CaseName{});

// A store whose file a test damages or links away, and the one update it makes of it.
struct Store
{
    const char *name;
    std::function<fs::path(const fs::path &dir)> file;
    // Sets the value "v" to `v`; whether the value read back is `v`.
    std::function<bool(const fs::path &dir, uint32_t v)> update;
    std::function<bool(const fs::path &dir, uint32_t v)> updated;
};

const Store kStores[] = {
    {"Registry",
     [](const fs::path &dir) {
         return RegistryStore(dir / "registry").fileFor(RegRoot::CurrentUser, PreKey);
     },
     [](const fs::path &dir, uint32_t v) {
         return RegistryStore(dir / "registry")
                    .setValue(RegRoot::CurrentUser, PreKey, "v", dword(v)) == regstatus::Success;
     },
     [](const fs::path &dir, uint32_t v) {
         RegValue got;
         return RegistryStore(dir / "registry")
                        .queryValue(RegRoot::CurrentUser, PreKey, "v", got) == regstatus::Success &&
                got == dword(v);
     }},
    {"Ini", [](const fs::path &dir) { return dir / "vorizu.ini"; },
     [](const fs::path &, uint32_t v) {
         return WritePrivateProfileString("Solver", "v", std::to_string(v).c_str(), "vorizu.ini");
     },
     [](const fs::path &, uint32_t v) {
         return GetPrivateProfileInt("Solver", "v", 0, "vorizu.ini") == int32_t(v);
     }},
};

class Told : public ::testing::TestWithParam<Store>
{
protected:
    void SetUp() override
    {
        previous = setSettingsFileReporter([this](const SettingsFileNotice &n) {
            told.push_back(n.path.string() + " " + std::to_string(int(n.state)) + " " +
                           n.aside.string());
        });
    }
    void TearDown() override { setSettingsFileReporter(previous); }
    std::string notice(const fs::path &path, SettingsFileState state, const fs::path &aside = {})
    {
        return path.string() + " " + std::to_string(int(state)) + " " + aside.string();
    }

    TempDir dir;
    EnvScope home{"KX_CONFIG_HOME", dir.path().string()};
    SettingsFileReporter previous;
    std::vector<std::string> told;
};

// Bytes that are no text in UTF-8 nor in CP932 (0xFD to 0xFF start no character of either),
// and no store file.
const std::string kDamage[] = {"\xFF\xFE[Solver]\nv=1\n",
                               std::string("kxreg\x80 1\n\xFD\0\xFFv", 13)};

TEST_P(Told, ADamagedFileIsSetAsideWholeAndEveryCopyIsKept)
{
    const fs::path file = GetParam().file(dir.path());
    fs::create_directories(file.parent_path());
    for (const std::string &damage : kDamage) {
        writeBytes(file.string(), damage);
        ASSERT_TRUE(GetParam().update(dir.path(), 2));
        EXPECT_TRUE(GetParam().updated(dir.path(), 2));
    }
    const fs::path first = file.string() + ".damaged", second = file.string() + ".damaged-2";
    EXPECT_EQ(readBytes(first.string()), kDamage[0]);
    EXPECT_EQ(readBytes(second.string()), kDamage[1]);
    EXPECT_EQ(told, (std::vector<std::string>{notice(file, SettingsFileState::SetAside, first),
                                              notice(file, SettingsFileState::SetAside, second)}));
}

// The user's own link to a settings file in a folder the user cannot write: the update is not
// written, through the link or over it, and that is said once.
TEST_P(Told, AnUpdateThatCannotBeWrittenIsSaidOnce)
{
    const fs::path file = GetParam().file(dir.path());
    const fs::path shut = dir.path() / "shut";
    fs::create_directories(shut);
    fs::create_directories(file.parent_path());
    ASSERT_TRUE(GetParam().update(dir.path(), 1)); // a file the store reads, moved under shut/
    fs::rename(file, shut / "settings");
    fs::create_symlink(shut / "settings", file);
    fs::permissions(shut, fs::perms::owner_read | fs::perms::owner_exec);
    const std::string before = readBytes((shut / "settings").string());
    {
        WithoutFileOverride asUser;
        EXPECT_FALSE(GetParam().update(dir.path(), 2));
        EXPECT_FALSE(GetParam().update(dir.path(), 3));
    }
    fs::permissions(shut, fs::perms::owner_all);
    EXPECT_EQ(readBytes((shut / "settings").string()), before);
    EXPECT_TRUE(fs::is_symlink(file));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], notice(file, SettingsFileState::NotWritten));
}

INSTANTIATE_TEST_SUITE_P(Stores, Told, ::testing::ValuesIn(kStores), testing_support::CaseName{});

// An ini copied over from the old system, in CP932, is read so and written back in UTF-8: it is
// no damage.
TEST(IniInTheLegacyEncoding, IsWrittenBackConvertedAndNotSetAside)
{
    TempDir dir;
    EnvScope home("KX_CONFIG_HOME", dir.path().string());
    std::vector<SettingsFileNotice> told;
    const SettingsFileReporter previous =
        setSettingsFileReporter([&](const SettingsFileNotice &n) { told.push_back(n); });
    writeBytes((dir.path() / "vorizu.ini").string(), "[Solver]\nname=\x93\xFA\x96\x7B\n");
    EXPECT_TRUE(WritePrivateProfileString("Solver", "v", "2", "vorizu.ini"));
    setSettingsFileReporter(previous);
    EXPECT_EQ(readBytes((dir.path() / "vorizu.ini").string()),
              "[Solver]\nname=\u65E5\u672C\nv=2\n");
    EXPECT_FALSE(fs::exists(dir.path() / "vorizu.ini.damaged"));
    EXPECT_TRUE(told.empty());
}

TEST(SettingsFileLimit, TheLargestFileTheProgramsWriteIsRead)
{
    TempDir dir;
    RegistryStore store(dir.path() / "registry");
    // The recent list's four paths at their longest, every byte escaped.
    const std::string path(4095, '\x01');
    RegValue longest{regtype::Sz, std::vector<uint8_t>(path.begin(), path.end())};
    longest.data.push_back(0);
    for (int i = 1; i <= 4; ++i)
        ASSERT_EQ(store.setValue(RegRoot::CurrentUser, MruKey, "File" + std::to_string(i), longest),
                  regstatus::Success);
    const auto size = fs::file_size(store.fileFor(RegRoot::CurrentUser, PreKey));
    EXPECT_GT(size, 60u * 1024);
    EXPECT_LT(size, LargestWrittenSettingsFile);
    RegValue got;
    EXPECT_EQ(store.queryValue(RegRoot::CurrentUser, MruKey, "File4", got), regstatus::Success);
    EXPECT_EQ(got, longest);
}

// Texts of the shapes a quadratic parse was slowest on: read whole. How long they take is
// measured against a plain read by settings_store_bench, not here.
struct Shape
{
    const char *name;
    std::function<std::string(int)> line; // the i-th line after the header
    int lines;
};

const Shape kShapes[] = {
    {"ManyValuesInOneKey",
     [](int i) { return "value \"File" + std::to_string(i) + "\" dword 1\n"; }, 200000},
    {"OneValueRepeated", [](int) { return std::string("value \"File1\" dword 1\n"); }, 200000},
    {"ManyKeys", [](int i) { return "key \"k" + std::to_string(i) + "\"\n"; }, 200000},
    {"DeepKeys",
     [](int i) {
         std::string key;
         for (char c = 'a'; c < 'p'; ++c)
             key += std::string(1, c) + "\\\\"; // an escaped '\' between components
         return "key \"" + key + std::to_string(i) + "\"\n";
     },
     50000},
};

class LargeText : public ::testing::TestWithParam<Shape>
{
};

TEST_P(LargeText, IsParsedWhole)
{
    const Shape &shape = GetParam();
    std::string text = "kxreg 1\nkey \"\"\n";
    for (int i = 0; i < shape.lines; ++i)
        text += shape.line(i);
    const RegDocument doc = RegDocument::parse(text);
    EXPECT_FALSE(doc.keys.empty());
}

INSTANTIATE_TEST_SUITE_P(Shapes, LargeText, ::testing::ValuesIn(kShapes),
                         testing_support::CaseName{});

TEST(SettingsFileReads, EveryValueOfAFullFileIsRead)
{
    TempDir dir;
    RegistryStore store(dir.path() / "registry");
    constexpr int Values = 5000;
    std::string text = "kxreg 1\nkey \"\"\nkey \"MRU\"\n";
    for (int i = 1; i <= Values; ++i)
        text += "value \"File" + std::to_string(i) + "\" sz \"/home/user/models/model" +
                std::to_string(i) + ".pmxl\"\n";
    const fs::path file = store.fileFor(RegRoot::CurrentUser, PreKey);
    fs::create_directories(file.parent_path());
    writeBytes(file.string(), text);

    for (int i = 1; i <= Values; ++i) {
        RegValue got;
        ASSERT_EQ(store.queryValue(RegRoot::CurrentUser, MruKey, "file" + std::to_string(i), got),
                  regstatus::Success);
    }
}

TEST(SettingsFileReads, AChangedFileIsReadAgain)
{
    TempDir dir;
    RegistryStore store(dir.path() / "registry");
    ASSERT_EQ(store.setValue(RegRoot::CurrentUser, PreKey, "v", dword(1)), regstatus::Success);
    RegValue got;
    ASSERT_EQ(store.queryValue(RegRoot::CurrentUser, PreKey, "v", got), regstatus::Success);
    // Rewritten in place by another tool; then written by another store object, then by this one.
    const fs::path file = store.fileFor(RegRoot::CurrentUser, PreKey);
    writeBytes(file.string(), "kxreg 1\nkey \"\"\nvalue \"v\" dword 22\n");
    ASSERT_EQ(store.queryValue(RegRoot::CurrentUser, PreKey, "v", got), regstatus::Success);
    EXPECT_EQ(got, dword(22));
    RegistryStore other(dir.path() / "registry");
    ASSERT_EQ(other.setValue(RegRoot::CurrentUser, PreKey, "v", dword(3)), regstatus::Success);
    ASSERT_EQ(store.queryValue(RegRoot::CurrentUser, PreKey, "v", got), regstatus::Success);
    EXPECT_EQ(got, dword(3));
    for (uint32_t v = 4; v < 8; ++v)
        ASSERT_EQ(store.setValue(RegRoot::CurrentUser, PreKey, "v", dword(v)), regstatus::Success);
    ASSERT_EQ(store.queryValue(RegRoot::CurrentUser, PreKey, "v", got), regstatus::Success);
    EXPECT_EQ(got, dword(7));
}

// Another program rewrites the file within one step of the clock, in place and at the same size:
// its identity stays as it was when read. A write through a shared mapping whose page is
// already dirty is such a write for certain: it changes the bytes and no time at all.
TEST(SettingsFileReads, ASameSizeRewriteWithinTheClocksStepIsReadAgain)
{
    TempDir dir;
    RegistryStore store(dir.path() / "registry");
    ASSERT_EQ(store.setValue(RegRoot::CurrentUser, PreKey, "v", dword(1)), regstatus::Success);
    const fs::path file = store.fileFor(RegRoot::CurrentUser, PreKey);
    const std::string before = readBytes(file.string());
    std::string after = before;
    const auto at = after.find("dword 1");
    ASSERT_NE(at, std::string::npos);
    after[at + 6] = '2';

    const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    void *mapped = ::mmap(nullptr, before.size(), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    auto *bytes = static_cast<char *>(mapped);
    bytes[0] = before[0]; // the one write that takes the page, and the times, now
    struct stat was
    {
    };
    ASSERT_EQ(::fstat(fd, &was), 0);

    RegValue got;
    ASSERT_EQ(store.queryValue(RegRoot::CurrentUser, PreKey, "v", got), regstatus::Success);
    EXPECT_EQ(got, dword(1));
    std::copy(after.begin(), after.end(), bytes);
    struct stat is
    {
    };
    ASSERT_EQ(::fstat(fd, &is), 0);
    ::munmap(mapped, before.size());
    ::close(fd);
    ASSERT_EQ(readBytes(file.string()), after);
    const auto sameTime = [](const timespec &a, const timespec &b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    ASSERT_TRUE(is.st_ino == was.st_ino && is.st_size == was.st_size &&
                sameTime(is.st_mtim, was.st_mtim) && sameTime(is.st_ctim, was.st_ctim))
        << "the rewrite changed the file's identity: nothing to show";

    ASSERT_EQ(store.queryValue(RegRoot::CurrentUser, PreKey, "v", got), regstatus::Success);
    EXPECT_EQ(got, dword(2));
}

TEST(SettingsFileReads, KeysDeeperThanReadersTakeAreNeitherReadNorWritten)
{
    TempDir dir;
    RegistryStore store(dir.path() / "registry");
    std::string deep = PreKey, written = "k";
    for (int i = 0; i < 17; ++i)
        deep += "\\k";
    for (int i = 1; i < 17; ++i)
        written += "\\\\k"; // as the file escapes it
    EXPECT_EQ(store.setValue(RegRoot::CurrentUser, deep, "v", dword(1)),
              regstatus::InvalidParameter);
    const std::string text =
        "kxreg 1\nkey \"\"\nvalue \"v\" dword 1\nkey \"" + written + "\"\nvalue \"v\" dword 2\n";
    // One level less is a key like any other.
    const std::string shallower = "kxreg 1\nkey \"" + written.substr(3) + "\"\n";
    EXPECT_EQ(RegDocument::parse(shallower).keys.size(), 17u);
    const RegDocument doc = RegDocument::parse(text);
    ASSERT_EQ(doc.keys.size(), 1u);
    EXPECT_EQ(doc.keys[0].values.at(0).second, dword(1)); // not misfiled over the program key's
}

} // namespace
} // namespace kx::platform
