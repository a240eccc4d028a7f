// One writer and one reader, written against Cfile, give back every typed value unchanged on
// every back end: text file, binary file, memory block and compound-file stream.

#include "library/files/bin_file.h"
#include "library/files/file.h"
#include "library/files/mem_file.h"
#include "library/files/stg_file.h"
#include "library/files/stm_file.h"

#include "library/errors/testing/error_test_host.h"
#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"
#include <cfloat>
#include <climits>
#include <cstring>
#include <functional>
#include <memory>

namespace kx {
namespace {

using testing::ErrorScope;
using testing::ErrorTestHost;
using testing_support::TempDir;

// A back end: a file to write, then the same data opened for reading.
class Backend
{
public:
    virtual ~Backend() = default;
    // Both calls hand out a reference to a file the back end owns. openRead may replace that
    // object, so a reference from openWrite must not be used afterwards.
    virtual Cfile &openWrite() = 0;
    virtual Cfile &openRead() = 0; // ends the writing
    virtual bool isText() const { return false; }
};

class TextBackend : public Backend
{
public:
    Cfile &openWrite() override { return *(m_file = std::make_unique<Cfile>(m_path, 1, 0)); }
    Cfile &openRead() override
    {
        m_file.reset(); // the writer holds the file alone until it closes
        return *(m_file = std::make_unique<Cfile>(m_path, 0, 0));
    }
    bool isText() const override { return true; }

private:
    // Members are destroyed in reverse order, so the file closes before its folder is removed;
    // m_path also needs m_dir to exist first.
    TempDir m_dir;
    std::string m_path = m_dir.file("values.txt");
    std::unique_ptr<Cfile> m_file;
};

class BinBackend : public Backend
{
public:
    Cfile &openWrite() override { return *(m_file = std::make_unique<CBinfile>(m_path, 1, 0)); }
    Cfile &openRead() override
    {
        m_file.reset();
        return *(m_file = std::make_unique<CBinfile>(m_path, 0, 0));
    }

private:
    TempDir m_dir;
    std::string m_path = m_dir.file("values.bin");
    std::unique_ptr<CBinfile> m_file;
};

class MemBackend : public Backend
{
public:
    Cfile &openWrite() override { return m_file; }
    Cfile &openRead() override
    {
        // The data lives only in this object, so reading starts by going back to the beginning
        // instead of opening again.
        m_file.Seek(0, fseek::Begin);
        return m_file;
    }

private:
    CMemfile m_file;
};

class StreamBackend : public Backend
{
public:
    Cfile &openWrite() override
    {
        m_storage = std::make_unique<CStgfile>(m_path, 4, fshare::Exclusive);
        m_stream = std::make_unique<CStmfile>(*m_storage, "Quiva.DAT", 1, fshare::Exclusive);
        return *m_stream;
    }
    Cfile &openRead() override
    {
        // The order matters: closing the stream flushes its buffer into the storage, and closing
        // the storage commits that to the file. Only then is the file opened again for reading.
        m_stream->Close();
        m_storage->Close();
        m_storage = std::make_unique<CStgfile>(m_path, 0, fshare::Exclusive);
        m_stream = std::make_unique<CStmfile>(*m_storage, "Quiva.DAT", 0, fshare::Exclusive);
        return *m_stream;
    }

private:
    TempDir m_dir;
    std::string m_path = m_dir.file("model.pmxl");
    std::unique_ptr<CStgfile> m_storage;
    std::unique_ptr<CStmfile> m_stream;
};

struct BackendCase
{
    const char *name;
    // A factory instead of a finished object, so each test gets its own fresh back end.
    std::function<std::unique_ptr<Backend>()> make;
};

class TypedFile : public ::testing::TestWithParam<BackendCase>
{
protected:
    void SetUp() override { backend = GetParam().make(); }

    // In a text file a character follows the previous record's line end.
    void skipLineEnd(Cfile &f)
    {
        if (backend->isText()) {
            EXPECT_EQ(f.ReadChar(), '\n');
        }
    }

    ErrorTestHost host; // any report fails the test: the host has no answers
    ErrorScope scope{host};
    // Declared last and so destroyed first: the files close while host and scope still exist.
    std::unique_ptr<Backend> backend;
};

const char kJapanese[] = "地盤の解析モデル①"; // bytes pass unchanged

TEST_P(TypedFile, ValuesSurviveARoundTrip)
{
    // 1.0 / 3.0 has no exact binary or decimal form, and 1e-300 and -DBL_MAX have three-digit
    // exponents, so lost digits or a cut exponent would show.
    const double doubles[] = {0.0, -2.5, 1.0 / 3.0, 6.283185307179586, 1e-300, -DBL_MAX};
    const float floats[] = {1.5f, -0.1f, FLT_MAX, 6.283185958862305f};

    {
        Cfile &f = backend->openWrite();
        f.Scientific().SetFormat(-1, 17); // enough digits for the text form to be exact
        for (double d : doubles)
            f << d << endl;
        for (float x : floats)
            f << x << endl;
        f << INT_MIN << endl << INT_MAX << endl;
        // long may be 64 bits wide, but the file form holds 32, so the limits are those of INT32.
        f << static_cast<long>(INT32_MIN) << endl << static_cast<long>(INT32_MAX) << endl;
        f << 0ul << endl << 0xFFFFFFFFul << endl;
        f << static_cast<short>(-32768) << endl << static_cast<short>(32767) << endl;
        f << static_cast<unsigned short>(0) << endl << static_cast<unsigned short>(65535) << endl;
        f << 'A' << endl << static_cast<unsigned char>(0xE9) << endl;
        // The empty string must add no byte: the reader below goes straight on to the Japanese
        // text.
        f << "" << kJapanese << endl;
        f << 4000000000u << endl;
    }

    Cfile &f = backend->openRead();
    for (double expected : doubles) {
        // The start value is not in the list, so a read that changes nothing fails the check.
        double d = 99.0;
        f >> d;
        EXPECT_EQ(d, expected);
    }
    for (float expected : floats) {
        float x = 99.0f;
        f >> x;
        EXPECT_EQ(x, expected);
    }
    int i1 = 0, i2 = 0;
    f >> i1 >> i2;
    EXPECT_EQ(i1, INT_MIN);
    EXPECT_EQ(i2, INT_MAX);
    long l1 = 0, l2 = 0;
    f >> l1 >> l2;
    EXPECT_EQ(l1, INT32_MIN);
    EXPECT_EQ(l2, INT32_MAX);
    unsigned long u1 = 7, u2 = 0;
    f >> u1 >> u2;
    EXPECT_EQ(u1, 0ul);
    EXPECT_EQ(u2, 0xFFFFFFFFul);
    short s1 = 0, s2 = 0;
    f >> s1 >> s2;
    EXPECT_EQ(s1, -32768);
    EXPECT_EQ(s2, 32767);
    unsigned short w1 = 7, w2 = 0;
    f >> w1 >> w2;
    EXPECT_EQ(w1, 0);
    EXPECT_EQ(w2, 65535);
    char c = 0;
    unsigned char uc = 0;
    skipLineEnd(f);
    f >> c;
    skipLineEnd(f);
    f >> uc;
    EXPECT_EQ(c, 'A');
    EXPECT_EQ(uc, 0xE9);
    skipLineEnd(f);
    // The buffer holds the text and its terminator and no more, so the read ends for lack of room,
    // not at a '\n'. The text form therefore still has its line end to skip, and the binary forms,
    // which have none, stop right before the next number.
    char text[sizeof kJapanese] = {};
    EXPECT_EQ(f.ReadLine(text, sizeof text, '\n'), static_cast<int>(sizeof kJapanese) - 2);
    EXPECT_STREQ(text, kJapanese);
    if (backend->isText())
        skipLineEnd(f);
    unsigned int u32 = 0;
    f >> u32;
    EXPECT_EQ(u32, 4000000000u);
    EXPECT_TRUE(host.shown.empty());
}

TEST_P(TypedFile, BinaryFormsHoldExactBytesAndFormattingAddsNone)
{
    if (backend->isText())
        GTEST_SKIP() << "binary back ends only";
    {
        Cfile &f = backend->openWrite();
        f.SetFormat(12, 4).Scientific().SetWidth(5);
        f << static_cast<short>(1) << endl;
        f.WriteBlanks(8);
        f << 1.5f << "PKT4"
          << "" << endl;
        // 2 bytes for the short, 4 for the float and 4 for the letters make 10; width, blanks, the
        // empty string and endl add none.
        EXPECT_EQ(f.Tell(), 10u);
        f << 'x';
    }
    Cfile &f = backend->openRead();
    unsigned char bytes[16] = {};
    EXPECT_EQ(f.Read(bytes, 1, sizeof bytes), 11u);
    // Little-endian: the short 1 is 01 00, and 1.5f is 0x3FC00000, stored as 00 00 C0 3F. No
    // terminator follows PKT4.
    const unsigned char expected[] = {0x01, 0x00, 0x00, 0x00, 0xC0, 0x3F, 'P', 'K', 'T', '4', 'x'};
    EXPECT_EQ(0, std::memcmp(bytes, expected, sizeof expected));
}

TEST_P(TypedFile, ShortBinaryReadChangesOnlyTheBytesThatArrive)
{
    if (backend->isText())
        GTEST_SKIP() << "binary back ends only";
    {
        Cfile &f = backend->openWrite();
        f << static_cast<short>(0x1234) << static_cast<short>(0x5678);
    }
    Cfile &f = backend->openRead();
    // A long is read as 4 bytes, here 34 12 78 56, which puts the second short in the upper half.
    long first = 0;
    f >> first;
    EXPECT_EQ(first, 0x56781234);
    EXPECT_TRUE(f.IsEOF());
    f.Seek(2, fseek::Begin);
    // Only 78 56 is left at offset 2. These bytes replace the low half 0x3344 and the upper 0x1122
    // stays, which gives 0x11225678.
    long partial = static_cast<long>(0x11223344);
    f >> partial;
    EXPECT_EQ(partial, 0x11225678);
    EXPECT_EQ(f.IsEOF(), 1);
    EXPECT_TRUE(host.shown.empty()); // a short read is not reported
}

TEST_P(TypedFile, SeekBackwardsWithTheNegateFlag)
{
    {
        Cfile &f = backend->openWrite();
        f << "abcdefgh";
    }
    Cfile &f = backend->openRead();
    char buf[4] = {};
    f.Read(buf, 1, 3);
    // Three bytes read leave the position at 3, and 2 back is 1, the 'b'. From the end, 8 - 3 = 5
    // is the 'f'.
    f.Seek(2, fseek::Current, 1);
    EXPECT_EQ(f.ReadChar(), 'b');
    f.Seek(3, fseek::End, 1);
    EXPECT_EQ(f.ReadChar(), 'f');
}

TEST_P(TypedFile, ValuesOutsideThe32BitsOfTheFormatsAreRefused)
{
    Cfile &f = backend->openWrite();
    // The sum is made in long, so this test needs a 64-bit long; with 32 bits the addition itself
    // would overflow.
    EXPECT_THROW(f << static_cast<long>(INT32_MAX) + 1, std::out_of_range);
    EXPECT_THROW(f << 0x100000000ul, std::out_of_range);
}

using kx::testing_support::operator<<;
// Each TEST_P above runs once per back end, so a new one needs only a Backend class and an entry
// here.
INSTANTIATE_TEST_SUITE_P(
    Backends, TypedFile,
    ::testing::Values(BackendCase{"TextFile", [] { return std::make_unique<TextBackend>(); }},
                      BackendCase{"BinaryFile", [] { return std::make_unique<BinBackend>(); }},
                      BackendCase{"Memory", [] { return std::make_unique<MemBackend>(); }},
                      BackendCase{"Stream", [] { return std::make_unique<StreamBackend>(); }}),
    kx::testing_support::CaseName{});

} // namespace
} // namespace kx
