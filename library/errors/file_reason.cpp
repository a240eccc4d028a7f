/*
 * Turns error numbers and path kinds into the sentences a user reads when a file can't be read or
 * written. Writing goes through a table from errno to text, with one special case for links;
 * reading overrides a few of those entries and falls back to the table for the rest. A path that
 * is not a regular file is refused by its kind, before any error number is asked for. The
 * functions keep no state, but several look at the file system when called, so the answer
 * describes the path at that moment. An empty string means there is nothing to report.
 */
#include "library/errors/file_reason.h"

#include "library/resources/library_string_ids.h"
#include "library/strings/library_strings.h"
#include "library/strings/text_format.h"
#include "platform/files/atomic_replace.h"
#include "platform/files/file_calls.h"
#include "platform/files/file_tree.h"
#include "platform/files/regular_file.h"
#include "platform/text/file_name_text.h"

#include <cerrno>
#include <filesystem>

namespace kx {

namespace {

// Pairs an errno value with its text. The table is searched from the top, so the first entry for a
// number wins.
struct Reason
{
    int error;
    libstr::Id text;
};

// Several numbers share a cause: the user can do the same about each.
constexpr Reason kReasons[] = {
    {EACCES, libstr::ReasonNoPermission},
    {EPERM, libstr::ReasonNoPermission},
    {ENOENT, libstr::ReasonFolderMissing},
    {ENOTDIR, libstr::ReasonNotAFolder},
    {EROFS, libstr::ReasonReadOnlyFileSystem},
    {ENAMETOOLONG, libstr::ReasonNameTooLong},
    {ENOSPC, libstr::ErrnoNoSpace},
    {EDQUOT, libstr::ReasonQuotaExceeded},
    {EFBIG, libstr::ReasonFileTooLarge},
    {EISDIR, libstr::ReasonIsAFolder},
    {platform::kNotAFileError, libstr::ReasonNotAFile},
    {EWOULDBLOCK, libstr::ReasonInUse},
    {EBUSY, libstr::ReasonInUse},
    {ETXTBSY, libstr::ReasonInUse},
    {EIO, libstr::ReasonDeviceError},
    {ELOOP, libstr::ReasonLinkLoop},
    {EINVAL, libstr::ReasonNameNotAllowed},
    {EILSEQ, libstr::ReasonNameNotAllowed},
    {EOPNOTSUPP, libstr::ReasonNotSupported},
    {ENXIO, libstr::ReasonNotSupported},
    {ENODEV, libstr::ReasonNotSupported},
    {EEXIST, libstr::ErrnoFileExists},
    {EMFILE, libstr::ErrnoTooManyOpenFiles},
    {ENFILE, libstr::ErrnoTooManyOpenFiles},
    {ENOMEM, libstr::OutOfMemory},
    {EXDEV, libstr::ErrnoCrossDevice},
};

} // namespace

// Worded for writing: a write can create the file, so ENOENT is blamed on the folder. Reading has
// its own wording in readErrorReason.
std::string fileErrorReason(int error)
{
    if (error == 0)
        return {};
    for (const Reason &r : kReasons)
        if (r.error == error)
            return text(r.text);
    // A number outside the table, such as ETIMEDOUT, is still shown as a number, so the cause
    // isn't lost.
    return formatText(libstr::ReasonSystemError, error);
}

namespace {

std::string withReason(const std::string &message, const std::string &reason,
                       const std::string &path)
{
    std::string out = message;
    // Skips the reason if the message already contains it, so the same sentence doesn't appear
    // twice.
    if (!reason.empty() && message.find(reason) == std::string::npos)
        out += "\n" + reason;
    return out + text(libstr::PathLabel) + platform::readablePath(path);
}

} // namespace

std::string withFileErrorReason(const std::string &message, int error, const std::string &path)
{
    return withReason(message, fileErrorReason(error), path);
}

// Needs the path as well as the number, because a permission error can come from a link on the
// way; that reason then replaces the general one.
std::string writeErrorReason(int error, const std::string &path)
{
    if ((error == EACCES || error == EPERM) && platform::stopsAtOthersLink(path))
        return text(libstr::ReasonOthersLink);
    return fileErrorReason(error);
}

std::string withWriteErrorReason(const std::string &message, int error, const std::string &path)
{
    return withReason(message, writeErrorReason(error, path), path);
}

std::string outputIsInputRefusal(const std::string &output)
{
    return text(libstr::OutputIsInput) + text(libstr::PathLabel) + platform::readablePath(output);
}

// Adds which input was hit. Both names are shown, since one file can be reached by two different
// paths.
std::string outputIsInputMessage(const std::string &output, const std::string &input,
                                 const std::string &inputKind)
{
    return outputIsInputRefusal(output) + "\nthe output is the " + inputKind + " " +
           platform::readablePath(input) + " itself";
}

std::string pathAndFileWritten(const std::string &path)
{
    std::string out = platform::readablePath(path);
    // The target is added only if resolving links changes the path. The temporary behind c_str()
    // lives until the end of the statement, long enough for formatText.
    if (const std::string written = platform::resolveLinks(path); written != path)
        out += formatText(libstr::WritesLinkTarget, platform::readablePath(written).c_str());
    return out;
}

// Returns an empty string for a missing path too: that is no wrong kind, and the later open
// reports it as ENOENT.
std::string notAFileMessage(const std::string &path)
{
    using platform::PathKind;
    libstr::Id kind;
    switch (platform::pathKind(path)) {
    case PathKind::Missing:
    case PathKind::Regular:
        return {};
    case PathKind::Folder:
        kind = libstr::KindFolder;
        break;
    case PathKind::Fifo:
        kind = libstr::KindFifo;
        break;
    case PathKind::Socket:
        kind = libstr::KindSocket;
        break;
    case PathKind::Device:
        kind = libstr::KindDevice;
        break;
    default:
        kind = libstr::KindOther;
        break;
    }
    return text(libstr::NotARegularFile) + "\n" + text(kind) + text(libstr::PathLabel) +
           platform::readablePath(path);
}

} // namespace kx

namespace kx {

namespace {

bool folderExists(const std::string &path)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare name such as "a.txt" has an empty parent, which means the current folder and counts
    // as existing.
    return folder.empty() || platform::isFolder(folder);
}

// The reason an open to read `path` failed with `error`: where reading differs from writing,
// a missing file is told from a link whose target is missing, and permission is to read.
std::string readErrorReason(int error, const std::string &path)
{
    switch (error) {
    case ENOENT:
        // Asked first, because a dangling link usually sits in an existing folder and would
        // otherwise be reported as a missing file.
        if (platform::isLink(path))
            return text(libstr::ReasonLinkTargetMissing);
        return text(folderExists(path) ? libstr::ReasonFileMissing : libstr::ReasonFolderMissing);
    case EACCES:
    case EPERM:
        return text(libstr::ReasonNoReadPermission);
    default:
        return fileErrorReason(error);
    }
}

} // namespace

std::string cannotReadMessage(const std::string &path)
{
    // The kind comes first, so a folder or pipe is named as such and no open is tried on it.
    if (std::string refusal = notAFileMessage(path); !refusal.empty())
        return refusal;
    const int error = platform::readOpenError(path);
    if (error == 0)
        return {};
    return cannotReadMessage(path, error);
}

std::string cannotReadMessage(const std::string &path, int error)
{
    return text(libstr::CannotOpenFile) + "\n" + readErrorReason(error, path) +
           text(libstr::PathLabel) + platform::readablePath(path);
}

// True only for failures that may pass without the user changing the path. The path is examined
// anew, so if it opens by now the error is 0 and the result is false.
bool readMayBeRetried(const std::string &path)
{
    if (!notAFileMessage(path).empty())
        return false;
    switch (platform::readOpenError(path)) {
    case ENOENT:    // nothing there yet: a drive not yet mounted, a file on its way
    case EIO:       // the device
    case ETIMEDOUT: // a network drive that did not answer
    case ESTALE:
    case EMFILE: // a shortage that ends when something else lets go
    case ENFILE:
    case ENOMEM:
    case EBUSY:
    case ETXTBSY:
    case EAGAIN:
    case EINTR:
        return true;
    default:
        return false;
    }
}

} // namespace kx
