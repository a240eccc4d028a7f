/*
 * Exercises the material library against real files in temporary folders, then the editor, its
 * table and the brush lookups. The library cases write or plant bytes and check both what a call
 * returned and what lies on disk afterwards. Most editor cases start from the model built by
 * twoMaterials, change the editor and look at the model after apply. Where a case asks which
 * changes apply recorded, it first drains the pending ones, so that those from building the model
 * do not count.
 */
#include "pre/model_editors/material_library.h"

#include "library/grid/grid_clipboard.h"
#include "library/grid/grid_ex_core.h"
#include "library/settings/pre_processor_settings.h"
#include "library/settings/settings_backend.h"
#include "model/material_table.h"
#include "platform/files/atomic_replace.h"
#include "platform/testing/case_names.h"
#include "platform/testing/temp_dir.h"
#include "pre/core/testing/pre_strings.h"
#include "pre/model_editors/material_editor.h"
#include "pre/model_editors/testing/planted_file.h"
#include "pre/resources/pre_string_ids.h"
#include "solver/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kx::pre {
namespace {

using kx::testing_support::operator<<;
using solver::testing::TempDir;

// One name and the verdict expected for it. The text is a std::string so that names built by
// length, such as 96 and 97 times 'x', fit beside the literals.
struct NameCase
{
    const char *name;
    std::string text;
    NameProblem problem;
};
// Prints the label alone, so the raw bytes of a name, such as control characters or broken UTF-8,
// stay out of the test output.
std::ostream &operator<<(std::ostream &o, const NameCase &c)
{
    return o << c.name;
}

// The rows also fix the order of the checks. ".." has no separator and so reaches the dot check,
// while "../../etc/x" is stopped earlier by its slash. The last row holds two bytes of a
// three-byte sequence.
const NameCase kNames[] = {
    {"plain", "砂質土", NameProblem::None},
    {"with a blank", "粘土 2", NameProblem::None},
    {"inner dot", "a.b", NameProblem::None},
    {"empty", "", NameProblem::Empty},
    {"parent folder", "..", NameProblem::LeadingDot},
    {"traversal", "../../etc/x", NameProblem::Separator},
    {"windows traversal", "..\\..\\x", NameProblem::Separator},
    {"slash", "a/b", NameProblem::Separator},
    {"backslash", "a\\b", NameProblem::Separator},
    {"control character", std::string("a\x01z"), NameProblem::Control},
    {"newline", "a\nb", NameProblem::Control},
    {"delete character", "a\x7f", NameProblem::Control},
    {"hidden file", ".quivat", NameProblem::LeadingDot},
    {"duplicate", "岩", NameProblem::Duplicate},
    {"longest", std::string(kMaxMaterialNameBytes, 'x'), NameProblem::None},
    {"overlong", std::string(kMaxMaterialNameBytes + 1, 'x'), NameProblem::TooLong},
    {"broken utf8", "\xe7\xa0", NameProblem::BadEncoding},
};

class MaterialNameCheck : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(MaterialNameCheck, IsCheckedBeforeItNamesAFile)
{
    const NameCase &c = GetParam();
    EXPECT_EQ(checkMaterialName(c.text, {"岩"}), c.problem);
    TempDir dir;
    // The library sits one level below the temporary folder, so a file that landed in the parent
    // would turn up in the walk below.
    const MaterialLibrary lib(dir.path() / "material");
    // The remaining values are zero, and those in slots with a letter are written as zeros.
    const float values[model::kMaterialValues] = {1, 0.3f};
    const bool written = lib.write(c.text, 0, values);
    // A duplicate is a problem only against the list given to checkMaterialName. The library
    // passes an empty list, so writing that name succeeds.
    if (c.problem == NameProblem::None || c.problem == NameProblem::Duplicate) {
        EXPECT_TRUE(written);
        EXPECT_EQ(lib.fileOf(c.text).parent_path(), lib.folder());
    } else {
        EXPECT_FALSE(written);
        EXPECT_TRUE(lib.fileOf(c.text).empty());
    }
    // Nothing ever lands beside or above the material folder.
    for (const auto &e : std::filesystem::recursive_directory_iterator(dir.path()))
        if (e.is_regular_file()) {
            EXPECT_EQ(e.path().parent_path(), lib.folder()) << e.path();
        }
}

INSTANTIATE_TEST_SUITE_P(Cases, MaterialNameCheck, ::testing::ValuesIn(kNames),
                         kx::testing_support::CaseName{});

TEST(MaterialLibrary, KeepsTheLettersOfEveryModelItWasWrittenUnder)
{
    TempDir dir;
    const MaterialLibrary lib(dir.path());
    // The values go by slot: e=2000, n=0.3, h=1, r=18, s=7.
    float elastic[model::kMaterialValues] = {2000, 0.3f, 1, 18, 7};
    ASSERT_TRUE(lib.write("砂", 0, elastic)); // "enhrs"
    float dc[model::kMaterialValues] = {500, 0.35f, 1, 19, 10, 30};
    // Slots 6 to 9 of this row are '.', so R, K, m and p sit at indices 10 to 13.
    dc[10] = 0.8f;
    dc[11] = 600;
    dc[12] = 0.5f;
    dc[13] = 10;
    ASSERT_TRUE(lib.write("砂", 6, dc)); // "unhrcf....RKmp"
    const MaterialRecords r = MaterialLibrary::read(lib.fileOf("砂"));
    // The first write gives five letters and the second ten; n, h and r are shared, which leaves
    // twelve.
    EXPECT_EQ(r.size(), 12u); // e n h r s u c f R K m p
    EXPECT_FLOAT_EQ(r.at('e'), 2000);
    EXPECT_FLOAT_EQ(r.at('s'), 7);
    EXPECT_FLOAT_EQ(r.at('u'), 500);
    EXPECT_FLOAT_EQ(r.at('n'), 0.35f); // the later write wins for a shared letter
    EXPECT_FLOAT_EQ(r.at('R'), 0.8f);
    // Shared letters are replaced in place. Appending the second write would give 15 records and
    // 75 bytes instead of 60.
    EXPECT_EQ(std::filesystem::file_size(lib.fileOf("砂")), 12u * 5u);
    EXPECT_EQ(lib.names(), std::vector<std::string>{"砂"});
}

TEST(MaterialLibrary, AStoppedWriteLeavesTheOldFileReadable)
{
    TempDir dir;
    const MaterialLibrary lib(dir.path());
    float old[model::kMaterialValues] = {2000, 0.3f, 1, 18, 7};
    ASSERT_TRUE(lib.write("粘土", 0, old));
    for (auto fault :
         {platform::testing::ReplaceFault::WriteError, platform::testing::ReplaceFault::SyncError,
          platform::testing::ReplaceFault::RenameError}) {
        // Armed again on each turn, just before the write it is meant to hit.
        platform::testing::injectReplaceFault(fault, 7);
        float changed[model::kMaterialValues] = {9999, 0.1f, 1, 1, 1};
        EXPECT_FALSE(lib.write("粘土", 0, changed));
        // Each turn checks the values of the first write, so the file must come through all three
        // failures, not just one.
        const MaterialRecords r = MaterialLibrary::read(lib.fileOf("粘土"));
        EXPECT_FLOAT_EQ(r.at('e'), 2000);
        EXPECT_FLOAT_EQ(r.at('n'), 0.3f);
        std::size_t files = 0;
        // Counts every entry, not only names(), because a leftover temporary need not carry the
        // material extension.
        for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator(dir.path()))
            ++files;
        EXPECT_EQ(files, 1u) << "a temporary was left behind";
    }
}

TEST(MaterialLibrary, LivesInTheUsersDataFolderOrTheFolderTheSettingsName)
{
    MemorySettings settings;
    // The settings object is declared before the scope that installs it, so it is destroyed after
    // it. Both must exist before PreProcessorSettings is used.
    SettingsBackendScope scope{settings};
    TempDir dir;
    testing_support::EnvScope data("KX_DATA_HOME", dir.path().string());
    EXPECT_EQ(MaterialLibrary::defaultFolder(), dir.path() / "kx2d" / "material");
    // A relative folder is ignored rather than resolved against the working directory, so the
    // answer stays the one in the data home.
    PreProcessorSettings().MaterialDir.setValue("relative/folder");
    EXPECT_EQ(MaterialLibrary::defaultFolder(), dir.path() / "kx2d" / "material");
    // Neither "shared" nor "lib" exists: the ".." is resolved in the text alone.
    PreProcessorSettings().MaterialDir.setValue((dir.path() / "shared" / ".." / "lib").string());
    EXPECT_EQ(MaterialLibrary::defaultFolder(), dir.path() / "lib");
}

TEST(MaterialLibrary, ReadingStopsAtTheEndMarkAndAShortRecord)
{
    TempDir dir;
    const auto file = dir.path() / "x.quivat";
    // The length is given because the bytes contain zeros: five for e=1.0, one end mark and five
    // for n. The temporary stream closes at the end of the statement, so the bytes are on disk
    // before the read.
    std::ofstream(file, std::ios::binary)
        .write("e\x00\x00\x80\x3f"
               "\xff"
               "n\x00\x00\x00\x00",
               11);
    MaterialRecords r = MaterialLibrary::read(file);
    // The 0xFF at index 5 ends the file, so the complete n record after it is not taken.
    EXPECT_EQ(r.size(), 1u);
    EXPECT_FLOAT_EQ(r.at('e'), 1.0f);
    // Five bytes of e and two of n: the second record is short and is dropped, without spoiling
    // the first.
    std::ofstream(file, std::ios::binary | std::ios::trunc).write("e\x00\x00\x80\x3fn\x00", 7);
    EXPECT_EQ(MaterialLibrary::read(file).size(), 1u);
    // A missing file gives an empty map, not an exception.
    EXPECT_TRUE(MaterialLibrary::read(dir.path() / "missing.quivat").empty());
}

// ---- what the library opens ----

using testing::Planted;

using P = MaterialFileProblem;

// Reading and writing have separate answers because a write checks where the path leads before it
// opens anything.
struct HostileCase
{
    const char *name;
    Planted what;
    P onRead;  // what a read says
    P onWrite; // what a write says (a link out is refused before anything is opened)
};

// The dangling link shows why that check comes first: a read says Missing, which a write alone
// would take for a new file and then create the link's target. The FIFO and the oversized file lie
// in the folder itself, so they pass the link check and are refused by the read inside write.
const HostileCase kHostile[] = {
    {"Fifo", Planted::Fifo, P::NotAFile, P::NotAFile},
    {"LinkToDevZero", Planted::LinkToDevZero, P::NotAFile, P::OutsideFolder},
    {"FileOf200MB", Planted::Oversized, P::TooLarge, P::TooLarge},
    {"LinkOutOfTheFolder", Planted::LinkOutOfTheFolder, P::OutsideFolder, P::OutsideFolder},
    {"DanglingLinkOutOfTheFolder", Planted::DanglingLinkOut, P::Missing, P::OutsideFolder},
};

class MaterialLibraryHostileFile : public ::testing::TestWithParam<HostileCase>
{
public:
    // Plants the case's object at the very path the library uses for the material. A fatal failure
    // here keeps the test body from running.
    void SetUp() override
    {
        namespace fs = std::filesystem;
        fs::create_directories(lib.folder());
        file = lib.fileOf("砂");
        // The explicit length keeps the zero bytes in the string. The content is a valid record,
        // e=1.0, so a read that followed a link to it would return something.
        ASSERT_TRUE(
            testing::plant(GetParam().what, file, outside, std::string("e\x00\x00\x80\x3f", 5)));
    }

    // Runs `f` on a thread; false when it has not ended within seconds (a FIFO opened for
    // reading is then given a writer, which ends the read).
    bool endsPromptly(const std::function<void()> &f)
    {
        // The async policy forces a thread of its own; a deferred call would not start until it is
        // waited for.
        auto done = std::async(std::launch::async, f);
        if (done.wait_for(std::chrono::seconds(30)) == std::future_status::ready)
            return true;
        // A reader waiting on the FIFO lets this open succeed, and closing it gives the reader its
        // end of file. Without a reader, O_NONBLOCK makes the open fail instead of blocking the
        // test.
        const int w = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
        if (w >= 0)
            ::close(w);
        // The function uses the caller's variables by reference, so it must have ended before this
        // returns, even when it was late.
        done.wait();
        return false;
    }

    // The order of the members matters: `lib` and `outside` are built from `dir`, which must be
    // declared before them.
    TempDir dir;
    const MaterialLibrary lib{dir.path() / "material"};
    const std::filesystem::path outside = dir.path() / "outside.txt";
    std::filesystem::path file;
};

TEST_P(MaterialLibraryHostileFile, IsNeitherReadNorWrittenThrough)
{
    namespace fs = std::filesystem;
    // symlink_status looks at the link itself; status would report on its target and miss a link
    // replaced by a file.
    const auto statusBefore = fs::symlink_status(file).type();
    const bool outsideBefore = fs::exists(outside);
    // Starts with an entry, so an empty map afterwards proves that the read returned nothing.
    MaterialRecords records{{'x', 1.0f}};
    EXPECT_TRUE(endsPromptly([&] { records = MaterialLibrary::read(file); }));
    EXPECT_TRUE(records.empty());
    const float values[model::kMaterialValues] = {2000, 0.3f};
    // Starts as true, so the check below cannot pass unless write itself returned false.
    bool written = true;
    EXPECT_TRUE(endsPromptly([&] { written = lib.write("砂", 0, values); }));
    EXPECT_FALSE(written);
    // What was planted is there as it was; nothing was written beside or outside the folder.
    EXPECT_EQ(fs::symlink_status(file).type(), statusBefore);
    // For the dangling link the target is absent before the write, and this catches a write that
    // created it.
    EXPECT_EQ(fs::exists(outside), outsideBefore);
    if (outsideBefore) {
        // Five bytes are the one planted record; a merged write of this row would make five
        // records, 25 bytes.
        EXPECT_EQ(fs::file_size(outside), 5u);
    }
    if (GetParam().what == Planted::Oversized) {
        EXPECT_EQ(fs::file_size(file), testing::kPlantedFileBytes);
    }
    // The single entry is the planted object; a temporary left beside it would make two.
    EXPECT_EQ(std::distance(fs::directory_iterator(lib.folder()), fs::directory_iterator{}), 1);
}

TEST_P(MaterialLibraryHostileFile, SaysWhyItWasRefused)
{
    // Each call gets its own variable, as one planted object can be refused for two different
    // reasons.
    MaterialFileProblem read = MaterialFileProblem::None, written = MaterialFileProblem::None;
    const float values[model::kMaterialValues] = {2000, 0.3f};
    EXPECT_TRUE(endsPromptly([&] {
        (void)MaterialLibrary::read(file, &read);
        (void)lib.write("砂", 0, values, &written);
    }));
    EXPECT_EQ(read, GetParam().onRead);
    EXPECT_EQ(written, GetParam().onWrite);
}

INSTANTIATE_TEST_SUITE_P(Planted, MaterialLibraryHostileFile, ::testing::ValuesIn(kHostile),
                         kx::testing_support::CaseName{});

TEST(MaterialLibrary, RefusalsNameTheFile)
{
    // The messages come from string tables, so these are loaded before any text is compared.
    ASSERT_GT(kx::pre::testing::loadPreStrings(), 0);
    // OthersLink is left out because its text is put together from other strings; the case of the
    // shared folder checks it.
    for (P p : {P::Missing, P::NotAFile, P::TooLarge, P::OutsideFolder, P::Unreadable})
        EXPECT_NE(materialFileProblemText(p, "/x/砂.quivat").find("材料ファイル"),
                  std::string::npos);
    EXPECT_TRUE(materialFileProblemText(P::None, "/x/砂.quivat").empty());
}

TEST(MaterialLibrary, LinksWithinTheFolderAreFollowed)
{
    TempDir dir;
    const MaterialLibrary lib(dir.path());
    const float values[model::kMaterialValues] = {2000, 0.3f};
    ASSERT_TRUE(lib.write("砂", 0, values));
    // The target is relative and is resolved from the link's own folder, so the link stays within
    // the library.
    std::filesystem::create_symlink("砂.quivat", lib.fileOf("別名"));
    EXPECT_FLOAT_EQ(MaterialLibrary::read(lib.fileOf("別名")).at('e'), 2000);
    const float changed[model::kMaterialValues] = {3000, 0.3f};
    ASSERT_TRUE(lib.write("別名", 0, changed));
    // The replace goes to the link's target: the alias is still a link and the new value shows up
    // under the first name. Replacing the link itself would split the two names into separate
    // files.
    EXPECT_TRUE(std::filesystem::is_symlink(lib.fileOf("別名")));
    EXPECT_FLOAT_EQ(MaterialLibrary::read(lib.fileOf("砂")).at('e'), 3000);
}

// A material folder shared with others (sticky, writable by all): another user's link there is
// not written through, even to a file in the folder, and the refusal names that cause.
TEST(MaterialLibrary, AnotherUsersLinkInASharedFolderIsRefusedAndSaidSo)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a link to another user";
    TempDir dir;
    const MaterialLibrary lib(dir.path());
    const float values[model::kMaterialValues] = {2000, 0.3f};
    ASSERT_TRUE(lib.write("砂", 0, values));
    // Sticky and writable by all, the usual mode of a shared temporary folder.
    ASSERT_EQ(::chmod(dir.path().c_str(), 01777), 0);
    std::filesystem::create_symlink("砂.quivat", lib.fileOf("別名"));
    // lchown changes the owner of the link itself; chown would follow it and change the material
    // file.
    ASSERT_EQ(::lchown(lib.fileOf("別名").c_str(), 60117, 60117), 0);
    const float changed[model::kMaterialValues] = {3000, 0.3f};
    MaterialFileProblem why = MaterialFileProblem::None;
    EXPECT_FALSE(lib.write("別名", 0, changed, &why));
    EXPECT_EQ(why, MaterialFileProblem::OthersLink);
    // Read through the real name, to show that the link's target kept its first value.
    EXPECT_FLOAT_EQ(MaterialLibrary::read(lib.fileOf("砂")).at('e'), 2000);
    EXPECT_NE(materialFileProblemText(why, lib.fileOf("別名").string())
                  .find("同じ名前で他のユーザーのファイルかリンクがあり、それには書き込みません。"),
              std::string::npos);
}

// A file with a letter twice: the reader takes the last record, so the writer must leave the
// written value there for the next read to find.
TEST(MaterialLibrary, AValueWrittenOverALetterThatOccursTwiceIsReadBack)
{
    TempDir dir;
    const MaterialLibrary lib(dir.path());
    // Three records, e=1.0, n=0 and e=2.0. If the writer updated only the first e, the next read
    // would still return 2.0.
    std::ofstream(lib.fileOf("砂"), std::ios::binary)
        .write("e\x00\x00\x80\x3f"
               "n\x00\x00\x00\x00"
               "e\x00\x00\x00\x40",
               15);
    const float values[model::kMaterialValues] = {1234, 0.25f};
    ASSERT_TRUE(lib.write("砂", 0, values));
    const MaterialRecords r = MaterialLibrary::read(lib.fileOf("砂"));
    EXPECT_FLOAT_EQ(r.at('e'), 1234);
    EXPECT_FLOAT_EQ(r.at('n'), 0.25f);
    // The file must consist of whole records, as a partial one at the end would be dropped by the
    // reader.
    EXPECT_EQ(std::filesystem::file_size(lib.fileOf("砂")) % 5, 0u);
}

// ---- the editor's working state ----

std::unique_ptr<model::ModelData> twoMaterials()
{
    // The names and materialCount must grow together, since the count is the index of the next
    // material. The result is 砂 with e=1000 and brush 0, and 粘土 with e=2000 and brush 1, both with
    // n=0.3.
    auto s = std::make_unique<model::ModelData>();
    s->MaterialModel = -1; // row 0: "enhrs"
    for (const char *n : {"砂", "粘土"}) {
        model::addMaterialName(s->MaterialNames, n);
        const int i = s->materialCount++;
        s->Material(i, 0) = 1000.0f * float(i + 1);
        s->Material(i, 1) = 0.3f;
    }
    return s;
}

TEST(MaterialEditor, ANewMaterialTakesTheRowsDefaultsAndTheModelOnlyOnApply)
{
    auto s = twoMaterials();
    MaterialEditor ed(*s);
    NameProblem p;
    // add returns the index of the new material and also selects it: the value calls below read
    // the new one.
    EXPECT_EQ(ed.add("礫", p), 2);
    EXPECT_FLOAT_EQ(ed.value(0), 2000);
    EXPECT_FLOAT_EQ(ed.value(1), 0.3f);
    EXPECT_FLOAT_EQ(ed.value(3), 0);
    EXPECT_FLOAT_EQ(ed.value(4), 0); // "s" has no default
    // Slot 5 has a default although row 0 has letters only in slots 0 to 4.
    EXPECT_FLOAT_EQ(ed.value(5), 40);
    // Brushes 0 and 1 belong to the two existing materials, so the next free one is taken.
    EXPECT_EQ(ed.names()[2].brushIndex, 2);
    // Not applied (a cancelled editor): the model is as it was.
    EXPECT_EQ(s->materialCount, 2);
    EXPECT_EQ(s->Material(2, 0), 0.0f);
    s->takePendingChanges();
    // Without a library, apply updates the model and writes no files.
    ed.apply(*s, nullptr);
    EXPECT_EQ(s->materialCount, 3);
    EXPECT_EQ(s->MaterialNames[2].name, "礫");
    EXPECT_FLOAT_EQ(s->Material(2, 5), 40);
}

TEST(MaterialEditor, RefusesBadNamesOnRegistrationAndRename)
{
    auto s = twoMaterials();
    MaterialEditor ed(*s);
    NameProblem p;
    // A refused name gives -1 instead of an index, and the reason goes to the second argument.
    EXPECT_EQ(ed.add("粘土", p), -1);
    EXPECT_EQ(p, NameProblem::Duplicate);
    EXPECT_EQ(ed.add("../x", p), -1);
    EXPECT_EQ(ed.rename(0, "粘土"), NameProblem::Duplicate);
    EXPECT_EQ(ed.rename(0, ""), NameProblem::Empty);
    EXPECT_EQ(ed.rename(0, "砂"), NameProblem::None); // its own name
    EXPECT_EQ(ed.names()[0].name, "砂");
    // Two names were refused above, and neither left a material behind.
    EXPECT_EQ(ed.count(), 2);
}

TEST(MaterialEditor, ApplyWithoutChangesWritesEveryFileAndSaysNothing)
{
    auto s = twoMaterials();
    TempDir dir;
    const MaterialLibrary lib(dir.path());
    MaterialEditor ed(*s);
    // Drains the changes, so the empty set checked below speaks for apply alone.
    s->takePendingChanges();
    const MaterialEditor::Applied a = ed.apply(*s, &lib);
    EXPECT_EQ(a.written, (std::vector<std::string>{"砂", "粘土"}));
    EXPECT_TRUE(s->takePendingChanges().empty());
    // The order of registration and the byte order of names() happen to agree for these two names.
    EXPECT_EQ(lib.names(), (std::vector<std::string>{"砂", "粘土"}));
    EXPECT_FLOAT_EQ(MaterialLibrary::read(lib.fileOf("粘土")).at('e'), 2000);
}

TEST(MaterialEditor, ApplyWritesEveryMaterialsFileChangedOrNot)
{
    auto s = twoMaterials();
    TempDir dir;
    const MaterialLibrary lib(dir.path());
    // The library's value of 砂 gives way to the model's, though the model did not change 砂;
    // a letter of another physical model stays.
    const float library[model::kMaterialValues] = {7777, 0.2f};
    // Two writes under different rows give the file e=7777 beside letters that row 0 does not
    // have, such as u=5 and c=9. Apply must change the former and keep the latter.
    ASSERT_TRUE(lib.write("砂", 0, library));
    const float otherRow[model::kMaterialValues] = {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    ASSERT_TRUE(lib.write("砂", 6, otherRow)); // "unhrcf....RKmp"
    const MaterialRecords before = MaterialLibrary::read(lib.fileOf("砂"));
    MaterialEditor ed(*s);
    ed.select(1);
    ed.setValue(0, 4321);
    s->takePendingChanges();
    const MaterialEditor::Applied a = ed.apply(*s, &lib);
    EXPECT_EQ(a.written, (std::vector<std::string>{"砂", "粘土"}));
    const MaterialRecords sand = MaterialLibrary::read(lib.fileOf("砂"));
    EXPECT_FLOAT_EQ(sand.at('e'), 1000);
    // Apply writes only the five letters of row 0, all of them in the file already, so the number
    // of letters stays at twelve.
    EXPECT_EQ(sand.size(), before.size()) << "the letters of the other row are kept";
    EXPECT_FLOAT_EQ(MaterialLibrary::read(lib.fileOf("粘土")).at('e'), 4321);
    const model::ChangeSet c = s->takePendingChanges();
    EXPECT_FALSE(c.empty());
    // A changed value is recorded, but not as a Materials change; the brush change in the next
    // case is.
    EXPECT_FALSE(c.contains(model::ChangeKind::Materials));
}

TEST(MaterialEditor, ABrushChangeIsAMaterialsChangeAndNamesItsOtherUser)
{
    auto s = twoMaterials();
    MaterialEditor ed(*s);
    ed.select(0);
    // The result is the index of the other material with that brush. The brush is taken all the
    // same, so two materials may share one.
    EXPECT_EQ(ed.setBrush(1), 1); // 粘土 has brush 1
    EXPECT_EQ(ed.brush(), 1);
    s->takePendingChanges();
    ed.apply(*s, nullptr);
    EXPECT_TRUE(s->takePendingChanges().contains(model::ChangeKind::Materials));
}

TEST(MaterialEditor, PasteRegistersWithoutAskingAndReadsNumbersInAnyLocale)
{
    auto s = twoMaterials();
    MaterialEditor ed(*s);
    std::vector<std::string> refused;
    // The count of 2 leaves out the heading and the blank line. The line of 砂 counts although
    // "abc" is refused, and its first number is still taken: one bad token does not discard the
    // rest of its line.
    const int lines =
        ed.paste("材料名\tﾔﾝｸﾞ率\tﾎﾟｱｿﾝ比\n新土\t1.5e3\t0.25\n\n砂\t12\tabc\n", refused);
    EXPECT_EQ(lines, 2);
    ASSERT_EQ(ed.count(), 3);
    EXPECT_EQ(ed.names()[2].name, "新土");
    EXPECT_FLOAT_EQ(ed.valueOf(2, 0), 1500);
    EXPECT_FLOAT_EQ(ed.valueOf(2, 1), 0.25f);
    EXPECT_FLOAT_EQ(ed.valueOf(0, 0), 12);
    EXPECT_EQ(refused.size(), 1u); // "abc"
}

TEST(MaterialEditor, ReadsAFileIntoTheCurrentMaterial)
{
    auto s = twoMaterials();
    TempDir dir;
    const MaterialLibrary lib(dir.path());
    float v[model::kMaterialValues] = {3333, 0.33f, 1, 20, 9};
    // Slot 4 of row 9 is c, written as 9, while slot 4 of row 0 is s. Values are matched by
    // letter, not by slot, so the 9 must not appear as s below.
    ASSERT_TRUE(lib.write("外部", 9, v)); // "enhrcfCFTH": e n h r c ...
    MaterialEditor ed(*s);
    ed.select(1);
    EXPECT_TRUE(ed.readFile(lib.fileOf("外部")));
    EXPECT_FLOAT_EQ(ed.value(0), 3333);
    EXPECT_FLOAT_EQ(ed.value(3), 20);
    // A letter that the file lacks reads as 0 here.
    EXPECT_FLOAT_EQ(ed.value(4), 0); // "s" of row 0 is not in the file
}

// The texts the editor shows, with the ids the other programs' documents use for them.
TEST(MaterialEditorTexts, IdsAndTexts)
{
    // The numbers are written out as literals, so renumbering an id fails here rather than going
    // unnoticed.
    const struct
    {
        prestr::Id id;
        int number;
        const char *text;
    } texts[] = {
        {prestr::MaterialValuesCaption, 926, "材料値の設定"},
        {prestr::NoMaterialsYet, 925, "材料がひとつも登録されていません。"},
        {prestr::PasteHeadingDoubtful, 956,
         "材料値名の指定に何かおかしいところがあります。\n処理を続けますか？"},
        {prestr::MaterialCopyFormatMenu, 4223, "複写時の書式設定(&B)..."},
        {prestr::MaterialNameHeading, 947, "材料名"},
    };
    for (const auto &t : texts) {
        EXPECT_EQ(textNumber(t.id), t.number);
        EXPECT_STREQ(prestr::str(t.id), t.text) << t.number;
    }
}

// A paste is asked about when its first line with tokens is no heading.
TEST(MaterialEditor, APasteWithoutHeadingIsToldBeforeItIsTaken)
{
    // Only the first token of the first line that has tokens decides. Blank lines before it are
    // skipped, and a text without any tokens raises no question.
    const struct
    {
        const char *what, *text;
        bool asks;
    } cases[] = {
        {"heading first", "材料名\tE\n砂\t1\n", false},
        {"blank lines before the heading", "\n  \t\n材料名 E\n砂 1\n", false},
        {"a material first", "砂\t1\n", true},
        {"the heading later", "砂\t1\n材料名\tE\n", true},
        {"the heading as a second token", "E 材料名\n", true},
        {"nothing", "\n \n", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MaterialEditor::pasteLacksHeading(c.text), c.asks) << c.what;
}

TEST(MaterialEditor, ItsCopiedTablePastesBackTheSameValues)
{
    auto s = twoMaterials();
    MaterialEditor ed(*s);
    ed.select(1);
    ed.setValue(3, 17.5f);
    // Needs more digits than a short number format would keep, so rounding in the copied text
    // would show up after the paste.
    ed.setValue(0, 12345.67f);
    CGridExCore grid;
    // The grid is prepared before it gets its columns, and the columns are set before the data.
    MaterialTableGrid::prepare(grid);
    MaterialTableGrid table;
    grid.SetColumns(table.build(ed, 0, ed.count()));
    grid.SetData(table.data(), table.rowCount(), false);
    const std::string text = BuildClipboardText(grid);
    // rfind with position 0 tests whether the text starts with the heading.
    EXPECT_EQ(text.rfind("材料名", 0), 0u) << text;
    // Into a model that has neither material: both are registered with their values.
    auto other = std::make_unique<model::ModelData>();
    // The same material model as the source, so both editors use the same row of letters.
    other->MaterialModel = -1;
    MaterialEditor into(*other);
    std::vector<std::string> refused;
    EXPECT_EQ(into.paste(text, refused), 2) << text;
    // front() is evaluated only when the check fails, and then the list has an entry.
    EXPECT_TRUE(refused.empty()) << refused.front();
    // Fatal on purpose: the loop below indexes both materials.
    ASSERT_EQ(into.count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(into.names()[i].name, ed.names()[i].name);
        for (int k = 0; k < model::kMaterialSlots; ++k)
            if (ed.letter(k) != '.') {
                EXPECT_FLOAT_EQ(into.valueOf(i, k), ed.valueOf(i, k)) << i << " slot " << k;
            }
    }
}

// The table leads with each material's display brush as a swatch, captioned as the editor's
// colour list is: the copied picture and the print draw it, the copy text leaves it out.
TEST(MaterialTable, LeadsWithEachMaterialsBrushAsASwatch)
{
    auto s = twoMaterials();
    MaterialEditor ed(*s);
    ed.select(1);
    ed.setBrush(69); // a crossed hatch
    CGridExCore grid;
    MaterialTableGrid::prepare(grid);
    MaterialTableGrid table;
    grid.SetColumns(table.build(ed, 0, ed.count()));
    grid.SetData(table.data(), table.rowCount(), false);
    EXPECT_EQ(grid.caption(0), "表示色");
    EXPECT_TRUE(grid.cellState(0) & kx::cellstate::Swatch);
    EXPECT_EQ(grid.caption(1), "材料名");
    const struct
    {
        int brush;
        int hatch;
    } rows[] = {{ed.names()[0].brushIndex, -1}, {69, 4}};
    for (int r = 0; r < 2; ++r) {
        const std::optional<kx::Swatch> sw = grid.swatch(r, 0);
        // Stops before an empty optional would be dereferenced below.
        ASSERT_TRUE(sw) << r;
        EXPECT_EQ(sw->colour, model::materialBrush(rows[r].brush).colorRef) << r;
        EXPECT_EQ(sw->hatch, rows[r].hatch) << r;
    }
    const std::string text = BuildClipboardText(grid);
    // The swatch is column 0 of the grid, yet the text starts with the caption of column 1.
    EXPECT_EQ(text.rfind("材料名", 0), 0u) << text;
    EXPECT_EQ(text.find("表示色"), std::string::npos) << text;
}

// Assigning the first material to a region must change its look: no region without a material
// (number 0, a number past the list, an empty list) shares a brush with any material.
TEST(MaterialTable, ARegionWithoutMaterialLooksLikeNoMaterial)
{
    std::vector<model::MaterialName> names;
    // Two brushes count as the same only when both colour and pattern agree; a difference in
    // either is enough to tell them apart.
    const auto same = [](model::MaterialBrush a, model::MaterialBrush b) {
        return a.colorRef == b.colorRef && a.pattern == b.pattern;
    };
    EXPECT_TRUE(same(model::brushOfMaterial(names, -1), model::kNoMaterialBrush)) << "empty list";
    ASSERT_TRUE(model::addMaterialName(names, "clay"));
    ASSERT_TRUE(model::addMaterialName(names, "sand"));
    // With two names in the list, 2 is the first index past its end.
    for (int index : {-1, 2, 500})
        EXPECT_TRUE(same(model::brushOfMaterial(names, index), model::kNoMaterialBrush)) << index;
    EXPECT_TRUE(same(model::brushOfMaterial(names, 0), model::materialBrush(0)));
    // Goes through the whole brush table, so a new brush that matches the look of no material
    // fails here.
    for (int n = 0; n < model::kMaterialBrushCount; ++n)
        EXPECT_FALSE(same(model::materialBrush(n), model::kNoMaterialBrush)) << n;
    EXPECT_NE(model::kNoMaterialBrush.colorRef, 0xFFFFFFu) << "the window's background";
}

TEST(MaterialTable, BrushesRowsAndTheFullList)
{
    EXPECT_EQ(model::materialBrush(0).colorRef, 0xFF0000u);
    EXPECT_EQ(model::materialBrush(0).pattern, model::MaterialBrush::Solid);
    EXPECT_EQ(model::materialBrush(26).colorRef, 0xF0C8A4u);
    EXPECT_EQ(model::materialBrush(69).pattern, model::MaterialBrush::Cross);
    // The table has 70 brushes, and index 70 starts over at brush 0.
    EXPECT_EQ(model::materialBrush(70).colorRef, model::materialBrush(0).colorRef);
    // Each entry is a pair of codes and the row they select; -1 means no row, which
    // MaterialLibrary::write refuses. The codes -1 and -3 give rows 0 and 2, while -5 and 5 are
    // out of range.
    const std::pair<std::pair<int, int>, int> rows[] = {
        {{-3, 0}, 2},  {{0, 3}, 6},  {{4, 0}, 10}, {{-1, 0}, 0},  {{0, 0}, -1},
        {{-5, 0}, -1}, {{5, 0}, -1}, {{0, 4}, -1}, {{0, -1}, -1},
    };
    for (const auto &[codes, row] : rows)
        EXPECT_EQ(model::materialModelRow(codes.first, codes.second), row)
            << codes.first << "/" << codes.second;
    std::vector<kx::model::MaterialName> names;
    // Fills the list to its limit, which lies above the 70 brushes, so materials from index 70 on
    // have to share one.
    for (int i = 0; i < kMaxMaterials; ++i)
        ASSERT_TRUE(model::addMaterialName(names, "m" + std::to_string(i)));
    EXPECT_EQ(names[69].brushIndex, 69);
    EXPECT_EQ(names[70].brushIndex, 0); // all 70 in use
    EXPECT_FALSE(model::addMaterialName(names, "one too many"));
    // Names are compared with case: "m0" is in the list, "M0" is not.
    EXPECT_EQ(model::findMaterialName(names, "M0"), -1);
    EXPECT_EQ(model::findMaterialName(names, "m3"), 3);
}

} // namespace
} // namespace kx::pre
