// A save that cannot write says why: the storage result's message stays the first line, then the
// cause the system gave and the path as people read it; the file on disk is left as it was.

#include "library/errors/file_reason.h"
#include "library/host/scripted_host.h"
#include "library/resources/library_string_ids.h"
#include "library/strings/library_strings.h"
#include "library/strings/string_table.h"
#include "model/file/example_models.h"
#include "model/file/save_procedure.h"
#include "model/file/testing/model_file_testing.h"
#include "model/resources/model_string_ids.h"
#include "platform/files/atomic_replace.h"
#include "platform/files/file_calls.h"
#include "platform/testing/case_names.h"
#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kx::model::file {
namespace {
using namespace testing;
using kx::testing_support::operator<<;

// The folder name ダム as an older Japanese system writes it (CP932), which is not UTF-8.
const std::string kCp932Dam = "\x83\x5f\x83\x80";

// What a case's arrange hands back to the test. The shown path is apart from the target because a
// name that is not UTF-8 is displayed in another form: the CP932 folder appears as ダム\(CP932).
struct Arrange
{
    std::string target; // where the save writes
    std::string shown;  // the path the message must name
    // A no-op by default, so the test calls it without asking whether the case holds anything.
    std::function<void()> undo = [] {};
};

struct FailureCase
{
    const char *name;
    std::function<Arrange(TempDir &)> arrange;
    libstr::Id storageText; // the storage result's text of the first line
    // Empty when the first line already gives the cause; the message then has two lines instead of
    // three.
    std::optional<libstr::Id> reason;
};

Arrange at(const std::string &target, const std::string &shown)
{
    return {target, shown};
}

// The arrange functions do not run when the table is built: the test calls its own case's with a
// fresh folder, so files, locks and faults exist just for the case that needs them.
const FailureCase kCases[] = {
    {"FolderGone", [](TempDir &d) { return at(d.file("gone/m.pmxl"), d.file("gone/m.pmxl")); },
     libstr::ErrnoNoSuchFile, libstr::ReasonFolderMissing},
    {"FolderGoneNamedInCp932",
     [](TempDir &d) { return at(d.file(kCp932Dam + "/m.pmxl"), d.file("ダム\\(CP932)/m.pmxl")); },
     libstr::ErrnoNoSuchFile, libstr::ReasonFolderMissing},
    {"FolderReplacedByAFile",
     [](TempDir &d) {
         // The temporary stream closes at the end of the statement, so the file is complete before
         // the save runs.
         std::ofstream(d.file("plain")) << "x";
         return at(d.file("plain/m.pmxl"), d.file("plain/m.pmxl"));
     },
     libstr::ErrnoNoSuchFile, libstr::ReasonNotAFolder},
    {"NameOverTheLimit",
     [](TempDir &d) {
         // 252 + 5 = 257 bytes, two over the 255 that common Linux file systems allow for one
         // name, while the folder itself exists.
         std::string name(252, 'n');
         name += ".pmxl"; // 257 bytes
         return at(d.file(name), d.file(name));
     },
     libstr::ErrnoNoSuchFile, libstr::ReasonNameTooLong},
    {"LockedByAnotherProgram",
     [](TempDir &d) {
         const std::string path = d.file("held.pmxl");
         std::ofstream(path) << "x";
         // The descriptor stays open when arrange returns, which keeps the lock through the save;
         // undo captures it by value and closes it.
         const int fd = platform::openLocked(path, O_RDONLY, true);
         Arrange a = at(path, path);
         a.undo = [fd] { platform::closeDescriptor(fd); };
         return a;
     },
     libstr::ErrnoAccessDenied, libstr::ReasonInUse},
    {"DiskFull",
     [](TempDir &d) {
         // The injected fault is not tied to the path, so the test has to take it off after the
         // save.
         platform::testing::injectReplaceFault(platform::testing::ReplaceFault::WriteError, 100);
         return at(d.file("full.pmxl"), d.file("full.pmxl"));
     },
     libstr::ErrnoNoSpace, std::nullopt}, // the first line says it already
    {"ReadOnlyFileSystem",
     [](TempDir &d) {
         platform::testing::injectCreateError(EROFS);
         return at(d.file("ro.pmxl"), d.file("ro.pmxl"));
     },
     libstr::WriteProtected, libstr::ReasonReadOnlyFileSystem},
    {"DeviceErrorAtTheSync",
     [](TempDir &d) {
         platform::testing::injectReplaceFault(platform::testing::ReplaceFault::SyncError);
         return at(d.file("sync.pmxl"), d.file("sync.pmxl"));
     },
     libstr::WriteFault, libstr::ReasonDeviceError},
};

class SaveFailure : public ::testing::TestWithParam<FailureCase>
{
};

// Starts with one empty line, so an empty text gives one empty entry, and a closing line break
// adds an empty last entry. The exact comparison therefore also catches stray lines.
std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == '\n')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

TEST_P(SaveFailure, SaysWhyAndWhere)
{
    TempDir dir;
    model::ModelData st;
    buildSquareModel(st, true);
    st.Doc.modified = 1;
    const Arrange a = GetParam().arrange(dir);
    ScriptedHost h;
    // Answers the failure box. No question comes before it: the new model has no source file, so
    // saveTo goes straight to writeSteps.
    h.boxAnswers.push_back(id::Ok);
    HostScope scope(h);
    SaveRequest request;
    request.view = exampleView();
    const SaveOutcome outcome = saveModelAs(st, a.target, request);
    // Undo and both resets come before the first assertion, since a fatal one would return and
    // leave the lock or the fault to the next case.
    a.undo();
    platform::testing::injectReplaceFault(platform::testing::ReplaceFault::None);
    platform::testing::injectCreateError(0);
    EXPECT_EQ(outcome, SaveOutcome::Failed);
    ASSERT_FALSE(h.shown.empty());
    std::vector<std::string> expected = {kx::text(modelstr::CannotWriteModel) +
                                         text(GetParam().storageText)};
    if (GetParam().reason)
        expected.push_back(text(*GetParam().reason));
    // The label's first character is its line break, which lines() has already split on, so the
    // expected line starts after it.
    expected.push_back(text(libstr::PathLabel).substr(1) + a.shown);
    EXPECT_EQ(lines(h.shown.back().text), expected);
    EXPECT_EQ(st.Doc.modified, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveFailure, ::testing::ValuesIn(kCases),
                         kx::testing_support::CaseName{});

// The writers the tools call refuse a folder, a FIFO or a device (also behind a link) by what it
// is, in the words an open uses, never as a permission the user lacks; the thing stays.
struct NotAFileCase
{
    const char *name;
    std::function<void(const std::string &)> make;
    bool (*stays)(const std::filesystem::path &);
};

const NotAFileCase kNotAFile[] = {
    {"Folder", [](const std::string &p) { std::filesystem::create_directory(p); },
     [](const std::filesystem::path &p) { return std::filesystem::is_directory(p); }},
    {"Fifo", [](const std::string &p) { ::mkfifo(p.c_str(), 0600); },
     [](const std::filesystem::path &p) { return std::filesystem::is_fifo(p); }},
    {"LinkToADevice", [](const std::string &p) { std::filesystem::create_symlink("/dev/null", p); },
     [](const std::filesystem::path &p) {
         // symlink_status looks at the link itself; status would follow it and report the device.
         return std::filesystem::is_symlink(std::filesystem::symlink_status(p));
     }},
};

class NotAFileTarget : public ::testing::TestWithParam<NotAFileCase>
{
};

TEST_P(NotAFileTarget, IsRefusedByWhatItIs)
{
    TempDir dir;
    const std::string target = dir.file("m.pmxl");
    GetParam().make(target);
    // Taken after make, because the message depends on what stands at the path; the check below
    // keeps two empty messages from passing as equal.
    const std::string expected = notAFileMessage(target);
    ASSERT_FALSE(expected.empty());
    model::ModelData st;
    buildSquareModel(st, true);
    WriteOptions options;
    options.view = exampleView();
    options.create = true;
    const WriteResult whole = writeModelFile(st, target, options);
    EXPECT_FALSE(whole.ok);
    EXPECT_EQ(whole.message, expected);
    SaveRequest request;
    request.view = exampleView();
    // writeSteps returns the refusal before it loads a source or calls the writing listener, so
    // the empty source plays no part.
    const WriteResult steps = writeSteps(st, "", target, true, request);
    EXPECT_FALSE(steps.ok);
    EXPECT_EQ(steps.message, expected);
    EXPECT_TRUE(GetParam().stays(target));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

INSTANTIATE_TEST_SUITE_P(Cases, NotAFileTarget, ::testing::ValuesIn(kNotAFile),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx::model::file
