#pragma once
// The error framework: every internal, file and storage error is reported with RaiseError
// (code, info word); the newest handler of CErrorHandlerList turns it into a message and the
// error dialog (through kx::host()); the answer becomes
//   Retry    - the innermost recovery point (withRecoveryPoint) runs its operation again,
//   Continue - RaiseError returns and the operation returns its failed result,
//   Cancel   - UserException, caught at the command boundary, abandons the command,
//   Quit     - after a Yes/No question the process ends with a non-zero status.

#include <cstdint>
#include <exception>
#include <string>

namespace kx {

// Error codes.
namespace err {
constexpr int General = 1;  // info: (button set << 16) + string id of the program's table
constexpr int Fpe = 10;     // info: floating-point sub-code 0x81 to 0x8C
constexpr int Math = 11;    // info: address of a MathErrorRecord
constexpr int Io = 12;      // info: button set << 16; the message comes from errno
constexpr int Read = 13;    // info: (button set << 16) + sub-code
constexpr int Storage = 14; // info: address of a StorageErrorRecord (library/files)
} // namespace err

// Button sets of the error dialog (the bits of Host::errorDialog).
namespace btn {
constexpr unsigned Quit = 0x1;
constexpr unsigned Retry = 0x2;
constexpr unsigned Continue = 0x4;
constexpr unsigned Cancel = 0x8;
constexpr unsigned Default2 = 0x10; // the second shown button is the default
constexpr unsigned Default3 = 0x20;
constexpr unsigned Default4 = 0x40;
constexpr unsigned QuitContinue = 5;
constexpr unsigned RetryCancel = 10;
constexpr unsigned ContinueCancel = 12;
constexpr unsigned QuitContinueCancel = 13;
constexpr unsigned RetryContinueCancel = 14;
} // namespace btn

// Info words of the file layer.
namespace errinfo {
constexpr std::uintptr_t IoOpen = 0xA0000;      // failed open: Retry, Cancel
constexpr std::uintptr_t IoOther = 0xE0000;     // other operations: Retry, Continue, Cancel
constexpr std::uintptr_t ReadEof = 0xE0000;     // code 13, sub-code 0: end of file
constexpr std::uintptr_t ReadNothing = 0xE0001; // code 13, sub-code 1: nothing converted
constexpr std::uintptr_t ReadOther = 0xE0002;   // code 13, sub-code 2
constexpr std::uintptr_t general(unsigned buttonSet, int stringId)
{
    return (static_cast<std::uintptr_t>(buttonSet) << 16) + static_cast<std::uint16_t>(stringId);
}
} // namespace errinfo

// The info word: a number, or the address of a record for codes 11 and 14.
using ErrorInfo = std::uintptr_t;
using ErrorHandler = int (*)(int code, ErrorInfo info);

// The record of a math library error (code 11).
struct MathErrorRecord
{
    int kind = 0; // 1 domain, 2 singularity, 3 overflow, 4 underflow, 5 total, 6 partial loss
    std::string function;
    double arg1 = 0.0;
    double arg2 = 0.0;
    double result = 0.0;
};

// The user exception: the current command is abandoned quietly. Catch it at the command
// boundary only.
class UserException : public std::exception
{
public:
    explicit UserException(int code = 0) : m_code(code) {}
    const char *what() const noexcept override { return "command abandoned"; }
    int code() const { return m_code; }

private:
    int m_code;
};

// Reports an error: returns the handler's result (5 after Continue), or 0 without a handler.
// May throw UserException (Cancel) or resume the innermost recovery point (Retry).
int RaiseError(int code, ErrorInfo info);

// The process-wide handler list; the newest handler is tried first. It holds, from the start,
// DefaultErrorHandler, FpeErrorHandler and MathErrorHandler (oldest first).
class CErrorHandlerList
{
public:
    static void Add(ErrorHandler handler);
    static int count();
    // Empties the list (programs never do; tests and embedders that want no handler do).
    static void Clear();
    // Restores the start-up registration of the three handlers.
    static void installDefaults();
    // The nesting depth of reports in progress, 0 outside any report.
    static unsigned depth();
};

// The handlers of the start-up registration.
int DefaultErrorHandler(int code, ErrorInfo info);
int FpeErrorHandler(int code, ErrorInfo info);
int MathErrorHandler(int code, ErrorInfo info);
// Floating-point exceptions stay masked and no signal handler is installed (throwing from a
// signal handler is undefined); code 10 is raised by explicit checks.

// The fatal box (index 0 to 3): Abort ends the process with a non-zero status, Retry resumes
// the innermost recovery point (returns when none is under way), Ignore returns.
int FatalErrorBox(int index);

// Exit status of Quit and of the fatal box's Abort: the program did not end normally.
constexpr int QuitExitStatus = 3;

namespace detail {
// Thrown by the answer loop on Retry; caught only by the innermost recovery point.
struct RetryRequest
{
};
// Number of recovery points under way.
int &recoveryDepth();
} // namespace detail

// True while an operation runs inside a recovery point (so Retry has something to repeat).
bool recoveryPointActive();

// Runs `fn` as a restartable operation: when an error report inside it is answered Retry, what
// ran is unwound and `fn` runs again from its beginning. Returns fn's result.
template <class Fn> decltype(auto) withRecoveryPoint(Fn fn)
{
    struct Scope
    {
        Scope() { ++detail::recoveryDepth(); }
        ~Scope() { --detail::recoveryDepth(); }
    };
    for (;;) {
        try {
            Scope scope;
            return fn();
        } catch (const detail::RetryRequest &) {
        }
    }
}

} // namespace kx
