// Undo snapshots: the timer's intervals, snapshots that keep every step of a model, undo and
// redo swapping the two newest states, an undo whose snapshot cannot be read leaving the model
// untouched, and two running copies that never share snapshot files.
#include "pre/frame/undo_snapshots.h"

#include "library/host/scripted_host.h"
#include "model/file/example_models.h"
#include "model/file/model_file.h"
#include "platform/files/file_calls.h"
#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kx::pre {
namespace {

using testing_support::TempDir;

class Undo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A two-step model on disk, opened at its last step.
        modelPath = tmp.file("two.pmxl");
        model::ModelData st;
        model::file::buildExcavationStep(st, 1, 100.0f);
        st.Doc.path = modelPath;
        ASSERT_TRUE(model::file::writeModelFile(st, modelPath, {}).ok);
        st.CurrentStep = 2;
        st.StepCount = 2;
        model::file::buildExcavationStep(st, 2, 40.0f);
        st.Doc.hasFile = 1;
        ASSERT_TRUE(model::file::writeModelFile(st, modelPath, {}).ok);
        ASSERT_TRUE(model::file::openModelFile(store, modelPath).ok);
        ASSERT_EQ(store.StepCount, 2);
    }
    void edit(float x)
    {
        store.KeyPointTable[0].x = x;
        store.Doc.modified = 1;
        undo->noteChange();
    }

    TempDir tmp;
    ScriptedHost host;
    HostScope scope{host};
    std::string modelPath;
    model::ModelData store;
    std::unique_ptr<UndoSnapshots> undo = std::make_unique<UndoSnapshots>(tmp.path().string());
};

TEST_F(Undo, TimerWaitsTheLongIntervalThenRestsUntilAChange)
{
    undo->time = 0;
    EXPECT_EQ(undo->restart(), 100);
    undo->time = 60;
    EXPECT_EQ(undo->restart(), 60100);
    undo->mode = undomode::EveryStep;
    // A change inside the long interval waits for its tick.
    edit(0.5f);
    EXPECT_EQ(undo->wakeInterval(), 0);
    undo->restart();
    // No change: the timer rests and writes nothing.
    EXPECT_EQ(undo->onTimer(store, {}), 0);
    EXPECT_FALSE(std::filesystem::exists(undo->currentPath()));
    EXPECT_EQ(undo->wakeInterval(), 0);
    // The first change after the long interval is written within the short one.
    edit(1.0f);
    EXPECT_EQ(undo->wakeInterval(), 100);
    EXPECT_EQ(undo->onTimer(store, {}), 60100);
    EXPECT_TRUE(std::filesystem::exists(undo->currentPath()));
    EXPECT_FALSE(undo->changedSinceSnapshot);
    // With undo off a change finds nothing to write: the timer rests again.
    undo->mode = undomode::Off;
    undo->onTimer(store, {});
    edit(2.0f);
    EXPECT_EQ(undo->onTimer(store, {}), 0);
}

TEST_F(Undo, FirstStepModeWritesNothingInStepTwo)
{
    undo->mode = undomode::FirstStepOnly;
    edit(1.0f);
    EXPECT_FALSE(undo->save(store, {}));
    EXPECT_FALSE(std::filesystem::exists(undo->currentPath()));
    undo->mode = undomode::Off;
    EXPECT_FALSE(undo->save(store, {}));
}

TEST_F(Undo, UndoAndRedoSwapAndKeepEveryStep)
{
    undo->mode = undomode::EveryStep;
    const float original = store.KeyPointTable[0].x;
    ASSERT_TRUE(undo->save(store, {})); // the opened model
    edit(original + 7.0f);
    ASSERT_TRUE(undo->save(store, {}));
    ASSERT_TRUE(undo->canUndo(store));

    ASSERT_TRUE(undo->undo(store, {}));
    EXPECT_EQ(store.KeyPointTable[0].x, original);
    EXPECT_EQ(store.StepCount, 2);
    EXPECT_EQ(store.CurrentStep, 2);
    // The model keeps its own path and is marked modified.
    EXPECT_EQ(store.Doc.path, modelPath);
    EXPECT_EQ(store.Doc.modified, 1);
    EXPECT_TRUE(undo->canRedo(store));
    EXPECT_FALSE(undo->canUndo(store));

    ASSERT_TRUE(undo->undo(store, {})); // redo
    EXPECT_EQ(store.KeyPointTable[0].x, original + 7.0f);
    EXPECT_EQ(store.StepCount, 2);

    // The snapshot holds both steps: step 1 of it reads as step 1 of the model.
    model::ModelData snap;
    model::file::ReadOptions o;
    o.step = 1;
    ASSERT_TRUE(model::file::openModelFile(snap, undo->previousPath().string(), o).ok);
    EXPECT_EQ(snap.StepCount, 2);
    EXPECT_EQ(snap.CurrentStep, 1);
}

// A change the timer has not written yet: undo writes it first, so the undo goes back to the
// newest snapshot and redo brings the change back (before, redo landed on the older snapshot and
// the change was lost).
TEST_F(Undo, RedoBringsBackTheChangeMadeSinceTheNewestSnapshot)
{
    undo->mode = undomode::EveryStep;
    const float original = store.KeyPointTable[0].x;
    ASSERT_TRUE(undo->save(store, {})); // the opened model
    edit(original + 7.0f);
    ASSERT_TRUE(undo->save(store, {})); // a timer snapshot
    edit(original + 9.0f);              // not in any snapshot yet

    ASSERT_TRUE(undo->canUndo(store));
    ASSERT_TRUE(undo->undo(store, {}));
    EXPECT_EQ(store.KeyPointTable[0].x, original + 7.0f);
    ASSERT_TRUE(undo->canRedo(store));
    ASSERT_TRUE(undo->undo(store, {}));
    EXPECT_EQ(store.KeyPointTable[0].x, original + 9.0f);
    ASSERT_TRUE(undo->undo(store, {})); // and undo again
    EXPECT_EQ(store.KeyPointTable[0].x, original + 7.0f);
}

// Right after opening only the opened model has a snapshot: there is nothing before it to go
// back to until the timer has written the changed model as the second one.
TEST_F(Undo, UndoIsOfferedFromTheSecondSnapshotOn)
{
    undo->mode = undomode::EveryStep;
    const float original = store.KeyPointTable[0].x;
    ASSERT_TRUE(undo->save(store, {}));
    EXPECT_FALSE(undo->canUndo(store));
    edit(original + 3.0f);
    EXPECT_FALSE(undo->canUndo(store));
    EXPECT_FALSE(undo->canRedo(store));
    ASSERT_TRUE(undo->save(store, {}));
    ASSERT_TRUE(undo->canUndo(store));
    ASSERT_TRUE(undo->undo(store, {}));
    EXPECT_EQ(store.KeyPointTable[0].x, original);
    ASSERT_TRUE(undo->undo(store, {}));
    EXPECT_EQ(store.KeyPointTable[0].x, original + 3.0f);
}

TEST_F(Undo, UnreadableSnapshotLeavesTheModelUntouched)
{
    undo->mode = undomode::EveryStep;
    ASSERT_TRUE(undo->save(store, {}));
    edit(99.0f);
    ASSERT_TRUE(undo->save(store, {}));
    {
        std::ofstream damage(undo->previousPath(), std::ios::binary | std::ios::trunc);
        damage << "not a model";
    }
    const int keyPoints = store.keyPointCount;
    model::file::OpenResult r;
    EXPECT_FALSE(undo->undo(store, {}, &r));
    EXPECT_FALSE(r.message.empty());
    EXPECT_EQ(store.KeyPointTable[0].x, 99.0f);
    EXPECT_EQ(store.keyPointCount, keyPoints);
    EXPECT_EQ(store.Doc.path, modelPath);
    EXPECT_TRUE(std::filesystem::exists(undo->currentPath()));
}

TEST_F(Undo, TwoRunningCopiesKeepTheirOwnSnapshots)
{
    UndoSnapshots other(tmp.path().string());
    EXPECT_NE(other.folder(), undo->folder());
    undo->mode = other.mode = undomode::EveryStep;
    ASSERT_TRUE(undo->save(store, {}));
    other.deleteFiles();
    EXPECT_TRUE(std::filesystem::exists(undo->currentPath()));
    const auto folder = undo->folder();
    undo.reset(); // the end of the program removes its folder
    EXPECT_FALSE(std::filesystem::exists(folder));
}

// No private folder can be made (every candidate folder refuses this user): undo is off for the
// run, and nothing is written under the fixed snapshot names in the shared folder, not even
// through the links another user put there to a file of this user's.
TEST_F(Undo, WithoutAPrivateFolderUndoIsOffAndNoLinkInTheSharedFolderIsFollowed)
{
    namespace fs = std::filesystem;
    const bool root = ::geteuid() == 0;
    const uid_t user = root ? 60104 : ::geteuid();
    const fs::path shared = tmp.path() / "shared";
    const fs::path own = tmp.path() / "own";
    fs::create_directory(shared);
    fs::create_directory(own);
    const fs::path victim = own / "report.pmxl";
    std::ofstream(victim) << "victim";
    for (const char *name : {kCurrentSnapshot, kPreviousSnapshot})
        fs::create_symlink(victim, shared / name);
    ASSERT_EQ(::chmod(tmp.path().c_str(), 0755), 0);
    ASSERT_EQ(::chown(own.c_str(), user, user), 0);
    ASSERT_EQ(::chown(victim.c_str(), user, user), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 0555), 0);
    // In a process of its own: it runs as another user where it may, in the shared folder.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (root && (::setresgid(user, user, user) != 0 || ::setresuid(user, user, user) != 0))
            ::_exit(90);
        ::setenv("TMPDIR", shared.c_str(), 1);
        if (::chdir(shared.c_str()) != 0)
            ::_exit(91);
        UndoSnapshots noFolder(shared.string());
        noFolder.mode = undomode::EveryStep;
        noFolder.noteChange();
        if (noFolder.save(store, {}))
            ::_exit(1);
        if (noFolder.canUndo(store) || noFolder.allowed(store))
            ::_exit(2);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ::chmod(shared.c_str(), 0755);
    std::ifstream in(victim);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == "victim")
        << "the file a link in the shared folder led to was written";
    EXPECT_EQ(testing_support::folderListing(own), std::vector<std::string>{"report.pmxl"});
}

// A folder as an ended program leaves it: its owner lock `ageSeconds` old and held by nobody.
std::filesystem::path leaveFolder(const std::filesystem::path &base, const std::string &name,
                                  int ageSeconds)
{
    namespace fs = std::filesystem;
    const fs::path folder = base / (std::string(kUndoFolderPrefix) + name);
    fs::create_directory(folder);
    std::ofstream(folder / kCurrentSnapshot) << "snapshot";
    std::ofstream(folder / kUndoOwnerLock) << "";
    fs::last_write_time(folder / kUndoOwnerLock,
                        fs::file_time_type::clock::now() - std::chrono::seconds(ageSeconds));
    return folder;
}

TEST(UndoFolders, OnlyTheFoldersOfEndedProgramsAreRemovedAtStart)
{
    namespace fs = std::filesystem;
    TempDir tmp;
    const fs::path ended = leaveFolder(tmp.path(), "ended1", 60);
    const fs::path starting = leaveFolder(tmp.path(), "start1", 0); // its owner may lock it yet
    const fs::path unknown = tmp.path() / (std::string(kUndoFolderPrefix) + "nolock");
    fs::create_directory(unknown); // no owner lock: whose it is cannot be told
    const fs::path running = leaveFolder(tmp.path(), "live01", 60);
    const int held = platform::openLocked((running / kUndoOwnerLock).string(), O_RDONLY, true);
    ASSERT_GE(held, 0);
    {
        UndoSnapshots mine(tmp.path().string());
        EXPECT_FALSE(fs::exists(ended));
        EXPECT_TRUE(fs::exists(starting));
        EXPECT_TRUE(fs::exists(unknown));
        EXPECT_TRUE(fs::exists(running / kCurrentSnapshot));
        // Its own folder is locked from the start: a second program leaves it alone.
        fs::last_write_time(mine.folder() / kUndoOwnerLock,
                            fs::file_time_type::clock::now() - std::chrono::seconds(60));
        UndoSnapshots second(tmp.path().string());
        EXPECT_TRUE(fs::exists(mine.folder()));
    }
    platform::closeDescriptor(held);
    // The program that held it has ended now: the next start removes its folder.
    UndoSnapshots next(tmp.path().string());
    EXPECT_FALSE(fs::exists(running));
}

} // namespace
} // namespace kx::pre
