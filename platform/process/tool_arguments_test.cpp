// The one rule of the tools' command lines: operands and the tool's options in any order, an
// option's value taken whatever it starts with, "--" ending the options, --help and -h answered
// on standard output, anything else that starts with "-" refused on standard error.
#include "platform/process/tool_arguments.h"

#include "platform/testing/case_names.h"

#include <gtest/gtest.h>

namespace kx::platform {
namespace {

using kx::testing_support::operator<<;

constexpr const char *Usage = "usage: tool [-s SIZE] [--full] IN OUT\n";

// One command line and what reading it must give.
struct LineCase
{
    const char *name;
    std::vector<const char *> args; // after the tool's name
    // None when the tool goes on, 0 after help, 2 after a refusal.
    std::optional<int> exit;
    std::vector<std::string> operands;
    std::vector<std::pair<std::string, std::string>> options;
    const char *out;
    // Only the start of the error output, so a row may stop after the message and leave out the
    // usage that follows it.
    const char *err;
};

// In DoubleDashEndsTheOptions the first "--" is dropped and the second, coming after it, is an
// operand like "--help". In HelpAnywhere the unknown "--nope" does no harm, because reading ends
// at "--help" with status 0.
const LineCase kCases[] = {
    {"OptionsBetweenOperands",
     {"a", "--full", "b", "-s", "-5"},
     std::nullopt,
     {"a", "b"},
     {{"--full", ""}, {"-s", "-5"}},
     "",
     ""},
    {"DoubleDashEndsTheOptions",
     {"--full", "--", "-a", "--help", "--"},
     std::nullopt,
     {"-a", "--help", "--"},
     {{"--full", ""}},
     "",
     ""},
    {"HelpAnywhere", {"a", "b", "--help", "--nope"}, 0, {"a", "b"}, {}, Usage, ""},
    {"ShortHelp", {"-h"}, 0, {}, {}, Usage, ""},
    {"UnknownOption",
     {"a", "-b"},
     2,
     {"a"},
     {},
     "",
     "tool: unknown option -b\nusage: tool [-s SIZE] [--full] IN OUT\n"},
    {"LoneDashIsNoPath", {"a", "-"}, 2, {"a"}, {}, "", "tool: unknown option -\n"},
    {"ValueMissing", {"a", "-s"}, 2, {"a"}, {}, "", "tool: -s needs a value\n"},
    // An empty argument is no path and no number: never taken as "not given" or as a folder.
    {"EmptyValue", {"a", "-s", "", "b"}, 2, {"a"}, {}, "", "tool: -s needs a value\n"},
    {"EmptyOperand", {"a", ""}, 2, {"a"}, {}, "", "tool: an empty argument names nothing\n"},
    {"EmptyOperandAfterDoubleDash",
     {"--", "a", ""},
     2,
     {"a"},
     {},
     "",
     "tool: an empty argument names nothing\n"},
};

class ToolArgumentsTest : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(ToolArgumentsTest, ReadsTheLineByTheRule)
{
    const LineCase &c = GetParam();
    // A full path, so the messages expected to start with "tool:" also prove that the folder is
    // cut off.
    std::vector<const char *> argv{"/usr/bin/tool"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // The constructor itself writes the usage and the messages, so it has to run between the start
    // of the capture and the reading of it.
    const ToolArguments line(int(argv.size()), argv.data(), Usage,
                             {{"-s", true}, {"--full", false}});
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(line.exitStatus(), c.exit);
    EXPECT_EQ(out, c.out);
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(err.rfind(c.err, 0), 0u) << err;
    // A line that ends the tool is judged by its status and output alone; its operands and options
    // are not compared.
    if (!c.exit) {
        EXPECT_EQ(line.operands(), c.operands);
        EXPECT_EQ(line.options(), c.options);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ToolArgumentsTest, ::testing::ValuesIn(kCases),
                         kx::testing_support::CaseName{});

// A text and the number it must give when 1 to 3 is allowed.
struct NumberCase
{
    const char *name;
    const char *text;
    std::optional<int> value; // in 1..3
};

// The rows 1 and 3 show that both ends of the range belong to it, 0 and 4 that the next numbers do
// not. 4294967298 is 2 to the power 32 plus 2: cut to 32 bits it would become 2 and wrongly fit
// the range.
const NumberCase kNumbers[] = {
    {"Plain", "2", 2},
    {"Blanks", " 3 ", 3},
    {"Lowest", "1", 1},
    {"BelowTheRange", "0", std::nullopt},
    {"AboveTheRange", "4", std::nullopt},
    {"Negative", "-1", std::nullopt},
    {"Empty", "", std::nullopt},
    {"Letters", "abc", std::nullopt},
    {"TrailingLetters", "2x", std::nullopt},
    {"Exponent", "1e3", std::nullopt},
    {"Fraction", "2.5", std::nullopt},
    {"BeyondInt", "4294967298", std::nullopt},
};

class WholeArgumentTest : public ::testing::TestWithParam<NumberCase>
{
};

// The limits 1 and 3 are fixed here, so every row of the table is written for them.
TEST_P(WholeArgumentTest, TakesOnlyAWholeNumberInItsRange)
{
    EXPECT_EQ(wholeArgument(GetParam().text, 1, 3), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Cases, WholeArgumentTest, ::testing::ValuesIn(kNumbers),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx::platform
