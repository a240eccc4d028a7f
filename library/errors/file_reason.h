#pragma once
// Why a path cannot be used, from the system's error number: one mapping for every message that
// tells a failed save, a refused run or an unusable folder, so that each says the same cause in
// the same words.

#include "library/strings/string_table.h"

#include <string>

namespace kx {

// The reason for the system error `error` (an errno value) in the user's words; an error no text
// describes is told by its number. Empty for 0.
std::string fileErrorReason(int error);

// `message` as it stands, then the reason for `error` (when there is one and `message` does not
// already say it) and the path in readable form.
std::string withFileErrorReason(const std::string &message, int error, const std::string &path);
#ifndef Q_MOC_RUN
// The same with a table text named by its id (window code hands its table texts on by name).
template <TextId Id> std::string withFileErrorReason(Id message, int error, const std::string &path)
{
    return withFileErrorReason(kx::text(message), error, path);
}
#endif

// The reason a write of `path` failed with `error`: a link of another user on the way, which no
// write follows, by that cause; else fileErrorReason's.
std::string writeErrorReason(int error, const std::string &path);

// withFileErrorReason for a failed write of `path`, with writeErrorReason's reason.
std::string withWriteErrorReason(const std::string &message, int error, const std::string &path);
#ifndef Q_MOC_RUN
template <TextId Id>
std::string withWriteErrorReason(Id message, int error, const std::string &path)
{
    return withWriteErrorReason(kx::text(message), error, path);
}
#endif

// The refusal of an output that is the file the program reads (the same name, another name of
// the file, a link to it): the table's words with `output` in readable form.
std::string outputIsInputRefusal(const std::string &output);
// A tool's: outputIsInputRefusal, then the English account naming `input` as `inputKind`
// ("model file", "drawing") on the next line.
std::string outputIsInputMessage(const std::string &output, const std::string &input,
                                 const std::string &inputKind);

// `path` in readable form and, when a write there follows a symbolic link into another file,
// the note that names that file: every question before such a write names the file written.
std::string pathAndFileWritten(const std::string &path);

// Empty when `path` is a regular file or names nothing (the open then says why); otherwise the
// refusal naming what it is and the path in readable form. Asked before any lock is taken or
// byte read, so a FIFO or a device is never opened, locked or waited on.
std::string notAFileMessage(const std::string &path);

// Empty when `path` names a regular file this user may open to read; otherwise why not, with the
// path in readable form: the refusal of notAFileMessage, or the reason the open fails (nothing
// there, a dangling link, a link loop, a file used as a folder, no read permission, a name too
// long). Every program and tool that reads a file the user named asks it first, so each tells
// the same cause in the same words.
std::string cannotReadMessage(const std::string &path);

// The refusal of cannotReadMessage for an open or read of `path` that failed with `error`.
std::string cannotReadMessage(const std::string &path, int error);

// Whether the open to read `path` fails for a reason a retry may cure: nothing there yet (a
// drive not yet mounted, a file still on its way), an input/output error of the device or a
// network drive, or a shortage of the system's that passes (too many open files, no memory, the
// file busy). False when it opens, and for what no retry cures (not a file, no permission, a link
// loop, a long name, a file where a folder should be).
bool readMayBeRetried(const std::string &path);

} // namespace kx
