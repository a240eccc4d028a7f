/*
 * Passes an error report down a list of handlers, newest first, until one answers it with a
 * dialog. A handler that does not know the code calls RaiseError again, and the shared g_depth
 * makes that call choose the next older one. An answer either returns to the reporter or leaves by
 * exception: UserException abandons the command, RetryRequest repeats it from a recovery point.
 * Both ways out reset g_depth, so the next report starts at the newest handler again.
 */
#include "library/errors/error.h"

#include "library/errors/storage_error.h"
#include "library/host/host.h"
#include "library/host/message_box.h"
#include "library/resources/library_string_ids.h"
#include "library/strings/library_strings.h"
#include "library/strings/string_table.h"

#include <cerrno>
#include <cfenv>
#include <clocale>
#include <cstdio>
#include <locale.h>
#include <new>
#include <optional>
#include <vector>

namespace kx {

namespace {

// Ordered from oldest to newest; built at first use, so errors can be reported before anything was
// installed.
std::vector<ErrorHandler> &handlerList()
{
    static std::vector<ErrorHandler> list{DefaultErrorHandler, FpeErrorHandler, MathErrorHandler};
    return list;
}

// How many handler calls are nested at the moment; the list size less this number is the index of
// the handler to call.
unsigned g_depth = 0;

// The Yes/No question after Quit; Yes ends the process with a failure status.
void confirmQuit()
{
    int a = MessageBoxBeep(text(libstr::QuitQuestion), text(libstr::QuitCaption),
                           mb::YesNo | mb::IconQuestion | mb::DefButton2);
    if (a == id::Yes)
        host().exitProcess(QuitExitStatus);
}

[[noreturn]] void abandon(int code)
{
    g_depth = 0;
    throw UserException(code);
}

// The answer loop shared by the handlers of the default handler. The answer counts whatever
// buttons were shown: Escape answers Cancel and ends the command also where no Cancel was
// offered; an end that is no answer returns 4 (the operation goes on as after Continue).
int answerLoop(int code, const std::string &message, const std::string &caption, unsigned buttons)
{
    // Repeats only when Quit was chosen and the question then answered with No.
    for (;;) {
        int a = host().errorDialog(message, caption, buttons);
        switch (a) {
        case errans::Continue:
            return errans::Continue;
        case errans::Quit:
            confirmQuit();
            continue; // No: the same dialog again
        case errans::Cancel:
            abandon(code);
        case errans::Retry:
            g_depth = 0;
            // Without an operation under way there is nothing to repeat: act as Continue.
            if (!recoveryPointActive())
                return errans::Continue;
            throw detail::RetryRequest{};
        default:
            return errans::Retry;
        }
    }
}

int ShowGenericError(int code)
{
    return answerLoop(code, text(libstr::UnknownError), std::string(), btn::QuitContinue);
}

int HandleGeneralError(ErrorInfo info)
{
    // The low 16 bits number the message and the next 16 choose the buttons: 0x00010005 is message
    // 5 with button set 1.
    std::string message = numberedText(static_cast<int>(info & 0xFFFF), ProgramModule);
    return answerLoop(err::General, message, std::string(),
                      static_cast<unsigned>((info >> 16) & 0xFFFF));
}

std::optional<libstr::Id> errnoTextId(int e)
{
    // The position in this table is the offset from ErrnoFirst, so its order must match the string
    // ids: ENOENT at index 8 takes the text 8 after the first.
    static const int table[] = {E2BIG,  EACCES, EBADF,   EDEADLOCK, EDOM,   EEXIST, EINVAL,
                                EMFILE, ENOENT, ENOEXEC, ENOMEM,    ENOSPC, ERANGE, EXDEV};
    for (int i = 0; i < static_cast<int>(sizeof table / sizeof table[0]); ++i)
        if (table[i] == e)
            return textAt(libstr::ErrnoFirst, i);
    return std::nullopt;
}

int HandleIoError(ErrorInfo info, int savedErrno)
{
    std::optional<libstr::Id> id = errnoTextId(savedErrno);
    // An errno outside the table gets the general text with its own buttons; those in info are
    // then not used.
    if (!id)
        return ShowGenericError(err::Io);
    return answerLoop(err::Io, text(*id), std::string(),
                      static_cast<unsigned>((info >> 16) & 0xFFFF));
}

int HandleReadError(ErrorInfo info)
{
    static const libstr::Id ids[] = {libstr::ReadEof, libstr::ReadNothing, libstr::ReadOther};
    unsigned sub = static_cast<unsigned>(info & 0xFFFF);
    if (sub > 2)
        return ShowGenericError(err::Read);
    return answerLoop(err::Read, text(ids[sub]), std::string(),
                      static_cast<unsigned>((info >> 16) & 0xFFFF));
}

int HandleStorageError(ErrorInfo info)
{
    // Here info carries the address of a record instead of packed bits. The record is only read
    // and has to stay valid until the dialog is answered; 0 leads to the general text.
    const auto *record = reinterpret_cast<const StorageErrorRecord *>(info);
    if (!record)
        return ShowGenericError(err::Storage);
    return answerLoop(err::Storage, storageErrorMessage(*record), std::string(), record->buttonSet);
}

// "% 10.3g" in the C locale, whatever the user's locale.
std::string formatArgument(double v)
{
    // Created once and kept. uselocale changes the calling thread alone, and the previous locale
    // is put back right after printing.
    static locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    locale_t old = uselocale(c);
    char buf[64];
    std::snprintf(buf, sizeof buf, "% 10.3g", v);
    uselocale(old);
    return std::string(buf).substr(0, 19);
}

// The answers of the floating-point and math dialogs: Quit asks, Cancel abandons, every other
// answer returns 5.
int arithmeticAnswer(int code, const std::string &message, const std::string &caption)
{
    for (;;) {
        int a = host().errorDialog(message, caption, btn::QuitContinueCancel);
        if (a == errans::Quit) {
            confirmQuit();
            continue;
        }
        if (a == errans::Cancel) {
            // The floating-point flags stay set until cleared; left alone, they could be taken for
            // a new error after the command was abandoned.
            std::feclearexcept(FE_ALL_EXCEPT);
            abandon(code);
        }
        return errans::Continue;
    }
}

} // namespace

bool recoveryPointActive()
{
    return detail::recoveryDepth() > 0;
}

// A count above 0 means that a RetryRequest will be caught; at 0 the handlers do not throw one.
int &detail::recoveryDepth()
{
    static int depth = 0;
    return depth;
}

// With the three default handlers a storage error is first given to index 2 (math), which raises
// it again for index 1 (floating point) and then index 0 (default). The answer travels back
// through the same calls, each lowering g_depth by one. An empty list returns 0 without a dialog.
int RaiseError(int code, ErrorInfo info)
{
    int savedErrno = errno; // the I/O handler's message depends on it
    std::vector<ErrorHandler> &list = handlerList();
    if (list.empty())
        return 0;
    ++g_depth;
    // An error raised from inside a handler also goes one step older; once the depth exceeds the
    // list, the oldest handler takes it.
    long index = static_cast<long>(list.size()) - static_cast<long>(g_depth);
    if (index < 0)
        index = 0;
    int result;
    try {
        // Calls since the entry may have changed errno, and DefaultErrorHandler reads it. Each
        // nested RaiseError saves and restores it anew.
        errno = savedErrno;
        result = list[static_cast<std::size_t>(index)](code, info);
    } catch (...) {
        g_depth = 0; // a resumption or an abandon starts the next report at the newest handler
        throw;
    }
    // The handler may have set the depth to 0 itself, through Retry without a recovery point or
    // through Clear(); the unsigned count would otherwise wrap around.
    if (g_depth > 0)
        --g_depth;
    return result;
}

void CErrorHandlerList::Add(ErrorHandler handler)
{
    try {
        handlerList().push_back(handler);
    } catch (const std::bad_alloc &) {
        // A failed push_back leaves the list as it was. The index picks the out-of-memory text for
        // the first handler and the resize text for later ones.
        FatalErrorBox(handlerList().empty() ? 0 : 1);
    }
}

int CErrorHandlerList::count()
{
    return static_cast<int>(handlerList().size());
}

void CErrorHandlerList::Clear()
{
    // Until a handler is added again, RaiseError answers 0 and shows nothing.
    handlerList().clear();
    g_depth = 0;
}

void CErrorHandlerList::installDefaults()
{
    Clear();
    // The default handler has to be the oldest: it answers every code and passes none on, so
    // handlers below it would not be reached.
    Add(DefaultErrorHandler);
    Add(FpeErrorHandler);
    Add(MathErrorHandler);
}

unsigned CErrorHandlerList::depth()
{
    return g_depth;
}

int DefaultErrorHandler(int code, ErrorInfo info)
{
    switch (code) {
    case err::General:
        return HandleGeneralError(info);
    case err::Io:
        return HandleIoError(info, errno);
    case err::Read:
        return HandleReadError(info);
    case err::Storage:
        return HandleStorageError(info);
    default:
        return ShowGenericError(code);
    }
}

int FpeErrorHandler(int code, ErrorInfo info)
{
    // g_depth still counts this handler, so the call reaches the next older one.
    if (code != err::Fpe)
        return RaiseError(code, info);
    // The index here is the offset from FpeFirst. 0x89 is absent, so 0x8A has index 8; a value not
    // listed keeps the first text.
    static const unsigned subCodes[] = {0x81, 0x82, 0x83, 0x84, 0x85, 0x86,
                                        0x87, 0x88, 0x8A, 0x8B, 0x8C};
    libstr::Id id = libstr::FpeFirst;
    for (int i = 0; i < static_cast<int>(sizeof subCodes / sizeof subCodes[0]); ++i)
        if (subCodes[i] == info)
            id = textAt(libstr::FpeFirst, i);
    return arithmeticAnswer(code, text(id), text(libstr::FpeCaption));
}

int MathErrorHandler(int code, ErrorInfo info)
{
    if (code != err::Math)
        return RaiseError(code, info);
    // Stands in when no record was passed, so the message below can read its fields either way.
    MathErrorRecord empty;
    const auto *record = info ? reinterpret_cast<const MathErrorRecord *>(info) : &empty;
    libstr::Id id;
    switch (record->kind) {
    case 2:
        id = libstr::MathSingularity;
        break;
    case 3:
        id = libstr::MathOverflow;
        break;
    case 4:
        id = libstr::MathUnderflow;
        break;
    case 5:
        id = libstr::MathTotalLoss;
        break;
    case 6:
        id = libstr::MathPartialLoss;
        break;
    default:
        id = libstr::MathDomain;
        break;
    }
    std::string message = text(id) + "\n" + text(libstr::MathFunctionLabel) + record->function +
                          "\n" + text(libstr::MathArgsLabel) + formatArgument(record->arg1) + "," +
                          formatArgument(record->arg2);
    return arithmeticAnswer(code, message, text(libstr::MathCaption));
}

int FatalErrorBox(int index)
{
    // Loaded at the first call and kept. The order fixes the meaning of index, and an index
    // outside 0..3 gives an empty message.
    static const std::string texts[] = {
        kx::text(libstr::FatalNoMemory),
        kx::text(libstr::FatalResizeMemory),
        kx::text(libstr::FatalLockMemory),
        kx::text(libstr::FatalLoadLibrary),
    };
    const std::string message = index >= 0 && index < 4 ? texts[index] : std::string();
    int a = MessageBoxBeep(message, kx::text(libstr::FatalErrorCaption),
                           mb::AbortRetryIgnore | mb::IconHand);
    if (a == id::Abort)
        host().exitProcess(QuitExitStatus);
    // Without a recovery point Retry is returned like Ignore, and the caller decides what follows.
    if (a == id::Retry && recoveryPointActive()) {
        g_depth = 0;
        throw detail::RetryRequest{};
    }
    return a;
}

} // namespace kx
