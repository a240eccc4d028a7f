// The text file writes numbers exactly as its conversion settings say (CR LF line ends, three
// exponent digits, no locale), classifies failed reads, and reports every failure restartably.

#include "library/files/file.h"

#include "library/errors/testing/error_test_host.h"
#include "library/strings/string_table.h"
#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"
#include <cerrno>
#include <clocale>
#include <cstring>
#include <functional>
#include <locale.h>
#include <vector>

namespace kx {
namespace {

using testing::ErrorScope;
using testing::ErrorTestHost;
using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;

// Fetches the library's own text for an id, so that the tests compare messages without repeating
// their wording.
std::string lib(int id)
{
    return LoadStringFrom(id, GetResourceModule());
}

// Gives each test a fresh folder and an error host that records reports and plays back prepared
// answers. `scope` takes a reference to `host`, so it must be declared after it; members are
// destroyed in reverse order, which ends the scope first.
class TextFile : public ::testing::Test
{
protected:
    // The bytes a write sequence puts in a new text file.
    std::string written(const std::function<void(Cfile &)> &write)
    {
        std::string path = dir.file("out.txt");
        {
            // The inner block destroys the file, and so flushes it, before its bytes are read
            // back.
            Cfile f(path, fmode::Write);
            write(f);
        }
        return readBytes(path);
    }

    TempDir dir;
    ErrorTestHost host;
    ErrorScope scope{host};
};

struct FormatCase
{
    const char *name;
    std::function<void(Cfile &)> write;
    const char *expected;
};

class TextFormat : public TextFile, public ::testing::WithParamInterface<FormatCase>
{
};

TEST_P(TextFormat, WritesTheExactText)
{
    EXPECT_EQ(written(GetParam().write), GetParam().expected);
    // Formatting alone must not raise a report, even where a value outgrows its field.
    EXPECT_TRUE(host.shown.empty());
}

using kx::testing_support::operator<<;
// In the first case "-2.5000e+000" fills all 12 columns, so nothing separates it from the number
// before it. In TooNarrowGrows, 1.25e+01 already exceeds width 5 and has no blank to give up, so
// the third exponent digit makes it nine characters long. In SettingsAreSticky, 1.25 is exact in
// binary and the tie rounds to the even digit, 1.2; the integer 12 takes the width 6 and ignores
// the precision.
INSTANTIATE_TEST_SUITE_P(
    Conversions, TextFormat,
    ::testing::Values(
        FormatCase{"Scientific12_4",
                   [](Cfile &f) { f.SetFormat(12, 4).Scientific() << 1.0 << -2.5 << endl; },
                   " 1.0000e+000-2.5000e+000\r\n"},
        FormatCase{"Fixed7_4", [](Cfile &f) { f.SetFormat(7, 4).Fixed() << 3.14159; }, " 3.1416"},
        FormatCase{"WidthWithoutPrecisionHasNoDecimals", [](Cfile &f) { f.SetWidth(10) << 3.7; },
                   "         4"},
        FormatCase{"NothingSetIsPlainF", [](Cfile &f) { f << 1.5 << ' ' << 2.5f; },
                   "1.500000 2.500000"},
        FormatCase{"NothingSetScientific", [](Cfile &f) { f.Scientific() << 1.5; },
                   "1.500000e+000"},
        FormatCase{"ThreeDigitExponentStays",
                   [](Cfile &f) { f.SetFormat(12, 4).Scientific() << 1e300 << -1e-300; },
                   " 1.0000e+300-1.0000e-300"},
        FormatCase{"TooNarrowGrows", [](Cfile &f) { f.SetFormat(5, 2).Scientific() << 12.5; },
                   "1.25e+001"},
        FormatCase{"GeneralKeepsPrecision",
                   [](Cfile &f) { f.SetFormat(8, 4).General() << 1234.5678 << 0.5; },
                   "    1235     0.5"},
        FormatCase{"SettingsAreSticky",
                   [](Cfile &f) { f.SetFormat(6, 1).Fixed() << 1.25 << 2.0 << 12; },
                   "   1.2   2.0    12"},
        FormatCase{"IntegerWidth",
                   [](Cfile &f) {
                       f.SetWidth(5) << static_cast<short>(-3) << 12L;
                       // Width -1 switches padding off, so this 12 directly follows the padded one
                       // and the text reads "1212".
                       f.SetWidth(-1) << 12L << ' ' << static_cast<unsigned short>(65535);
                   },
                   "   -3   1212 65535"},
        FormatCase{"CharactersAndStringsTakeNoWidth",
                   [](Cfile &f) { f.SetWidth(5) << static_cast<unsigned char>(65) << "ab" << 'c'; },
                   "Aabc"},
        FormatCase{"LineEndsBecomeCrLf",
                   [](Cfile &f) { f << "a\nb" << '\n'
                                    << endl
                                    << static_cast<char>(10); },
                   "a\r\nb\r\n\r\n\r\n"},
        FormatCase{"Blanks",
                   [](Cfile &f) {
                       // Zero and negative counts must add nothing, so the first bar has to be the
                       // first byte of the file.
                       f.WriteBlanks(0);
                       f.WriteBlanks(-3);
                       f << "|";
                       f.WriteBlanks(3);
                       f << "|";
                   },
                   "|   |"},
        FormatCase{"EmptyStringWritesNothing", [](Cfile &f) { f << "" << std::string(); }, ""}),
    kx::testing_support::CaseName{});

TEST_F(TextFile, ReadingIntoAShortStopsAtTheShort)
{
    std::string path = dir.file("in.txt");
    writeBytes(path, "  42");
    struct
    {
        short value = 0;
        // Lies right behind the short: a scan that stored a whole int through the reference would
        // overwrite this pattern.
        short canary = 0x5A5A;
    } v;
    Cfile f(path, fmode::Read);
    f >> v.value;
    EXPECT_EQ(v.value, 42);
    EXPECT_EQ(v.canary, 0x5A5A);
}

// One read from a file with the given content. The value comes back as text so that cases of
// different types fit one table.
struct ReadCase
{
    const char *name;
    const char *content;
    std::function<std::string(Cfile &)> read; // returns the value read, as text
    const char *expected;
    int expectedText; // library text of the report, 0 for none
};

class TextRead : public TextFile, public ::testing::WithParamInterface<ReadCase>
{
};

TEST_P(TextRead, ReadsOrReports)
{
    const ReadCase &c = GetParam();
    std::string path = dir.file("in.txt");
    writeBytes(path, c.content);
    // Continue makes the report return to the reader, so the value left in the variable can be
    // checked afterwards; Cancel would throw instead.
    if (c.expectedText)
        host.errorAnswers = {errans::Continue};
    Cfile f(path, fmode::Read);
    EXPECT_EQ(c.read(f), c.expected);
    if (c.expectedText) {
        // Stops the test here when no report was made, because the lines below look into the last
        // one.
        ASSERT_EQ(host.errorDialogCount(), 1);
        EXPECT_EQ(host.lastError()->text, lib(c.expectedText));
        EXPECT_EQ(host.lastError()->style, 14u);
    } else {
        EXPECT_EQ(host.errorDialogCount(), 0);
    }
}

// The type picks the operator>> under test. The initial value is captured by copy, and a failed
// scan must leave it untouched, which is why the failing cases expect "7".
template <class T> std::function<std::string(Cfile &)> readAs(T initial)
{
    return [initial](Cfile &f) {
        T v = initial;
        f >> v;
        return std::to_string(v);
    };
}

// A value too large for an int is refused with a report, but the narrower conversions wrap
// silently: 70000 - 65536 = 4464 for the short, and -1 becomes 4294967295, which is 32 bits even
// in a 64-bit long. 1e39 is above the largest float, about 3.4e38, and reads as infinity without a
// report. Blanks and line ends before a number are skipped, so a file holding nothing else ends as
// end of file, not as a bad number.
INSTANTIATE_TEST_SUITE_P(
    Scans, TextRead,
    ::testing::Values(
        ReadCase{"LettersIntoLong", "abc", readAs<long>(7), "7", 47},
        ReadCase{"EndOfFile", "  \r\n", readAs<long>(7), "7", 46},
        ReadCase{"SignWithoutDigits", "-x", readAs<int>(7), "7", 47},
        ReadCase{"TooLargeForInt", "99999999999", readAs<int>(7), "7", 47},
        ReadCase{"NegativeIntoUnsigned", "-1", readAs<unsigned long>(7), "4294967295", 0},
        ReadCase{"ShortKeeps16Bits", "70000", readAs<short>(7), "4464", 0},
        ReadCase{"ThreeDigitExponent", "1.5e+002", readAs<double>(0), "150.000000", 0},
        ReadCase{"TwoDigitExponent", "\r\n  -1.5E-02x", readAs<double>(0), "-0.015000", 0},
        ReadCase{"CommaEndsTheNumber", "1,5", readAs<double>(0), "1.000000", 0},
        ReadCase{"FloatTooLarge", "1e39", readAs<float>(0), "inf", 0},
        ReadCase{"CharDoesNotSkipBlanks", " x",
                 [](Cfile &f) {
                     char c = 0;
                     f >> c;
                     return std::string(1, c);
                 },
                 " ", 0},
        ReadCase{"CharAtEndOfFile", "",
                 [](Cfile &f) {
                     // The start value must survive, since there is no byte to store.
                     char c = 'k';
                     f >> c;
                     return std::string(1, c);
                 },
                 "k", 46},
        ReadCase{"TwoValuesOnALine", "12 -7\r\n",
                 [](Cfile &f) {
                     // The second scan has to start where the first one stopped, at the blank
                     // after 12.
                     int a = 0, b = 0;
                     f >> a >> b;
                     return std::to_string(a) + "/" + std::to_string(b);
                 },
                 "12/-7", 0}),
    kx::testing_support::CaseName{});

TEST_F(TextFile, ReadLineCases)
{
    // The result is the stored length minus one. Capacity 1 leaves room for the NUL only, so both
    // calls return -1 without moving on in the file. With capacity 10, "ABCDEFGHIJKL" is cut after
    // nine bytes (result 8), and the next call goes on with "JKL" (result 2).
    const struct
    {
        const char *content;
        int capacity;
        std::vector<std::pair<std::string, int>> lines; // text and result, in order
    } cases[] = {
        {"PKT4\r\nnext", 1, {{"", -1}, {"", -1}}},
        {"PKT4\r\nnext", 10, {{"PKT4", 3}, {"next", 3}, {"", -1}}},
        {"ABCDEFGHIJKL\r\n", 10, {{"ABCDEFGHI", 8}, {"JKL", 2}}},
        {"\r\nabc", 10, {{"", -1}, {"abc", 2}}},
        {"a\rb\r\n", 10, {{"a\rb", 2}}}, // a lone CR is data
    };
    std::string path = dir.file("lines.txt");
    for (const auto &c : cases) {
        writeBytes(path, c.content);
        Cfile f(path, fmode::Read);
        for (const auto &[text, result] : c.lines) {
            // Larger than every capacity in the table, and filled with Z so that a missing NUL
            // shows up as extra text.
            char buf[16];
            std::memset(buf, 'Z', sizeof buf);
            EXPECT_EQ(f.ReadLine(buf, c.capacity, '\n'), result) << c.content;
            EXPECT_EQ(std::string(buf), text) << c.content;
        }
    }
    // Running into the end of the file is an ordinary result of ReadLine and must not raise a
    // report.
    EXPECT_TRUE(host.shown.empty());
}

TEST_F(TextFile, RetryRepeatsAFailedOpenUntilTheFileExists)
{
    std::string path = dir.file("late.txt");
    host.errorAnswers = {errans::Retry, errans::Retry};
    // The file appears while the second report is waiting for its answer. So the first two
    // attempts fail, the third succeeds, and exactly two dialogs are counted.
    host.beforeAnswer = [&](int call) {
        if (call == 2)
            writeBytes(path, "17");
    };
    Cfile f(path, fmode::Read);
    ASSERT_TRUE(f.isOpen());
    EXPECT_EQ(host.errorDialogCount(), 2);
    EXPECT_EQ(host.lastError()->text, lib(35));
    EXPECT_EQ(host.lastError()->style, 10u); // Retry and Cancel
    // Reading the content shows that the stream left by the last attempt is usable.
    int v = 0;
    f >> v;
    EXPECT_EQ(v, 17);
}

TEST_F(TextFile, CancelAbandonsAFailedOpen)
{
    host.errorAnswers = {errans::Cancel};
    // The exception comes out of the constructor, so no object exists afterwards.
    EXPECT_THROW(Cfile(dir.file("missing.txt"), fmode::Read), UserException);
}

TEST_F(TextFile, ContinueReturnsTheFailureToTheCaller)
{
    // Retry and Cancel are all a failed open offers; an answer it does not offer returns.
    host.errorAnswers = {errans::Continue, errans::Continue, errans::Continue};
    Cfile f(dir.file("missing.txt"), fmode::Read);
    EXPECT_FALSE(f.isOpen());
    // Later operations on the unopened file report and fail instead of touching a null stream.
    int v = 5;
    f >> v;
    EXPECT_EQ(v, 5);
    EXPECT_EQ(host.lastError()->text, lib(29));
    EXPECT_EQ(f.Write("x", 1, 1), 0u);
}

TEST_F(TextFile, OpenFailures)
{
    const struct
    {
        const char *name;
        // Takes the pointer by reference: when the constructor throws, it stays null and the later
        // delete does nothing; should an open succeed against expectation, the object is still
        // freed.
        std::function<void(Cfile *&)> act;
        int text;
    } cases[] = {
        {"InvalidMode", [&](Cfile *&f) { f = new Cfile(dir.file("a.txt"), 6); }, 33},
        {"Folder", [&](Cfile *&f) { f = new Cfile(dir.file(""), fmode::Read); }, 28},
        // Linux error numbers are shown as the original platform's of the same sense.
        {"PathThroughAFile",
         [&](Cfile *&f) {
             // A plain file stands where the path needs a folder. The expected text is the same
             // one that a missing file gets.
             writeBytes(dir.file("plain.txt"), "x");
             f = new Cfile(dir.file("plain.txt/inner.txt"), fmode::Read);
         },
         35},
        // Plain files deny others write access while open.
        {"SecondWriter",
         [&](Cfile *&f) {
             // `first` lives until the lambda ends, so its lock is still held when the second open
             // is tried.
             Cfile first(dir.file("b.txt"), fmode::Write);
             f = new Cfile(dir.file("b.txt"), fmode::Write);
         },
         28},
        {"WriterWhileReading",
         [&](Cfile *&f) {
             writeBytes(dir.file("c.txt"), "x");
             Cfile reader(dir.file("c.txt"), fmode::Read);
             f = new Cfile(dir.file("c.txt"), fmode::Write);
         },
         28},
    };
    for (const auto &c : cases) {
        // Reports of the previous case are dropped, so that each case must produce exactly one of
        // its own.
        host.shown.clear();
        host.errorAnswers = {errans::Cancel};
        Cfile *f = nullptr;
        EXPECT_THROW(c.act(f), UserException) << c.name;
        delete f;
        ASSERT_EQ(host.errorDialogCount(), 1) << c.name;
        EXPECT_EQ(host.lastError()->text, lib(c.text)) << c.name;
    }
    // Two readers share; a refused writer left the file as it was.
    writeBytes(dir.file("d.txt"), "keep");
    // Both readers stay open to the end of the test, so the writer below meets a file in use.
    Cfile r1(dir.file("d.txt"), fmode::Read);
    Cfile r2(dir.file("d.txt"), fmode::Read);
    EXPECT_TRUE(r1.isOpen() && r2.isOpen());
    host.errorAnswers = {errans::Cancel};
    EXPECT_THROW(Cfile(dir.file("d.txt"), fmode::Write), UserException);
    // Write mode truncates, so unchanged content shows that the refusal came before the file was
    // emptied.
    EXPECT_EQ(readBytes(dir.file("d.txt")), "keep");
}

TEST_F(TextFile, OpenOnAnOpenFileClosesItFirst)
{
    Cfile f(dir.file("first.txt"), fmode::Write);
    f << "data";
    ASSERT_TRUE(f.Open(dir.file("second.txt"), fmode::Write));
    // `f` is still alive here, so the data can only have reached the disk through the close inside
    // Open.
    EXPECT_EQ(readBytes(dir.file("first.txt")), "data");
}

TEST_F(TextFile, AFailedWriteIsReportedNotTakenForSuccess)
{
    // On Linux this device opens normally and fails every write with "no space left", which gives
    // a write error on demand.
    Cfile f("/dev/full", fmode::Write);
    ASSERT_TRUE(f.isOpen());
    // Far more than a stdio buffer holds, so the failure shows up in Write itself and not only at
    // a later flush.
    std::string big(100000, 'x');
    host.errorAnswers = {errans::Retry, errans::Continue};
    // Retry writes again; the second failure is answered Continue and returns the shortfall.
    EXPECT_LT(f.Write(big.data(), 1, big.size()), big.size());
    EXPECT_EQ(host.errorDialogCount(), 2);
    EXPECT_EQ(host.lastError()->text, lib(38));
    EXPECT_EQ(host.lastError()->style, 14u);
    // Data still buffered when the file closes is reported too.
    f << "lost";
    // Close can report twice, once for the flush and once for fclose, so two answers are ready and
    // the count below is only a lower bound.
    host.errorAnswers = {errans::Continue, errans::Continue};
    f.Close();
    EXPECT_GE(host.errorDialogCount(), 3);
    // The object counts as closed even though its data could not be written.
    EXPECT_FALSE(f.isOpen());
}

TEST_F(TextFile, TellSeekAndLength)
{
    std::string path = dir.file("pos.txt");
    writeBytes(path, "ab\r\ncd");
    Cfile f(path, fmode::Read);
    EXPECT_EQ(f.GetLength(), 6u);
    char buf[8];
    f.ReadLine(buf, sizeof buf, '\n');
    EXPECT_EQ(f.Tell(), 4u); // the CR LF pair counts as two bytes
    // An offset of 1, negated, from the end of six bytes lands on position 5, the 'd'.
    EXPECT_EQ(f.Seek(1, fseek::End, 1), 0);
    EXPECT_EQ(f.ReadChar(), 'd');
    // This read past the last byte is what sets the flag that IsEOF returns next.
    EXPECT_EQ(f.ReadChar(), -1);
    EXPECT_EQ(f.IsEOF(), 1);
    EXPECT_EQ(f.Seek64(0, fseek::Begin), -1);
}

// Runs `fn` with a comma-decimal numeric locale in force, when the machine has one.
bool withCommaLocale(const std::function<void()> &fn)
{
    locale_t de = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", locale_t(0));
    // Returns before any setting has been changed, so the caller can simply skip the test.
    if (!de)
        return false;
    // Copied at once, because the string setlocale returns may be overwritten by the next call.
    std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // A thread's own locale takes precedence over the process-wide one, so both are switched to
    // put the comma in force everywhere.
    locale_t old = uselocale(de);
    fn();
    // The thread has to leave the locale before it is freed below.
    uselocale(old);
    std::setlocale(LC_NUMERIC, previous.c_str());
    freelocale(de);
    return true;
}

TEST_F(TextFile, NumbersIgnoreACommaDecimalLocale)
{
    auto write = [](Cfile &f) {
        f.SetFormat(10, 3).Fixed() << 1.5 << -2.25f;
        f.SetFormat(12, 4).Scientific() << 1234.5 << endl;
        // Setting both values back to -1 removes padding and precision, so 0.125 and the integer
        // appear without leading blanks.
        f.SetFormat(-1, -1).General() << 0.125 << ' ' << 1234567L;
    };
    std::string inC = written(write);
    // The first two fields are ten wide. 1.2345e+003 has eleven characters in a field of twelve,
    // which leaves the single blank before it.
    EXPECT_EQ(inC, "     1.500    -2.250 1.2345e+003\r\n0.125 1234567");
    std::string inComma;
    double a = 0, c = 0;
    float b = 0;
    if (!withCommaLocale([&] {
            char probe[16];
            std::snprintf(probe, sizeof probe, "%.1f", 1.5);
            // Leaves only the lambda when it fails, so withCommaLocale still restores the locale.
            ASSERT_STREQ(probe, "1,5"); // the locale is really in force
            inComma = written(write);
            // Reads the file just written while the comma locale is still in force, so scanning is
            // tested as well as formatting.
            Cfile f(dir.file("out.txt"), fmode::Read);
            f >> a >> b >> c;
        }))
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    EXPECT_EQ(inComma, inC);
    // 1.5, -2.25 and 1234.5 are exact in binary and were written with enough digits, so exact
    // comparison is right here.
    EXPECT_EQ(a, 1.5);
    EXPECT_EQ(b, -2.25f);
    EXPECT_EQ(c, 1234.5);
}

} // namespace
} // namespace kx
