// Every report reaches the newest handler, shows the right text and buttons, and its answer
// becomes exactly one of: a repeat of the innermost operation, a return, an abandon or an exit.

#include "library/errors/error.h"

#include "library/errors/storage_error.h"
#include "library/errors/testing/error_test_host.h"
#include "library/files/stg_file.h"
#include "library/strings/library_strings.h"

#include <gtest/gtest.h>

#include "library/resources/library_string_ids.h"
#include "platform/testing/case_names.h"
#include <cerrno>
#include <vector>

namespace kx {
namespace {

using testing::ErrorScope;
using testing::ErrorTestHost;
using testing::ProcessExit;

// Looks up a text of the library's own string table by number, so a test pins which string is
// shown and stays independent of its wording.
std::string lib(int id)
{
    return LoadStringFrom(id, GetResourceModule());
}

// The program's own table holds one text. Its id 406 is 0x196, the low half of the info words
// 0xD0196 and 0x50196 used below.
const StringEntry kProgramStrings[] = {{406, "モデルを保存できませんでした。"}};

// Each test gets a fresh scripted host: it queues the answers first, raises a report, then reads
// in host.shown what was displayed and in what order.
class ErrorFramework : public ::testing::Test
{
protected:
    void SetUp() override { registerStringTable(ProgramModule, kProgramStrings); }
    // The registration is process-wide, so it is undone here or the string would stay visible to
    // later tests.
    void TearDown() override { unregisterStringTable(ProgramModule); }

    ErrorTestHost host;
    // Declared after host because it takes a reference to it; members are destroyed in reverse
    // order, so the scope ends while the host still exists.
    ErrorScope scope{host};
};

// Handlers are plain function pointers and can't capture a local, so the order of calls is
// recorded here. A test clears it before each report.
std::vector<int> g_calls;

// Takes code 7 itself and passes other codes on by raising them again. A report raised inside a
// handler goes to the next older one, and its result travels back through this return.
int newestHandler(int code, ErrorInfo info)
{
    g_calls.push_back(3);
    return code == 7 ? 70 : RaiseError(code, info);
}
int middleHandler(int code, ErrorInfo info)
{
    g_calls.push_back(2);
    return code == 8 ? 80 : RaiseError(code, info);
}
// Takes any code, which ends the chain. The result carries the nesting depth out to the test,
// since the depth is back at 0 once RaiseError has returned.
int oldestHandler(int code, ErrorInfo)
{
    g_calls.push_back(1);
    return 100 + static_cast<int>(CErrorHandlerList::depth());
}

TEST_F(ErrorFramework, EmptyListShowsNothingAndReturnsZero)
{
    CErrorHandlerList::Clear();
    EXPECT_EQ(RaiseError(err::Io, errinfo::IoOther), 0);
    EXPECT_TRUE(host.shown.empty());
}

TEST_F(ErrorFramework, HandlersAreTriedNewestFirstAndPassCodesOn)
{
    CErrorHandlerList::Clear();
    // The order of these calls is the point: the last one added is the first one tried.
    CErrorHandlerList::Add(oldestHandler);
    CErrorHandlerList::Add(middleHandler);
    CErrorHandlerList::Add(newestHandler);

    g_calls.clear();
    EXPECT_EQ(RaiseError(7, 0), 70);
    EXPECT_EQ(g_calls, (std::vector<int>{3}));

    g_calls.clear();
    EXPECT_EQ(RaiseError(8, 0), 80);
    EXPECT_EQ(g_calls, (std::vector<int>{3, 2}));

    // The oldest sees the depth of the chain; a deeper pass stays with the oldest.
    g_calls.clear();
    // Code 9 is refused twice, so three reports are nested when the oldest handler runs, and 100 +
    // 3 gives 103.
    EXPECT_EQ(RaiseError(9, 0), 103);
    EXPECT_EQ(g_calls, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(CErrorHandlerList::depth(), 0u);
}

// One report with its scripted answer and what must come of it. The case name also becomes part of
// the test's name.
struct ReportCase
{
    const char *name;
    int code;
    ErrorInfo info;
    // Only code 12 takes its message from errno; the other cases leave this 0.
    int errnoValue;
    std::string expectedText;
    std::string expectedCaption;
    // The sum of btn bits really shown, which can differ from the set in the info word: 0xE0007
    // asks for 14, but its unknown sub-code falls back to string 5 with set 5, Quit and Continue.
    unsigned expectedButtons;
    int answer;
    // Kept apart from the answer because the two can differ: Retry with no recovery point under
    // way comes back as Continue.
    int expectedResult;
};

// Must have static storage: the info word carries only its address, which is read when the test
// runs, long after the case table was built.
MathErrorRecord g_mathRecord{5, "log", 1.5, -2.0, 0.0};

class ReportTable : public ErrorFramework, public ::testing::WithParamInterface<ReportCase>
{
};

TEST_P(ReportTable, ShowsTextAndButtonsAndReturnsTheAnswer)
{
    const ReportCase &c = GetParam();
    host.errorAnswers = {c.answer};
    // Set directly before the report, because library calls in between may overwrite errno.
    errno = c.errnoValue;
    EXPECT_EQ(RaiseError(c.code, c.info), c.expectedResult);
    // An assertion that stops the test, as the record of the last dialog is dereferenced next.
    ASSERT_EQ(host.errorDialogCount(), 1);
    const auto *shown = host.lastError();
    EXPECT_EQ(shown->text, c.expectedText);
    EXPECT_EQ(shown->caption, c.expectedCaption);
    EXPECT_EQ(shown->style, c.expectedButtons);
    EXPECT_EQ(CErrorHandlerList::depth(), 0u);
}

using kx::testing_support::operator<<;
// The upper half of an info word is the button set, the lower half a string id or sub-code:
// 0xD0196 is set 13 (Quit 1 + Continue 4 + Cancel 8) with string 406. The lib() calls run when the
// suite is registered, before any SetUp, so they can use only the library's table; the program's
// text is spelled out. In the math case both arguments are padded to ten columns.
INSTANTIATE_TEST_SUITE_P(
    Reports, ReportTable,
    ::testing::Values(
        ReportCase{"ProgramString", err::General, 0xD0196, 0, "モデルを保存できませんでした。", "",
                   13, errans::Continue, errans::Continue},
        ReportCase{"IoMissingFile", err::Io, errinfo::IoOther, ENOENT, lib(35), "", 14,
                   errans::Continue, errans::Continue},
        ReportCase{"IoFailedOpen", err::Io, errinfo::IoOpen, EACCES, lib(28), "", 10, errans::Retry,
                   errans::Continue}, // no operation under way
        ReportCase{"IoErrnoNotListed", err::Io, errinfo::IoOther, EIO, lib(5), "", 5,
                   errans::Continue, errans::Continue},
        ReportCase{"IoNoSpace", err::Io, errinfo::IoOther, ENOSPC, lib(38), "", 14,
                   errans::Continue, errans::Continue},
        ReportCase{"ReadEndOfFile", err::Read, errinfo::ReadEof, 0, lib(46), "", 14,
                   errans::Continue, errans::Continue},
        ReportCase{"ReadNothingConverted", err::Read, errinfo::ReadNothing, 0, lib(47), "", 14,
                   errans::Continue, errans::Continue},
        ReportCase{"ReadUnknownSubCode", err::Read, 0xE0007, 0, lib(5), "", 5, errans::Continue,
                   errans::Continue},
        ReportCase{"UnknownCode", 42, 0, 0, lib(5), "", 5, errans::Continue, errans::Continue},
        ReportCase{"FpeDivision", err::Fpe, 0x83, 0, lib(18), lib(15), 13, errans::Continue,
                   errans::Continue},
        ReportCase{"FpeUnknownSubCode", err::Fpe, 0x89, 0, lib(16), lib(15), 13, errans::Continue,
                   errans::Continue},
        ReportCase{"FpeExplicit", err::Fpe, 0x8C, 0, lib(26), lib(15), 13, errans::Continue,
                   errans::Continue},
        ReportCase{"MathTotalLoss", err::Math, reinterpret_cast<ErrorInfo>(&g_mathRecord), 0,
                   lib(10) + "\n" + lib(14) + "log\n" + lib(13) + "       1.5," + "        -2",
                   lib(12), 13, errans::Continue, errans::Continue},
        // An end of the dialog that is no button returns like Continue with the code 4.
        ReportCase{"OtherEnd", err::Read, errinfo::ReadNothing, 0, lib(47), "", 14, 1,
                   errans::Retry}),
    kx::testing_support::CaseName{});

// The message is one run of result text, path, mode and position, each after its label. The mode
// is printed in hexadecimal, so "12" stands for 0x12, while the position 80 is printed in decimal.
TEST_F(ErrorFramework, StorageReportNamesResultPathModeAndPosition)
{
    host.errorAnswers = {errans::Continue};
    std::uint32_t mode = storageAccessFlags(3, 16);
    EXPECT_EQ(raiseStorageError(STG_E_FILENOTFOUND, "model.pmxl / Quiva.MSH", mode, 80), 5);
    EXPECT_EQ(host.lastError()->text,
              lib(35) + lib(51) + "model.pmxl / Quiva.MSH" + lib(52) + "12" + lib(53) + "80");
    EXPECT_EQ(host.lastError()->style, 14u);
}

// Different results may share a text, as access denied and sharing violation do. A result without
// an entry of its own gets StorageOther, and so does S_OK. No dialog is raised, so the fixture
// isn't needed.
TEST(StorageResultText, FollowsTheResultTable)
{
    const struct
    {
        HRESULT result;
        libstr::Id text;
    } cases[] = {
        {STG_E_ACCESSDENIED, libstr::ErrnoAccessDenied},
        {STG_E_SHAREVIOLATION, libstr::ErrnoAccessDenied},
        {STG_E_FILEALREADYEXISTS, libstr::ErrnoFileExists},
        {STG_E_FILENOTFOUND, libstr::ErrnoNoSuchFile},
        {STG_E_INVALIDNAME, libstr::ReadOther},
        {STG_E_MEDIUMFULL, libstr::ErrnoNoSpace},
        {STG_E_CANTSAVE, libstr::ErrnoBadFile},
        {STG_E_WRITEFAULT, libstr::WriteFault},
        {STG_E_READFAULT, libstr::ReadEof},
        {STG_E_INVALIDFLAG, libstr::ErrnoInvalidArgument},
        {STG_E_DOCFILECORRUPT, libstr::StorageOther},
        {S_OK, libstr::StorageOther},
    };
    for (const auto &c : cases)
        EXPECT_EQ(storageResultTextId(c.result), c.text) << std::hex << c.result;
    // Lower-case hexadecimal mode.
    StorageErrorRecord r;
    r.result = STG_E_WRITEFAULT;
    r.openMode = 0x1012;
    // Searching for label and digits together also proves that nothing, such as a 0x prefix,
    // stands between them.
    EXPECT_NE(storageErrorMessage(r).find(lib(52) + "1012"), std::string::npos);
    r.openMode = 0xAB;
    EXPECT_NE(storageErrorMessage(r).find(lib(52) + "ab"), std::string::npos);
}

TEST_F(ErrorFramework, CancelThrowsTheUserExceptionAndResetsTheDepth)
{
    host.errorAnswers = {errans::Cancel};
    try {
        errno = ENOENT;
        RaiseError(err::Io, errinfo::IoOther);
        FAIL() << "Cancel must abandon the command";
    } catch (const UserException &e) {
        // The exception carries the code of the abandoned report, here 12.
        EXPECT_EQ(e.code(), err::Io);
    }
    // Cancel leaves RaiseError by a throw, so the depth must be restored during unwinding. If it
    // stayed raised, the next report would start at an older handler.
    EXPECT_EQ(CErrorHandlerList::depth(), 0u);
    // The next report starts again at the newest handler (it reaches the default handler).
    host.errorAnswers = {errans::Continue};
    EXPECT_EQ(RaiseError(err::Read, errinfo::ReadEof), 5);
}

// Escape answers Cancel (2): the command ends, also on a dialog that offered no Cancel.
TEST_F(ErrorFramework, EscapeWithoutCancelEndsTheCommand)
{
    // Both reports show set 5, Quit and Continue: code 42 as an unknown code, 0x50196 because its
    // upper half asks for it.
    for (const auto &[code, info] :
         {std::pair<int, ErrorInfo>{42, 0}, std::pair<int, ErrorInfo>{err::General, 0x50196}}) {
        host.errorAnswers = {errans::Cancel};
        EXPECT_THROW(RaiseError(code, info), UserException) << code;
        // Confirms the premise of the test: the Cancel bit, 8, was not among the buttons.
        EXPECT_EQ(host.lastError()->style & btn::Cancel, 0u) << code;
        EXPECT_EQ(CErrorHandlerList::depth(), 0u);
    }
}

// The test host reports the end of the process as a ProcessExit exception, so the test can look at
// the status and go on.
TEST_F(ErrorFramework, QuitThenYesExitsWithAFailureStatus)
{
    host.errorAnswers = {errans::Quit};
    host.boxAnswers = {id::Yes};
    try {
        // The info word works out as (13 << 16) + 406 = 0xD0196.
        RaiseError(err::General, errinfo::general(btn::QuitContinueCancel, 406));
        FAIL() << "Quit and Yes must end the process";
    } catch (const ProcessExit &e) {
        EXPECT_NE(e.status, 0);
    }
    // The question: beep, then a task-modal Yes/No box with No as default.
    ASSERT_GE(host.shown.size(), 3u);
    EXPECT_EQ(host.shown[1].kind, "beep");
    EXPECT_EQ(host.shown[1].style, mb::IconQuestion);
    EXPECT_EQ(host.shown[2].kind, "box");
    EXPECT_EQ(host.shown[2].text, lib(4));
    EXPECT_EQ(host.shown[2].caption, lib(3));
    // With the second button as default, a stray Enter answers No and the program keeps running.
    EXPECT_EQ(host.shown[2].style, mb::YesNo | mb::IconQuestion | mb::DefButton2 | mb::TaskModal);
}

// The two queues are used in turn: Quit, No, Quit, No, Continue. That makes three error dialogs,
// and the last answer is what RaiseError returns.
TEST_F(ErrorFramework, QuitThenNoShowsTheSameDialogAgain)
{
    host.errorAnswers = {errans::Quit, errans::Quit, errans::Continue};
    host.boxAnswers = {id::No, id::No};
    EXPECT_EQ(RaiseError(err::General, errinfo::general(btn::QuitContinueCancel, 406)), 5);
    ASSERT_EQ(host.errorDialogCount(), 3);
    // The beeps and Yes/No boxes are recorded in the same list, so only the error dialogs are
    // compared.
    for (const auto &s : host.shown) {
        if (s.kind == "error") {
            EXPECT_EQ(s.text, "モデルを保存できませんでした。");
        }
    }
}

// Code 10 has a handler of its own, which must follow the same rule: after No the dialog comes
// back, and its second answer, Cancel, abandons the command.
TEST_F(ErrorFramework, QuitInTheArithmeticDialogsAsksToo)
{
    host.errorAnswers = {errans::Quit, errans::Cancel};
    host.boxAnswers = {id::No};
    EXPECT_THROW(RaiseError(err::Fpe, 0x81), UserException);
    EXPECT_EQ(host.errorDialogCount(), 2);
}

// Each Retry unwinds to the inner recovery point, which catches the request and loops, so the
// outer function is entered once. The counters live outside the lambdas because a repeat starts
// its function from the beginning.
TEST_F(ErrorFramework, RetryRepeatsTheInnermostOperation)
{
    host.errorAnswers = {errans::Retry, errans::Retry, errans::Continue};
    int outerRuns = 0;
    int innerRuns = 0;
    int result = withRecoveryPoint([&] {
        ++outerRuns;
        return withRecoveryPoint([&] {
            ++innerRuns;
            // Fails twice, then the third report is answered Continue.
            return RaiseError(err::Read, errinfo::ReadEof);
        });
    });
    EXPECT_EQ(result, 5);
    EXPECT_EQ(outerRuns, 1);
    EXPECT_EQ(innerRuns, 3);
    // Every pass, whether it ended by return or by exception, must have taken its count off the
    // recovery depth again.
    EXPECT_FALSE(recoveryPointActive());
}

// A retry request thrown here would find nobody to catch it, so the report has to return 5
// instead, without showing the dialog again.
TEST_F(ErrorFramework, RetryWithNoOperationUnderWayActsAsContinue)
{
    // A finished operation leaves nothing to resume.
    withRecoveryPoint([] { return 0; });
    host.errorAnswers = {errans::Retry};
    EXPECT_EQ(RaiseError(err::Read, errinfo::ReadEof), 5);
    EXPECT_EQ(host.errorDialogCount(), 1);
    EXPECT_EQ(CErrorHandlerList::depth(), 0u);
}

// Recovery points catch only retry requests. The user exception passes through both and runs their
// scope destructors, so nothing is repeated and the depth returns to 0.
TEST_F(ErrorFramework, CancelLeavesEveryRecoveryPoint)
{
    host.errorAnswers = {errans::Cancel};
    int runs = 0;
    EXPECT_THROW(withRecoveryPoint([&] {
                     ++runs;
                     withRecoveryPoint([&] { RaiseError(err::Read, errinfo::ReadEof); });
                 }),
                 UserException);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(recoveryPointActive());
}

TEST_F(ErrorFramework, FatalBox)
{
    const struct
    {
        int answer;
        bool exits;
    } cases[] = {{id::Abort, true}, {id::Ignore, false}, {id::Retry, false}};
    for (const auto &c : cases) {
        // The checks below index the list from 0, so the entries of the previous answer must go.
        host.shown.clear();
        host.boxAnswers = {c.answer};
        if (c.exits) {
            try {
                FatalErrorBox(1);
                ADD_FAILURE() << "Abort must end the process";
            } catch (const ProcessExit &e) {
                EXPECT_NE(e.status, 0);
            }
        } else {
            // Outside any operation Retry has nothing to resume, so the box returns its answer
            // just as it does for Ignore.
            EXPECT_EQ(FatalErrorBox(1), c.answer);
        }
        ASSERT_EQ(host.shown.size(), 2u);
        EXPECT_EQ(host.shown[0].kind, "beep");
        EXPECT_EQ(host.shown[1].text,
                  "メモリのサイズ変更に失敗しました。メモリ不足かもしれません。");
        EXPECT_EQ(host.shown[1].caption, "致命的なエラー");
        EXPECT_EQ(host.shown[1].style, mb::AbortRetryIgnore | mb::IconHand | mb::TaskModal);
    }
    // Retry inside an operation repeats it.
    host.boxAnswers = {id::Retry, id::Ignore};
    int runs = 0;
    // The first run is answered Retry and is unwound to the recovery point; the second is answered
    // Ignore, so the box returns and the loop ends after two runs.
    withRecoveryPoint([&] {
        ++runs;
        FatalErrorBox(0);
    });
    EXPECT_EQ(runs, 2);
}

// Nobody can answer the fatal box of a console program (the default host) or of a window
// program on a display nobody watches: it stops the process, saying why on standard error,
// instead of going on after the failure.
TEST(FatalBoxUnattended, StopsWithTheMessageOnStandardError)
{
    // setHost returns the host it replaces, so a null result shows that no earlier test left its
    // own host installed.
    ASSERT_EQ(setHost(nullptr), nullptr) << "the default host is in place";
    // The call runs in a child process, because the default host really ends it; the parent checks
    // the status 3 and the text on standard error.
    EXPECT_EXIT(FatalErrorBox(0), ::testing::ExitedWithCode(QuitExitStatus),
                "致命的なエラー: メモリの確保に失敗しました。");
}

// The answer is the one that does not go ahead: Cancel where the box has it, otherwise No or
// Abort. A box with only OK leaves no choice.
TEST(UnattendedAnswer, TheSafeWayOutOfEveryBox)
{
    const struct
    {
        unsigned style;
        int answer;
    } cases[] = {
        {mb::Ok, id::Ok},
        {mb::OkCancel, id::Cancel},
        {mb::AbortRetryIgnore | mb::IconHand, id::Abort},
        {mb::YesNoCancel, id::Cancel},
        {mb::YesNo | mb::DefButton2, id::No},
        {mb::RetryCancel, id::Cancel},
    };
    for (const auto &c : cases)
        EXPECT_EQ(unattendedAnswer(c.style), c.answer) << c.style;
}

} // namespace
} // namespace kx
