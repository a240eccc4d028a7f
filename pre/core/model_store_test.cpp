// Guards: one command is one edit. Whatever a command does inside its edit scope, the modified
// flag, the undo snapshot request and the change notice happen exactly once at its end, and a
// command that changed nothing (a refused operation, a click on empty space) touches none of them.
#include "model/model_store.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"

#include <functional>
#include <stdexcept>
#include <string>

#include "model/file/example_models.h"
#include "pre/core/editor_state.h"
#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/core/geometry_ops/edit_ops.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/core/testing/store_snapshot.h"

namespace kx::pre {
namespace {
using kx::testing_support::operator<<;

// Tallies what the store's two callbacks delivered. With no notice, lastNotice stays the
// default-built empty set, which the silent table rows compare against.
struct Observed
{
    int snapshots = 0;
    int notices = 0;
    model::ChangeSet lastNotice;
};

class EditScopeTest : public ::testing::Test
{
protected:
    // The callbacks capture this, so they count into the fixture they belong to. Googletest builds
    // a new fixture for each test, so the counts start from zero without a reset.
    EditScopeTest()
    {
        store.setSnapshotRequest([this] { ++seen.snapshots; });
        store.addChangeListener([this](model::ChangeSet c) {
            ++seen.notices;
            seen.lastNotice = c;
        });
    }

    model::ModelStore store;
    Selection selection;
    Observed seen;
};

// One row: a command to run inside an edit scope and the state expected once that scope has ended.
// The two flags, the counts and the notice are independent, since a page layout change sets
// printModified and gives a notice but asks for no snapshot.
struct CommandCase
{
    std::string name;
    std::function<void(model::EditScope &, Selection &)> command;
    bool modified;
    bool printModified;
    int snapshots;
    int notices;
    model::ChangeSet notice;
};

class EditScopeCommands : public EditScopeTest, public ::testing::WithParamInterface<CommandCase>
{
};

TEST_P(EditScopeCommands, EachEffectOnceOrNotAtAll)
{
    const CommandCase &c = GetParam();
    {
        // The inner braces matter: the effects come when the scope is destroyed, so the later
        // expectations have to stand after the closing brace.
        model::EditScope edit(store);
        c.command(edit, selection);
        EXPECT_EQ(seen.notices, 0) << "nothing is announced before the command ends";
    }
    EXPECT_EQ(store.doc().modified, c.modified ? 1 : 0);
    EXPECT_EQ(store.doc().printModified, c.printModified ? 1 : 0);
    EXPECT_EQ(seen.snapshots, c.snapshots);
    EXPECT_EQ(seen.notices, c.notices);
    // Holds for silent rows too, as both sides are then an empty change set.
    EXPECT_EQ(seen.lastNotice, c.notice);
    EXPECT_FALSE(store.editOpen());
}

const CommandCase kCommands[] = {
    {"NothingDone", [](model::EditScope &, Selection &) {}, false, false, 0, 0, {}},
    {"RefusedOperation",
     [](model::EditScope &e, Selection &sel) {
         // The model is still empty here, so number 5 names no segment and the operation refuses
         // before changing anything.
         EXPECT_FALSE(DeleteSegment(e.data(), sel, 5).ok());
     },
     false,
     false,
     0,
     0,
     {}},
    {"EmptySelectionDeleted",
     [](model::EditScope &e, Selection &sel) { DeleteSelection(e.data(), sel); },
     false,
     false,
     0,
     0,
     {}},
    {"OneKeyPoint",
     [](model::EditScope &e, Selection &) {
         // The row never calls changed(); the expected Geometry notice shows that AddKeyPoint
         // notes its own change in the model.
         AddKeyPoint(e.data(), {1, 2});
     },
     true, false, 1, 1, model::ChangeKind::Geometry},
    // Four arcs, four key points and their notes inside: still one of each.
    {"FullCircle",
     [](model::EditScope &e, Selection &) {
         ASSERT_TRUE(CreateCircleSegments(e.data(), 0, 0, 1).ok());
     },
     true, false, 1, 1, model::ChangeKind::Geometry},
    {"DataOnly", [](model::EditScope &e, Selection &) { e.changed(model::ChangeKind::DataOnly); },
     true, false, 1, 1, model::ChangeKind::DataOnly},
    {"PageLayoutOnly",
     [](model::EditScope &e, Selection &) { e.changed(model::ChangeKind::PageLayout); }, false,
     true, 0, 1, model::ChangeKind::PageLayout},
    {"GeometryAndMaterials",
     [](model::EditScope &e, Selection &) {
         AddKeyPoint(e.data(), {0, 0});
         e.changed(model::ChangeKind::Materials);
     },
     true, false, 1, 1,
     [] {
         // Two kinds noted in one edit have to arrive merged in a single notice, so the expected
         // value is a set holding both. The lambda is called on the spot to build it in two steps.
         model::ChangeSet c(model::ChangeKind::Geometry);
         c.add(model::ChangeKind::Materials);
         return c;
     }()},
};

INSTANTIATE_TEST_SUITE_P(Commands, EditScopeCommands, ::testing::ValuesIn(kCommands),
                         kx::testing_support::CaseName{});

TEST_F(EditScopeTest, ACommandRunByAnotherJoinsItsEdit)
{
    {
        model::EditScope outer(store);
        AddKeyPoint(outer.data(), {0, 0});
        {
            model::EditScope inner(store);
            AddKeyPoint(inner.data(), {1, 0});
            // The 0 and 1 are zero-based key point indices. Key point 0 came from the outer scope
            // and 1 from the inner, so both scopes must see the same model.
            ASSERT_TRUE(addStraightSegment(inner.data(), 0, 1).ok());
        }
        // The end of the inner scope must not announce anything, as the command that opened the
        // edit is still running.
        EXPECT_EQ(seen.notices, 0);
        EXPECT_TRUE(store.editOpen());
    }
    EXPECT_EQ(seen.snapshots, 1);
    EXPECT_EQ(seen.notices, 1);
    EXPECT_EQ(store.data().segmentCount, 1);
}

// How many key points and segments name a node of a mesh.
int numberedObjects(const model::ModelData &m)
{
    // A key point counts when its node number is not zero, a segment when its chain differs from
    // an all-default one, so a single leftover node in a chain is enough to be counted.
    int n = 0;
    for (int k = 0; k < m.keyPointCount; ++k)
        n += m.KeyPointTable[k].nodeNumber != 0;
    for (int g = 0; g < m.segmentCount; ++g)
        n += m.SegmentTable[g].nodeChain != decltype(m.SegmentTable[g].nodeChain){};
    return n;
}

TEST_F(EditScopeTest, ChangedRegionsDropTheGeneratedMesh)
{
    // Built through fileAccess, outside an edit scope, so the edit below carries nothing but the
    // change kind it names.
    model::file::buildSquareModel(store.fileAccess(), true);
    {
        model::EditScope edit(store);
        edit.changed(model::ChangeKind::Materials);
    }
    EXPECT_EQ(store.data().elementCount, 4); // a material change keeps the mesh
    // The square has 4 key points and 4 segments, and with the mesh kept all 8 carry node numbers.
    EXPECT_EQ(numberedObjects(store.data()), 8);
    for (model::ChangeKind kind : {model::ChangeKind::Regions, model::ChangeKind::Divisions}) {
        // The square is meshed again for each kind. Without this the second pass would find the
        // mesh already gone and prove nothing.
        model::file::buildSquareModel(store.fileAccess(), true);
        {
            model::EditScope edit(store);
            edit.changed(kind);
        }
        EXPECT_EQ(store.data().elementCount, 0);
        EXPECT_EQ(store.data().nodeCount, 0);
        // No key point or segment keeps a node of the mesh that went.
        EXPECT_EQ(numberedObjects(store.data()), 0);
    }
}

// A geometry command drops the generated mesh when it moves, cuts or removes what the mesh was
// made on (a region's segments and key points, a member segment); free geometry leaves it alone.
struct MeshFitCase
{
    // The command works on the model data directly and has to leave a Geometry change noted,
    // whether or not the mesh is expected to go.
    std::string name;
    std::function<void(model::ModelData &, Selection &)> command;
    bool meshDropped;
};

class GeometryUnderAMesh : public EditScopeTest, public ::testing::WithParamInterface<MeshFitCase>
{
protected:
    // The meshed 10 x 10 square (segments 0-3, key points 0-3), a free segment 4 from key point 4
    // to 5 and a wire segment 5 outside every region from key point 6 to 7.
    GeometryUnderAMesh()
    {
        model::ModelData &m = store.fileAccess();
        model::file::buildSquareModel(m, true);
        // The first pass (y = -5) makes key points 4 and 5 and segment 4, the second (y = -8) key
        // points 6 and 7 and segment 5. The rows below rely on these indices.
        for (float y : {-5.0f, -8.0f}) {
            // AddKeyPoint returns a one-based number, while addStraightSegment takes zero-based
            // indices, hence the - 1.
            const int a = AddKeyPoint(m, {20, y}) - 1;
            const int b = AddKeyPoint(m, {30, y}) - 1;
            EXPECT_TRUE(addStraightSegment(m, a, b).ok());
        }
        // The flag turns segment 5 into a member segment. The changes noted during this setup are
        // then taken off, so that they are not credited to the command under test.
        m.SegmentTable[5].flags |= model::segflag::Wire;
        (void)m.takePendingChanges();
    }
};

TEST_P(GeometryUnderAMesh, DropsTheMeshOnlyWhenMeshedGeometryChanged)
{
    const MeshFitCase &c = GetParam();
    {
        model::EditScope edit(store);
        c.command(edit.data(), selection);
        // Geometry is noted in the rows that keep the mesh as well, so the noted kind alone cannot
        // decide whether the mesh goes.
        EXPECT_TRUE(edit.changes().contains(model::ChangeKind::Geometry));
    }
    EXPECT_EQ(store.data().elementCount, c.meshDropped ? 0 : 4);
    EXPECT_EQ(store.data().nodeCount, c.meshDropped ? 0 : 21);
    if (c.meshDropped)
        EXPECT_EQ(numberedObjects(store.data()), 0);
    else
        EXPECT_GE(numberedObjects(store.data()), 8);
    EXPECT_EQ(seen.notices, 1);
}

// Writes the coordinates directly, so it must note the change itself. k is a zero-based index and
// is not range checked.
void moveKeyPoint(model::ModelData &m, int k, model::FPoint to)
{
    m.KeyPointTable[k].x = to.x;
    m.KeyPointTable[k].y = to.y;
    m.noteChange(model::ChangeKind::Geometry);
}

const MeshFitCase kMeshFitCases[] = {
    {"RegionKeyPointMoved",
     [](model::ModelData &m, Selection &) {
         moveKeyPoint(m, 1, {10, 0.5f});
     },
     true},
    {"RegionSegmentMoved",
     [](model::ModelData &m, Selection &sel) {
         sel.segments = {2};
         ASSERT_TRUE(MoveOrCopySelection(m, sel, kMoveSelection, 0, 1).ok());
     },
     true},
    {"RegionSegmentCut",
     [](model::ModelData &m, Selection &) {
         // Here k is passed on as returned, one-based. The point (5, 0) lies on the square's edge
         // between (0, 0) and (10, 0).
         const int k = AddKeyPoint(m, {5, 0});
         ASSERT_TRUE(SplitSegmentAtKeyPoint(m, 1, k).ok());
     },
     true},
    {"MemberSegmentMoved",
     [](model::ModelData &m, Selection &) {
         // Key point 7 is the far end of wire segment 5, at (30, -8) before the move. The wire
         // belongs to no region, yet its elements are part of the mesh.
         moveKeyPoint(m, 7, {30, -9});
     },
     true},
    {"MemberSegmentRemoved",
     [](model::ModelData &m, Selection &sel) { ASSERT_TRUE(DeleteSegment(m, sel, 5).ok()); }, true},
    {"FreeSegmentMoved",
     [](model::ModelData &m, Selection &) {
         // Key point 5 ends the plain segment 4, which carries no elements, so the same kind of
         // move leaves the mesh in place.
         moveKeyPoint(m, 5, {30, -6});
     },
     false},
    {"FreeSegmentRemoved",
     [](model::ModelData &m, Selection &sel) { ASSERT_TRUE(DeleteSegment(m, sel, 4).ok()); },
     false},
    {"FreeGeometryAdded",
     [](model::ModelData &m, Selection &) { ASSERT_TRUE(CreateCircleSegments(m, 50, 50, 3).ok()); },
     false},
    {"RegionKeyPointMovedAndBack",
     [](model::ModelData &m, Selection &) {
         // Two changes are noted, but the corner ends at (10, 0) where it began. The mesh must be
         // judged by the geometry at the end of the edit, not by the notes made on the way.
         moveKeyPoint(m, 1, {10, 0.5f});
         moveKeyPoint(m, 1, {10, 0});
     },
     false},
};

INSTANTIATE_TEST_SUITE_P(Commands, GeometryUnderAMesh, ::testing::ValuesIn(kMeshFitCases),
                         kx::testing_support::CaseName{});

TEST_F(EditScopeTest, AFailingCommandStillAnnouncesWhatItChanged)
{
    try {
        // The exception leaves through this scope, so its destructor has to do the announcing
        // during unwinding.
        model::EditScope edit(store);
        AddKeyPoint(edit.data(), {0, 0});
        throw std::runtime_error("disk full");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(store.doc().modified, 1);
    EXPECT_EQ(seen.snapshots, 1);
    EXPECT_EQ(seen.notices, 1);
}

TEST_F(EditScopeTest, FinishEarlyThenNothingMore)
{
    model::EditScope edit(store);
    AddKeyPoint(edit.data(), {0, 0});
    edit.finish();
    EXPECT_EQ(seen.notices, 1);
    // A second finish must do nothing, and so must the destructor that runs at the end of the
    // test.
    edit.finish();
    EXPECT_EQ(seen.notices, 1);
    EXPECT_FALSE(store.editOpen());
}

TEST_F(EditScopeTest, AFileCommandInsideAnEditIsAProgrammerError)
{
    model::EditScope edit(store);
    // EXPECT_DEATH runs the statement in a child process, so the edit in this process stays open
    // and ends normally.
    EXPECT_DEATH(store.fileAccess(), "a file command inside an edit");
}

TEST_F(EditScopeTest, FileCommandsAreNoEdit)
{
    {
        model::EditScope edit(store);
        AddKeyPoint(edit.data(), {0, 0});
    }
    model::ModelData &file = store.fileAccess(); // as an open does: reset, fill, clear the flags
    file.StoreReset();
    AddKeyPoint(file, {3, 3});
    file.Doc.modified = 0;
    file.StoreReset();
    {
        model::EditScope edit(store); // the reader's notes do not leak into the next command
    }
    EXPECT_EQ(store.doc().modified, 0);
    // The one notice belongs to the first edit. Neither the file work nor the empty edit after it
    // adds another.
    EXPECT_EQ(seen.notices, 1);
}

// Refused commands: whatever the command made before its refusal is gone, and the edit ends as
// one that changed nothing (no flag, no undo step, no notice).
struct RefusalCase
{
    std::string name;
    // Runs inside the refusable edit `edit`; returns the scope to roll back.
    std::function<void(model::ModelStore &, model::EditScope &)> command;
};

class EditScopeRefusals : public EditScopeTest, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(EditScopeRefusals, PutTheModelBackAndAnnounceNothing)
{
    // With a key point already in place, a rollback that merely emptied the model would fail the
    // comparison below.
    AddKeyPoint(store.fileAccess(), {9, 9});
    store.fileAccess().takePendingChanges();
    const auto before = testing::Snapshot(store.data());
    {
        model::EditScope edit(store, model::kRefusable);
        GetParam().command(store, edit);
    }
    EXPECT_EQ(testing::Snapshot(store.data()), before);
    EXPECT_EQ(store.doc().modified, 0);
    EXPECT_EQ(seen.snapshots, 0);
    EXPECT_EQ(seen.notices, 0);
    EXPECT_FALSE(store.editOpen());
}

const RefusalCase kRefusals[] = {
    {"NothingMadeYet", [](model::ModelStore &, model::EditScope &edit) { edit.rollback(); }},
    {"HalfACircle",
     [](model::ModelStore &, model::EditScope &edit) {
         ASSERT_TRUE(CreateCircleSegments(edit.data(), 0, 0, 1).ok());
         // Changes an existing coordinate besides the added objects, so dropping the new objects
         // alone is not enough to restore the model.
         edit.data().KeyPointTable[0].x = 5; // a direct change, noted by the command
         edit.changed(model::ChangeKind::Geometry);
         edit.rollback();
     }},
    {"RefusedInsideACommandRunByIt",
     [](model::ModelStore &store, model::EditScope &edit) {
         AddKeyPoint(edit.data(), {0, 0});
         model::EditScope inner(store, model::kRefusable);
         AddKeyPoint(inner.data(), {1, 0});
         inner.rollback();
         // The one left is the test's own point at (9, 9). The inner rollback removes (1, 0) and
         // also (0, 0), which the outer scope had added.
         EXPECT_EQ(edit.data().keyPointCount, 1) << "the whole command is taken back";
     }},
};

INSTANTIATE_TEST_SUITE_P(Refusals, EditScopeRefusals, ::testing::ValuesIn(kRefusals),
                         kx::testing_support::CaseName{});

TEST_F(EditScopeTest, ACommandGoesOnAfterAnInnerRefusalAsOneEdit)
{
    {
        model::EditScope outer(store, model::kRefusable);
        AddKeyPoint(outer.data(), {0, 0});
        {
            model::EditScope inner(store, model::kRefusable);
            AddKeyPoint(inner.data(), {1, 0});
            inner.rollback();
        }
        AddKeyPoint(outer.data(), {2, 0});
        // Rolls back a second time within one edit, after more work has followed the inner
        // refusal. It also closes the edit before the scope ends.
        outer.rollback();
        EXPECT_FALSE(store.editOpen());
    }
    EXPECT_EQ(store.data().keyPointCount, 0) << "the second refusal goes back to the same start";
    {
        model::EditScope outer(store, model::kRefusable);
        {
            model::EditScope inner(store, model::kRefusable);
            AddKeyPoint(inner.data(), {1, 0});
            inner.rollback();
        }
        AddKeyPoint(outer.data(), {2, 0});
    }
    // The point at (2, 0), added after the inner refusal, is the whole result of the command.
    EXPECT_EQ(store.data().keyPointCount, 1);
    EXPECT_EQ(store.data().KeyPointTable[0].x, 2.0f);
    // One snapshot and one notice over both blocks: the first block was taken back and adds none.
    EXPECT_EQ(seen.snapshots, 1);
    EXPECT_EQ(seen.notices, 1);
}

TEST_F(EditScopeTest, RollbackNeedsARefusableEdit)
{
    {
        model::EditScope edit(store);
        EXPECT_DEATH(edit.rollback(), "without kRefusable");
    }
    model::EditScope plain(store);
    // A refusable scope inside a plain one dies in its constructor, before a rollback is even
    // asked for.
    EXPECT_DEATH(model::EditScope(store, model::kRefusable),
                 "inside one that cannot be taken back");
}

} // namespace
} // namespace kx::pre
