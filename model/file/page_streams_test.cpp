// The page layout's elements through open and save: kept byte for byte while the layout is not
// changed, written when it was, and a damaged page document stops nothing else of the model.

#include "library/host/scripted_host.h"
#include "library/layout/page_document.h"
#include "model/file/example_models.h"
#include "model/file/model_file.h"
#include "model/file/model_file_layout.h"
#include "model/file/save_procedure.h"
#include "model/file/storage_access.h"
#include "model/file/testing/model_file_testing.h"

#include <gtest/gtest.h>

namespace kx::model::file {
namespace {
using namespace testing;

// Sets the view alone; no confirmation flag, no writing listener and the default read options go
// with these saves.
SaveRequest request()
{
    SaveRequest r;
    r.view = exampleView();
    return r;
}

// Builds the bytes through the layout's own writer, so that the tests compare a real page document
// and another text gives other bytes.
Bytes pageImage(const std::string &text)
{
    kx::layout::PageSet set;
    auto t = std::make_unique<kx::layout::TextObject>();
    t->rect = {10, 10, 200, 60};
    t->text = text;
    set.pages[0].push_back(std::move(t));
    return kx::layout::writePageDocument(set);
}

// A saved square model whose file also holds a page document and the layout's item storage.
class PageStreams : public ::testing::Test
{
protected:
    // The square model is written first and both layout elements are then put into its storage
    // directly: writePageStreams would skip a document without printModified, and the embedded
    // items have no writer there.
    void SetUp() override
    {
        buildSquareModel(st, true);
        writeOrFail(st, path, true);
        auto root = loadForUpdate(path, false);
        writeStreamCreate(*root, layout::kPrintDoc, stored, path);
        auto ole = openOrCreateStorage(*root, layout::kPrintOleDoc, path);
        writeStreamCreate(*ole, "Contents", Bytes{1, 2, 3, 4, 5}, path);
        commitToFile(*root, path);
    }
    // A fatal assertion in a helper returns from the helper alone, so after a failed open the test
    // body still runs on.
    void open(const std::string &file)
    {
        OpenResult r = openModelFile(st, file);
        ASSERT_TRUE(r.ok) << r.message;
    }

    // Declaration order matters: path is built from dir, and scope refers to host, so host must be
    // constructed before it and destroyed after it.
    TempDir dir;
    const std::string path = dir.file("model.pmxl");
    const Bytes stored = pageImage("地盤");
    model::ModelData st;
    ScriptedHost host;
    HostScope scope{host};
};

TEST_F(PageStreams, UnchangedLayoutIsKeptThroughSaveAndSaveAs)
{
    open(path);
    EXPECT_EQ(st.Doc.pageDocument, stored);
    std::string oleContents(layout::kPrintOleDoc);
    oleContents += "/Contents";
    const auto before = readAllElements(path);
    // Marks the model but not the layout: printModified stays 0, writePageStreams returns early,
    // and the bytes must come from the storage the save starts from.
    st.Doc.modified = 1;
    ASSERT_EQ(saveModel(st, request()), SaveOutcome::Saved);
    auto after = readAllElements(path);
    EXPECT_EQ(after.at(layout::kPrintDoc), before.at(layout::kPrintDoc));
    EXPECT_EQ(after.at(oleContents), (Bytes{1, 2, 3, 4, 5}));

    // This target does not exist yet, so the embedded items can have got there only from the
    // current file's storage.
    const std::string other = dir.file("other.pmxl");
    ASSERT_EQ(saveModelAs(st, other, request()), SaveOutcome::Saved);
    after = readAllElements(other);
    EXPECT_EQ(after.at(layout::kPrintDoc), stored);
    EXPECT_EQ(after.at(oleContents), (Bytes{1, 2, 3, 4, 5}));
}

TEST_F(PageStreams, ChangedLayoutIsWrittenAndReadBack)
{
    open(path);
    const Bytes changed = pageImage("変更後のページ");
    st.Doc.pageDocument = changed;
    st.Doc.printModified = 1; // only the layout changed
    ASSERT_EQ(saveModel(st, request()), SaveOutcome::Saved);
    EXPECT_EQ(st.Doc.printModified, 0);
    EXPECT_EQ(readAllElements(path).at(layout::kPrintDoc), changed);
    // Emptied so that the last comparison cannot pass on the copy still in memory.
    st.Doc.pageDocument.clear();
    open(path);
    EXPECT_EQ(st.Doc.pageDocument, changed);
}

TEST_F(PageStreams, ModelWithoutLayoutGetsNone)
{
    model::ModelData fresh;
    buildSquareModel(fresh, true);
    const std::string file = dir.file("fresh.pmxl");
    writeOrFail(fresh, file, true);
    EXPECT_EQ(readAllElements(file).count(layout::kPrintDoc), 0u);
    open(file);
    EXPECT_TRUE(st.Doc.pageDocument.empty());
}

TEST_F(PageStreams, DamagedPageDocumentLeavesTheModelOpen)
{
    auto root = loadForUpdate(path, false);
    // Replaces the intact document with seven bytes the layout reader reports as damaged; the open
    // copies them without parsing.
    writeStreamCreate(*root, layout::kPrintDoc, Bytes{0xF6, 0xFF, 0xFF, 0xFF, 0x40, 0, 0}, path);
    commitToFile(*root, path);
    model::ModelData reference;
    buildSquareModel(reference, true);
    open(path);
    expectSameModel(reference, st);
    kx::layout::PageSet set;
    EXPECT_TRUE(kx::layout::readPageDocument(st.Doc.pageDocument, set).damaged);
    EXPECT_EQ(set.pages.size(), 1u);
}

} // namespace
} // namespace kx::model::file
