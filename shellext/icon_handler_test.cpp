// The icon handler picks each file's icon from the few bytes its class reads, answers the
// unknown icon for anything it cannot read, keeps the object rules of its factories and icon
// objects (interfaces, aggregation, reference counts shared between threads, unload only after
// the last release), and its thumbnailer draws a model's icon as a PNG.

#include "shellext/icon_handler.h"
#include "shellext/thumbnailer/thumbnail_image.h"

#include "library/errors/file_reason.h"
#include "model/file/example_models.h"
#include "model/file/model_file.h"
#include "model/file/model_version.h"
#include "platform/compound_file/compound_file.h"
#include "platform/files/atomic_replace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "platform/testing/case_names.h"
#include <sys/stat.h>

namespace kx::shell {
namespace {

using namespace kx::com;
namespace fs = std::filesystem;

// A folder of its own for each instance, with a random number in its name so that tests running
// side by side do not meet. The destructor removes it with its contents, also when a failed ASSERT
// leaves the test early.
class ScratchDir
{
public:
    ScratchDir()
    {
        std::random_device rd;
        m_path = fs::temp_directory_path() / ("kxshell_" + std::to_string(rd()));
        fs::create_directories(m_path);
    }
    ~ScratchDir() { fs::remove_all(m_path); }
    std::string file(const std::string &name) const { return (m_path / name).string(); }

private:
    fs::path m_path;
};

using Bytes = std::vector<unsigned char>;

// Lays the values out as the classifiers read them, lowest byte first: 5, 3 becomes 05 00 00 00 03
// 00 00 00.
Bytes le32s(std::initializer_list<std::uint32_t> values)
{
    Bytes b;
    for (std::uint32_t v : values)
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<unsigned char>(v >> (8 * i)));
    return b;
}

// The length is given apart from the text so that a case can include the terminating zero ("PKT4",
// 5) or stay shorter than the three bytes the classifier needs ("TK", 2).
Bytes text(const char *s, std::size_t n)
{
    return Bytes(s, s + n);
}

// A compound file with the given streams ("Storage/Stream" names one inside a storage).
void writeCompound(const std::string &path, const std::map<std::string, Bytes> &streams)
{
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but goes
    // on.
    std::shared_ptr<Storage> root;
    ASSERT_EQ(StgCreateDocfile(path, STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, root),
              S_OK);
    for (const auto &[name, bytes] : streams) {
        // A name without a slash puts its stream in the root. "Merrow Data/DocInfoUN" first makes
        // the storage "Merrow Data", which replaces `parent`, and then the stream "DocInfoUN" in
        // it. The storage is made anew for each such name, so a case may put only one stream in a
        // storage.
        std::shared_ptr<Storage> parent = root;
        std::string leaf = name;
        if (auto slash = name.find('/'); slash != std::string::npos) {
            ASSERT_EQ(root->CreateStorage(name.substr(0, slash),
                                          STGM_READWRITE | STGM_SHARE_EXCLUSIVE, parent),
                      S_OK);
            leaf = name.substr(slash + 1);
        }
        std::shared_ptr<Stream> s;
        ASSERT_EQ(parent->CreateStream(leaf, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, s), S_OK);
        std::uint32_t done = 0;
        ASSERT_EQ(s->Write(bytes.data(), std::uint32_t(bytes.size()), &done), S_OK);
    }
    ASSERT_EQ(root->Commit(), S_OK);
}

// An icon object of `clsid` with `path` loaded.
struct Handler
{
    // Two pointers to the same object, each with a reference of its own. Tests that count
    // references rely on these two.
    IExtractIconA *extract = nullptr;
    IPersistFile *persist = nullptr;

    // Uses EXPECT because ASSERT returns from the function, which gtest does not allow in a
    // constructor. `clsid` must be one of the five classes, since the factory pointer is used at
    // once.
    explicit Handler(const CLSID &clsid)
    {
        IClassFactory *factory = nullptr;
        EXPECT_EQ(DllGetClassObject(clsid, IID_IClassFactory, reinterpret_cast<void **>(&factory)),
                  S_OK);
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_IExtractIconA,
                                          reinterpret_cast<void **>(&extract)),
                  S_OK);
        // The icon object does not need its factory any more, so from here on it is the one object
        // this Handler keeps alive.
        factory->Release();
        EXPECT_EQ(extract->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&persist)),
                  S_OK);
    }
    ~Handler()
    {
        persist->Release();
        extract->Release();
    }
    // The result of Load is left aside on purpose of the check: a refused path empties the stored
    // one, and GetIconLocation then answers with the unknown icon.
    HRESULT location(const std::u16string &path, int &index, unsigned &flags)
    {
        persist->Load(path.c_str(), 0);
        char file[4096];
        return extract->GetIconLocation(0, file, sizeof file, &index, &flags);
    }
};

std::u16string wide(const std::string &s)
{
    return std::u16string(s.begin(), s.end()); // the test paths are ASCII
}

// One file and the icon its class must give. `index` is the final icon index, not the classifier's
// result, so the row's mapping is tested too.
struct ClassifierCase
{
    const char *name;
    const CLSID *clsid;
    std::map<std::string, Bytes> streams; // empty: a plain text file
    int index;
};

class Classifier : public ::testing::TestWithParam<ClassifierCase>
{
};

TEST_P(Classifier, ChoosesTheIcon)
{
    const ClassifierCase &c = GetParam();
    ScratchDir dir;
    const std::string path = dir.file("file.pmxl");
    // The text starts with the letters of a model header, so only the missing compound-file format
    // can make the class refuse it.
    if (c.streams.empty())
        std::ofstream(path) << "PKT4\r\nnot a compound file\r\n";
    else
        writeCompound(path, c.streams);
    Handler h(*c.clsid);
    // No icon has the index -1, so a call that leaves the index unset cannot pass.
    int index = -1;
    unsigned flags = 0;
    const HRESULT hr = h.location(wide(path), index, flags);
    EXPECT_EQ(index, c.index);
    if (c.index == kUnknownIcon) {
        EXPECT_EQ(hr, S_FALSE);
        EXPECT_EQ(flags, GIL_PERINSTANCE | GIL_NOTFILENAME);
    } else {
        EXPECT_EQ(hr, S_OK);
        EXPECT_EQ(flags, GIL_PERINSTANCE | GIL_DONTCACHE);
    }
}

const char kHeader[] = "CSelFileDlg.Header";

using kx::testing_support::operator<<;
// The expected index is the classifier's result put through the class's row: "VRL" gives 3 and
// then icon 6, a set bit in the second header class gives 2 and then 10. The value 2 in
// HeaderBitClear has bit 1 set, which must not count. MerrowEmpty has 9 as its first value, which
// must not count either. MerrowStreamOutsideStorage has the right stream name in the root, where
// the class must not find it.
INSTANTIATE_TEST_SUITE_P(
    Table, Classifier,
    ::testing::Values(
        ClassifierCase{"ModelNotAnalysed", &CLSID_ModelFileIcons, {{kHeader, text("PKT4", 5)}}, 2},
        ClassifierCase{"ModelAnalysed", &CLSID_ModelFileIcons, {{kHeader, text("TKP4", 5)}}, 3},
        ClassifierCase{"ModelOtherKind", &CLSID_ModelFileIcons, {{kHeader, text("VRLxyz", 6)}}, 6},
        ClassifierCase{
            "ModelShortHeader", &CLSID_ModelFileIcons, {{kHeader, text("TK", 2)}}, kUnknownIcon},
        ClassifierCase{
            "ModelLowerCase", &CLSID_ModelFileIcons, {{kHeader, text("pkt4", 5)}}, kUnknownIcon},
        ClassifierCase{"ModelWithoutHeader",
                       &CLSID_ModelFileIcons,
                       {{"Other", text("PKT4", 5)}},
                       kUnknownIcon},
        ClassifierCase{"PlainTextFile", &CLSID_ModelFileIcons, {}, kUnknownIcon},
        ClassifierCase{"DocInfoSecondBelow", &CLSID_DocInfoIcons, {{"DocInfo", le32s({5, 3})}}, 0},
        ClassifierCase{"DocInfoComparedUnsigned",
                       &CLSID_DocInfoIcons,
                       {{"DocInfo", le32s({1, 0xFFFFFFFFu})}},
                       1},
        ClassifierCase{
            "DocInfoShort", &CLSID_DocInfoIcons, {{"DocInfo", le32s({5})}}, kUnknownIcon},
        ClassifierCase{"HeaderBitClear", &CLSID_HeaderBitIcons, {{"Header", le32s({2})}}, 4},
        ClassifierCase{"HeaderBitSet", &CLSID_HeaderBitIcons, {{"Header", le32s({3})}}, 5},
        ClassifierCase{
            "SecondHeaderBitClear", &CLSID_SecondHeaderBitIcons, {{"Header", le32s({0})}}, 9},
        ClassifierCase{
            "SecondHeaderBitSet", &CLSID_SecondHeaderBitIcons, {{"Header", le32s({1})}}, 10},
        ClassifierCase{
            "MerrowEmpty", &CLSID_MerrowIcons, {{"Merrow Data/DocInfoUN", le32s({9, 0, 0})}}, 7},
        ClassifierCase{
            "MerrowFilled", &CLSID_MerrowIcons, {{"Merrow Data/DocInfoUN", le32s({0, 0, 4})}}, 8},
        ClassifierCase{"MerrowStreamOutsideStorage",
                       &CLSID_MerrowIcons,
                       {{"DocInfoUN", le32s({0, 1, 1})}},
                       kUnknownIcon}),
    kx::testing_support::CaseName{});

TEST(IconHandler, MissingFileAndOverlongPathGetTheUnknownIcon)
{
    Handler h(CLSID_ModelFileIcons);
    int index = -1;
    unsigned flags = 0;
    EXPECT_EQ(h.location(u"/nonexistent/model.pmxl", index, flags), S_FALSE);
    EXPECT_EQ(index, kUnknownIcon);
    // One character over the limit: 260 where 259 are kept.
    const std::u16string longPath(kMaxPath + 1, u'a');
    EXPECT_EQ(h.persist->Load(longPath.c_str(), 0), E_INVALIDARG);
    char file[4096];
    // Load has refused the long path and dropped the earlier one, so the handler now has no file
    // to look at.
    EXPECT_EQ(h.extract->GetIconLocation(0, file, sizeof file, &index, &flags), S_FALSE);
    EXPECT_EQ(index, kUnknownIcon);
}

TEST(IconHandler, LocationFitsTheCallersBufferOrFails)
{
    Handler h(CLSID_ModelFileIcons);
    // Filled with a letter so that each byte the call writes can be seen.
    char small[4] = {'x', 'x', 'x', 'x'};
    int index = 0;
    unsigned flags = 0;
    EXPECT_EQ(h.extract->GetIconLocation(0, small, sizeof small, &index, &flags), E_INVALIDARG);
    EXPECT_EQ(small[0], '\0');
    EXPECT_EQ(small[1], 'x'); // nothing written beyond the terminator
    char file[4096];
    // No path has been loaded, but the file name is written before the file is classified, so it
    // is there even though the icon is unknown.
    h.extract->GetIconLocation(0, file, sizeof file, &index, &flags);
    EXPECT_NE(std::string(file).find("libkxshell.so"), std::string::npos) << file;
}

TEST(IconHandler, ExtractLeavesTheIconsToTheCaller)
{
    Handler h(CLSID_ModelFileIcons);
    // Each handle starts with its own address, a value that is not null, so the checks below show
    // that Extract has cleared it.
    IconHandle large = &large, small = &small;
    EXPECT_EQ(h.extract->Extract("x", kUnknownIcon, &large, &small, 48), S_FALSE);
    EXPECT_EQ(large, nullptr);
    EXPECT_EQ(small, nullptr);
}

TEST(ClassFactory, InterfaceAndAggregationRules)
{
    // Set to a value that is not null before each failing call, to show that the call itself
    // clears the pointer.
    void *p = &p;
    // The class exists, but its factory is no icon object. The factory made for this call must be
    // gone again afterwards, which the unload check at the end of the test would otherwise reveal.
    EXPECT_EQ(DllGetClassObject(CLSID_ModelFileIcons, IID_IExtractIconA, &p), E_NOINTERFACE);
    EXPECT_EQ(p, nullptr);
    const CLSID unknown = {0x12345678, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
    p = &p;
    EXPECT_EQ(DllGetClassObject(unknown, IID_IUnknown, &p), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(p, nullptr);

    IUnknown *unk = nullptr;
    ASSERT_EQ(
        DllGetClassObject(CLSID_ModelFileIcons, IID_IUnknown, reinterpret_cast<void **>(&unk)),
        S_OK);
    IClassFactory *factory = nullptr;
    ASSERT_EQ(unk->QueryInterface(IID_IClassFactory, reinterpret_cast<void **>(&factory)), S_OK);
    EXPECT_EQ(factory->LockServer(true), E_NOTIMPL);
    p = &p;
    EXPECT_EQ(factory->CreateInstance(unk, IID_IUnknown, &p), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(p, nullptr);
    p = &p;
    // The opposite mix-up: the icon object is made, refuses the factory interface and is deleted
    // by the factory's Release.
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &p), E_NOINTERFACE);
    EXPECT_EQ(p, nullptr);
    // Both pointers belong to one factory, so releasing one leaves a count of 1 and releasing the
    // other ends the object.
    EXPECT_EQ(factory->Release(), 1u);
    EXPECT_EQ(unk->Release(), 0u);
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST(ClassFactory, UnloadOnlyAfterTheLastRelease)
{
    // The object count belongs to the whole process. An object left over from an earlier test
    // would spoil each check below, so the test stops here in that case.
    ASSERT_EQ(DllCanUnloadNow(), S_OK);
    IClassFactory *factory = nullptr;
    ASSERT_EQ(DllGetClassObject(CLSID_ModelFileIcons, IID_IClassFactory,
                                reinterpret_cast<void **>(&factory)),
              S_OK);
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    IPersistFile *persist = nullptr;
    ASSERT_EQ(
        factory->CreateInstance(nullptr, IID_IPersistFile, reinterpret_cast<void **>(&persist)),
        S_OK);
    factory->Release();
    // The factory is gone and the icon object remains; it alone must hold the module.
    EXPECT_EQ(ModuleObjectCount(), 1u);
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    IUnknown *same = nullptr;
    // The second reference is taken through another interface, which shows that the interfaces
    // share one count.
    ASSERT_EQ(persist->QueryInterface(IID_IUnknown, reinterpret_cast<void **>(&same)), S_OK);
    EXPECT_EQ(persist->Release(), 1u); // the second reference keeps it
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    EXPECT_EQ(same->Release(), 0u);
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

// Eight threads each take and drop a reference 20000 times, 160000 pairs in all. A lost update
// would leave the count off its starting value of 2 or delete the object while it is in use.
TEST(ClassFactory, CountsHoldUnderThreads)
{
    Handler h(CLSID_ModelFileIcons);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&h] {
            for (int i = 0; i < 20000; ++i) {
                IUnknown *u = nullptr;
                h.persist->QueryInterface(IID_IUnknown, reinterpret_cast<void **>(&u));
                u->Release();
            }
        });
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(h.extract->AddRef(), 3u); // the handler's two references and this one
    h.extract->Release();
    // The factory was released in Handler's constructor, so only the icon object is counted.
    EXPECT_EQ(ModuleObjectCount(), 1u);
}

// A file that cannot be opened gives an empty vector, which then fails the comparison with an
// icon's bytes.
Bytes fileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An index without an image fails the test and gives an empty vector, as the pointer and the size
// start at zero.
Bytes iconBytes(int index)
{
    const unsigned char *data = nullptr;
    std::size_t size = 0;
    EXPECT_TRUE(KxShellIconPng(index, &data, &size));
    return Bytes(data, data + size);
}

// Icon `index` as the thumbnailer draws it at the size runThumbnailer asks for.
Bytes iconThumbnail(int index)
{
    const Bytes png = iconBytes(index);
    return thumbnailPng(png.data(), png.size(), 128).value();
}

// Runs the tool through the shell and returns its exit status, or -1 when a signal ended it. The
// paths stand in single quotes, so they must not contain one themselves.
int runThumbnailer(const std::string &input, const std::string &output)
{
    const std::string cmd = std::string(KX_BIN_DIR "/kxshell-thumb -s 128 '") + input + "' '" +
                            output + "' 2>/dev/null";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Thumbnailer, DrawsTheIconOfAWrittenAndOfASolvedModel)
{
    ScratchDir dir;
    const std::string model = dir.file("square.pmxl");
    {
        auto store = std::make_unique<model::ModelData>();
        model::file::buildSquareModel(*store, true);
        store->Doc.modified = 1;
        model::file::WriteOptions o;
        o.view = model::file::exampleView();
        o.create = true;
        ASSERT_TRUE(model::file::writeModelFile(*store, model, o).ok);
    }
    ASSERT_EQ(runThumbnailer(model, dir.file("written.png")), 0);
    {
        // Changes the header signature of the same file in place of a real solver run. Only the
        // icon that belongs to the header may change: 2 before, 3 after.
        auto root = model::file::loadForUpdate(model, false);
        model::file::writeAnalysedHeaderSignature(*root); // what a solver run leaves
        model::file::commitToFile(*root, model);
    }
    ASSERT_EQ(runThumbnailer(model, dir.file("solved.png")), 0);
    EXPECT_EQ(fileBytes(dir.file("written.png")), iconThumbnail(2));
    EXPECT_EQ(fileBytes(dir.file("solved.png")), iconThumbnail(3));
    // Were the two icons alike, the comparisons above would pass without telling the two states
    // apart.
    EXPECT_NE(iconThumbnail(2), iconThumbnail(3));
    const Bytes signature = {0x89, 'P', 'N', 'G'};
    const Bytes solved = fileBytes(dir.file("solved.png"));
    // Must stop the test when it fails, because std::equal below reads as many bytes from `solved`
    // as the signature has.
    ASSERT_GE(solved.size(), signature.size());
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), solved.begin()));
}

TEST(Thumbnailer, RefusesForeignFiles)
{
    ScratchDir dir;
    std::ofstream(dir.file("notes.pmxl")) << "just text";
    EXPECT_NE(runThumbnailer(dir.file("notes.pmxl"), dir.file("out.png")), 0);
    // A proper compound file, but its stream "Header" belongs to another class; without
    // "CSelFileDlg.Header" it is no model.
    writeCompound(dir.file("other.pmxl"), {{"Header", le32s({1})}});
    EXPECT_NE(runThumbnailer(dir.file("other.pmxl"), dir.file("out.png")), 0);
    EXPECT_NE(runThumbnailer(dir.file("missing.pmxl"), dir.file("out.png")), 0);
    EXPECT_FALSE(fs::exists(dir.file("out.png")));
}

// A name that is not valid UTF-8 is used as it is: it never comes to name another file (the
// one that a replacement character would name) nor loses its bytes from the invalid one on.
TEST(Thumbnailer, NamesAreUsedByteForByte)
{
    // The byte FF occurs in no valid UTF-8 text. EF BF BD is the replacement character U+FFFD,
    // which a lossy conversion would put in its place.
    const std::string invalid = "plan\xff.pmxl", replaced = "plan\xef\xbf\xbd.pmxl";
    {
        // The invalid name holds text and the replaced name a model. A tool that converted the
        // name would draw the model instead of refusing with status 1.
        ScratchDir dir;
        std::ofstream(dir.file(invalid)) << "just text";
        writeCompound(dir.file(replaced), {{kHeader, text("PKT4", 5)}});
        EXPECT_EQ(runThumbnailer(dir.file(invalid), dir.file("text.png")), 1);
        EXPECT_EQ(runThumbnailer(dir.file(replaced), dir.file("model.png")), 0);
        EXPECT_EQ(fileBytes(dir.file("model.png")), iconThumbnail(2));
    }
    {
        // The other way round: only the invalid name holds a model. Converting the name or cutting
        // it at the invalid byte, to "plan", would lead to a text file.
        ScratchDir dir;
        writeCompound(dir.file(invalid), {{kHeader, text("PKT4", 5)}});
        std::ofstream(dir.file(replaced)) << "just text";
        std::ofstream(dir.file("plan")) << "just text";
        EXPECT_EQ(runThumbnailer(dir.file(invalid), dir.file("model.png")), 0);
        EXPECT_EQ(fileBytes(dir.file("model.png")), iconThumbnail(2));
    }
}

TEST(Thumbnailer, LongPathsGetTheirThumbnail)
{
    ScratchDir dir;
    // An empty name makes the path end in a separator, so folder names can be appended directly.
    // Six names of 60 characters with their slashes add 366 characters, more than the 259 an icon
    // object keeps, while each name stays within the usual limit of 255.
    std::string folder = dir.file("");
    // Not `+` on a temporary: GCC 12 takes the literal's copy for an overflow (its bug 105329).
    for (int i = 0; i < 6; ++i)
        folder.append(60, char('a' + i)).append("/");
    fs::create_directories(folder);
    const std::string model = folder + "model.pmxl";
    // Guards the test itself: with a shorter path it would pass without testing the length.
    ASSERT_GT(model.size(), kMaxPath);
    writeCompound(model, {{kHeader, text("TKP4", 5)}});
    EXPECT_EQ(runThumbnailer(model, dir.file("long.png")), 0);
    EXPECT_EQ(fileBytes(dir.file("long.png")), iconThumbnail(3));
}

// Names of things that are no file: refused at once (status 1, not the 124 of the time limit).
TEST(Thumbnailer, RefusesWhatIsNoRegularFileWithoutWaiting)
{
    ScratchDir dir;
    // Opening a FIFO for reading waits for a writer, and none comes here. /dev/zero has no end, so
    // reading it whole would never finish.
    ASSERT_EQ(::mkfifo(dir.file("fifo.pmxl").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", dir.file("zero.pmxl"));
    fs::create_directory(dir.file("folder.pmxl"));
    for (const char *name : {"fifo.pmxl", "zero.pmxl", "folder.pmxl"}) {
        // `timeout` ends a tool that hangs after 20 seconds and returns 124, so a hang shows up as
        // a wrong status and does not stop the test run.
        const std::string cmd = std::string("timeout 20 " KX_BIN_DIR "/kxshell-thumb '") +
                                dir.file(name) + "' '" + dir.file("out.png") + "' 2>/dev/null";
        const int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << name;
    }
    EXPECT_FALSE(fs::exists(dir.file("out.png")));
}

// What stands at the output name before a run, and what the run must leave there.
struct OutputCase
{
    const char *name;
    std::function<void(const ScratchDir &)> prepare; // makes what stands at "out.png"
    // The path given to the tool. It is put in the scratch folder unless it starts with a slash,
    // as the device's path does.
    const char *output;                              // in the scratch folder, or a path from "/"
    int status;
    int refusal; // the errno whose reason the refusal names; 0 when written
};

class ThumbnailOutput : public ::testing::TestWithParam<OutputCase>
{
};

// The output is a new file renamed over the name: a link there is replaced (its target keeps its
// bytes, a dangling one creates nothing), a folder, FIFO or device is refused at once with the
// reason and the path, and nothing is left beside it.
TEST_P(ThumbnailOutput, IsANewFileOrARefusalWithItsReason)
{
    const OutputCase &c = GetParam();
    ScratchDir dir;
    writeCompound(dir.file("m.pmxl"), {{kHeader, text("PKT4", 5)}});
    // The target for the link cases. Its content is compared at the end to show that nothing was
    // written through the link.
    std::ofstream(dir.file("other.png")) << "kept";
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);
    c.prepare(dir);
    const std::string output = c.output[0] == '/' ? std::string(c.output) : dir.file(c.output);
    // The tool's messages go to a file in the same folder, which therefore counts among the
    // entries below.
    const std::string cmd = std::string("timeout 20 " KX_BIN_DIR "/kxshell-thumb '") +
                            dir.file("m.pmxl") + "' '" + output + "' 2>'" + dir.file("err") + "'";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.status);
    std::ifstream errFile(dir.file("err"));
    // The extra parentheses keep this from being read as a function declaration.
    const std::string err((std::istreambuf_iterator<char>(errFile)), {});
    if (c.refusal != 0) {
        EXPECT_NE(err.find(kx::fileErrorReason(c.refusal)), std::string::npos) << err;
        EXPECT_NE(err.find(output), std::string::npos) << err;
    } else {
        // Read only when it is a file: a FIFO would block the test as it blocked the tool.
        ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(output))) << err;
        // This run gives no size, and the output must then be the stored icon byte for byte, not a
        // scaled one.
        EXPECT_EQ(fileBytes(output), iconBytes(2));
    }
    EXPECT_EQ(fileBytes(dir.file("other.png")), Bytes({'k', 'e', 'p', 't'}));
    EXPECT_TRUE(fs::is_fifo(dir.file("fifo")));
    // The dangling link points to this name, so it would exist if the tool had written through the
    // link.
    EXPECT_FALSE(fs::exists(dir.file("missing.png")));
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto &e : fs::directory_iterator(dir.file("")))
        ++entries;
    // Four entries are there in each case: m.pmxl, other.png, fifo and err. out.png is the fifth
    // where it exists. symlink_status looks at the name itself, so a link counts even when its
    // target is missing.
    EXPECT_EQ(entries, fs::exists(fs::symlink_status(dir.file("out.png"))) ? 5u : 4u)
        << "a temporary was left beside the output";
}

// For the cases that need nothing at the output name beforehand.
void nothing(const ScratchDir &) {}

// A link is replaced whatever it points to, even a FIFO, while a FIFO standing at the name itself
// is refused. Refused outputs give status 3, which tells them from the status 1 of a refused
// input. FileAsFolder uses a plain file as if it were a folder in the path, which gives ENOTDIR.
const OutputCase kOutputCases[] = {
    {"Nothing", nothing, "out.png", 0, 0},
    {"File", [](const ScratchDir &d) { std::ofstream(d.file("out.png")) << "old"; }, "out.png", 0,
     0},
    {"LinkToFile",
     [](const ScratchDir &d) { fs::create_symlink(d.file("other.png"), d.file("out.png")); },
     "out.png", 0, 0},
    {"DanglingLink",
     [](const ScratchDir &d) { fs::create_symlink(d.file("missing.png"), d.file("out.png")); },
     "out.png", 0, 0},
    {"LinkToFifo",
     [](const ScratchDir &d) { fs::create_symlink(d.file("fifo"), d.file("out.png")); }, "out.png",
     0, 0},
    {"Fifo", [](const ScratchDir &d) { ::mkfifo(d.file("out.png").c_str(), 0644); }, "out.png", 3,
     kx::platform::kNotAFileError},
    {"Folder", [](const ScratchDir &d) { fs::create_directory(d.file("out.png")); }, "out.png", 3,
     EISDIR},
    {"Device", nothing, "/dev/null", 3, kx::platform::kNotAFileError},
    {"FileAsFolder", [](const ScratchDir &d) { std::ofstream(d.file("out.png")) << "old"; },
     "out.png/x.png", 3, ENOTDIR},
};

// gtest allows only letters, digits and underscores in these names, so a new case needs a name
// without spaces or hyphens.
INSTANTIATE_TEST_SUITE_P(Cases, ThumbnailOutput, ::testing::ValuesIn(kOutputCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Icons, ElevenDistinctImages)
{
    std::vector<Bytes> seen;
    for (int i = 0; i < kIconCount; ++i) {
        const Bytes b = iconBytes(i);
        // Each image is compared with those before it, so each pair among the eleven is checked
        // once.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), b), 0) << "icon " << i;
        seen.push_back(b);
    }
    const unsigned char *data = nullptr;
    std::size_t size = 0;
    // kIconCount is the first index past the last image. kUnknownIcon must have no image either,
    // as it only tells the caller to use its own icon.
    EXPECT_FALSE(KxShellIconPng(kIconCount, &data, &size));
    EXPECT_FALSE(KxShellIconPng(kUnknownIcon, &data, &size));
}

} // namespace
} // namespace kx::shell
