// The print page's work state: restored from a model on open (the image byte for byte, the page's
// items into the temporary file), saved into a file of the user's choice, and nothing taken from
// a model without it or with a later version of it.
#include "post/core/post_doc_store.h"

#include "model/file/storage_access.h"
#include "platform/testing/case_names.h"
#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

namespace kx::post {
namespace {

using kx::Bytes;
using testing_support::TempDir;
using testing_support::operator<<;

Bytes pattern(std::size_t n)
{
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = std::uint8_t((i * 7 + 3) & 0xFF);
    return b;
}

Bytes withVersion(std::int32_t version, const Bytes &image)
{
    // Sized first: GCC 12 takes an insert after the four bytes for an overflow (its bug 105329).
    Bytes b(4 + image.size());
    for (int i = 0; i < 4; ++i)
        b[std::size_t(i)] = std::uint8_t((std::uint32_t(version) >> (8 * i)) & 0xFF);
    std::copy(image.begin(), image.end(), b.begin() + 4);
    return b;
}

// A model file with a "Quiva.DAT" stream, and the page's work state when `entry` is given.
void writeModel(const std::string &path, const Bytes *entry, const Bytes *item)
{
    std::shared_ptr<Storage> root;
    ASSERT_FALSE(Failed(StgCreateDocfileInMemory(root)));
    model::file::writeStreamCreate(*root, "Quiva.DAT", pattern(40), "");
    if (entry) {
        auto doc = model::file::openOrCreateStorage(*root, kPrintDocStorage, "");
        model::file::writeStreamCreate(*doc, kPrintDocStream, *entry, "");
    }
    if (item) {
        auto items = model::file::openOrCreateStorage(*root, kPrintOleStorage, "");
        auto sub = model::file::openOrCreateStorage(*items, "Item1", "");
        model::file::writeStreamCreate(*sub, "Contents", *item, "");
    }
    ASSERT_FALSE(Failed(root->commitAs(path)));
}

std::vector<std::string> rootNames(const std::string &path)
{
    std::shared_ptr<Storage> root;
    EXPECT_FALSE(Failed(StgOpenStorage(path, STGM_READ | STGM_SHARE_EXCLUSIVE, root)));
    std::vector<StatStg> all;
    EXPECT_FALSE(Failed(root->EnumElements(all)));
    std::vector<std::string> names;
    for (const auto &e : all)
        names.push_back(e.name);
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<Bytes> readAt(const std::string &path, const std::string &storage,
                            const std::string &sub, const std::string &stream)
{
    std::shared_ptr<Storage> root;
    if (Failed(StgOpenStorage(path, STGM_READ | STGM_SHARE_EXCLUSIVE, root)))
        return std::nullopt;
    auto s = storage.empty() ? root : model::file::openStorage(*root, storage, "");
    if (!sub.empty())
        s = model::file::openStorage(*s, sub, "");
    return model::file::readStream(*s, stream, "");
}

struct SizeCase
{
    const char *name;
    std::size_t size;
};

class PrintWorkRoundTrip : public ::testing::TestWithParam<SizeCase>
{
};

// Sizes around the 8192-byte blocks the image is copied in.
TEST_P(PrintWorkRoundTrip, RestoredOnOpenAndSavedIntoANewFile)
{
    TempDir dir;
    const Bytes image = pattern(GetParam().size);
    const Bytes entry = withVersion(1, image);
    const Bytes item = pattern(300);
    const std::string model = dir.file("model.pmxl");
    writeModel(model, &entry, &item);

    CPostDocStore store(dir.path().string());
    ASSERT_EQ(restorePrintWorkOnOpen(store, model), 1);
    EXPECT_EQ(store.documentPath(), model);
    EXPECT_EQ(store.image(), image);
    // The page's items wait in the temporary file.
    ASSERT_FALSE(store.tempFile().empty());
    EXPECT_EQ(readAt(store.tempFile(), "Item1", "", "Contents"), item);

    const std::string saved = dir.file("work.pmx");
    ASSERT_TRUE(savePrintWorkToFile(store, saved));
    EXPECT_EQ(rootNames(saved), (std::vector<std::string>{kPrintDocStorage, kPrintOleStorage}));
    EXPECT_EQ(readAt(saved, kPrintDocStorage, "", kPrintDocStream), entry);
    EXPECT_EQ(readAt(saved, kPrintOleStorage, "Item1", "Contents"), item);

    // Saved into the model itself, its own streams stay.
    ASSERT_TRUE(savePrintWorkToFile(store, model));
    EXPECT_EQ(readAt(model, "", "", "Quiva.DAT"), pattern(40));
    EXPECT_EQ(readAt(model, kPrintDocStorage, "", kPrintDocStream), entry);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PrintWorkRoundTrip,
                         ::testing::Values(SizeCase{"OneByte", 1}, SizeCase{"BlockLessOne", 8191},
                                           SizeCase{"OneBlock", 8192},
                                           SizeCase{"BlockAndOne", 8193}),
                         testing_support::CaseName{});

TEST(PrintWork, NothingIsTakenFromAModelWithoutItOrWithALaterVersion)
{
    TempDir dir;
    const std::string plain = dir.file("plain.pmxl");
    writeModel(plain, nullptr, nullptr);
    const Bytes later = withVersion(2, pattern(10));
    const std::string newer = dir.file("newer.pmxl");
    writeModel(newer, &later, nullptr);

    CPostDocStore store(dir.path().string());
    store.image() = pattern(5); // from an earlier model
    EXPECT_EQ(restorePrintWorkOnOpen(store, plain), 0);
    EXPECT_TRUE(store.image().empty());
    // The temporary file exists and is empty: the page opens blank.
    EXPECT_EQ(std::filesystem::file_size(store.tempFile()), 0u);
    EXPECT_EQ(restorePrintWorkOnOpen(store, newer), 0);
    EXPECT_TRUE(store.image().empty());

    // An empty image writes nothing into an existing model.
    ASSERT_TRUE(savePrintWorkToFile(store, plain));
    EXPECT_EQ(rootNames(plain), std::vector<std::string>{"Quiva.DAT"});
}

TEST(PrintWork, TemporaryFileLivesUntilTheNextResetAndNoDocumentGivesAnEmptyOne)
{
    TempDir dir;
    CPostDocStore store(dir.path().string());
    EXPECT_FALSE(store.hasDocument());
    const std::string temp = store.GetPrintDocFile(kPrintOleStorage);
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(std::filesystem::file_size(temp), 0u);
    EXPECT_EQ(store.GetPrintDocFile(kPrintOleStorage), temp);
    // No compound temporary file: the items are not written.
    std::shared_ptr<Storage> target;
    ASSERT_FALSE(Failed(StgCreateDocfileInMemory(target)));
    EXPECT_EQ(store.SaveOleDoc(*target, kPrintOleStorage), 0);
    store.Reset();
    EXPECT_FALSE(std::filesystem::exists(temp));
    EXPECT_TRUE(store.tempFile().empty());
}

TEST(PrintWork, AnotherKindOfFileIsNotReplaced)
{
    TempDir dir;
    const std::string other = dir.file("notes.pmx");
    std::ofstream(other) << "not a model";
    CPostDocStore store(dir.path().string());
    store.image() = pattern(20);
    EXPECT_FALSE(savePrintWorkToFile(store, other));
    std::ifstream in(other);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "not a model");
}

} // namespace
} // namespace kx::post
