#pragma once
// One way to replace a file so that a crash, a full disk or a failed rename never leaves it
// half-written: the new content is written into a private file beside the target, synced, and
// renamed over it; then the folder is synced so that the rename itself survives a power loss.
// Replacing through a symbolic link replaces the file it points to and keeps the link; a link on
// the way that another user left in a shared temporary folder (sticky, writable by all) is not
// followed, as the system's open would not (EACCES), nor a link that changes while it is read
// (EACCES: it may be such a link swapped in or out), nor more links than the system follows
// (ELOOP). Nothing is written then.
// A file the user may not write (no write permission, or no write bit at all) is not replaced:
// the folder's permission alone would allow the rename. A temporary that a killed save of the
// same file left behind (older than this save, held by no running save) is removed.
//
// Locking: the caller holds whatever lock guards the file (the compound-file layer locks the
// file itself, the settings store a lock file beside it). The new file is locked (flock,
// exclusive) before it becomes visible, so a lock held on the old file passes to the new one
// without a gap; `keepOpen` hands that locked descriptor to the caller.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include <sys/stat.h>
#include <sys/types.h>

namespace kx::platform {

// Where a replace failed (ReplaceResult::stage).
enum class ReplaceStage { Done, Create, Write, Sync, Rename };

struct [[nodiscard]] ReplaceResult
{
    ReplaceStage stage = ReplaceStage::Create;
    int error = EIO; // errno of the failure; 0 when done
    int fd = -1;     // the new file, locked, when ReplaceOptions::keepOpen; else -1
    bool ok() const { return stage == ReplaceStage::Done; }
};

struct ReplaceOptions
{
    // Mode of the new file. Unset: the old file's mode, or 0666 less the umask for a new file.
    std::optional<mode_t> mode;
    // Keep the new file open and locked and return it in ReplaceResult::fd (caller closes).
    bool keepOpen = false;
    // A symbolic link at `path` is replaced itself instead of the file it points to (a file left
    // in a folder others may write, where a link there is someone else's).
    bool followLinks = true;
};

// Called with a function that appends bytes to the new file; returns 0 or an errno value (its
// own, or the one the append function returned).
using ReplaceContent =
    std::function<int(const std::function<int(std::span<const std::byte>)> &put)>;

// The file `path` names after following every symbolic link (a dangling link names the file it
// would create): the file a replace writes, its folder read as the system reads it (folder links
// followed before a ".." climbs). Plain paths come back as they are, and a link the system would
// not follow (another user's in a shared sticky folder) comes back as the link, as does a link
// whose text names no file though the system reaches one through it (an open descriptor's name
// under /proc, whose text reads "pipe:[N]").
std::string resolveLinks(const std::string &path);

// The name a write of `path` reaches: resolveLinks's, each link decided by one look as a replace
// decides it; 0, or the errno why a write stops on the way (EACCES at another user's link in a
// shared folder or a link that changed while it was read, which stopsAtOthersLink then tells;
// ELOOP past the links the system follows). A folder operand, into which a tool writes its
// files, is taken by it as an output name is: the files go into the folder it reached.
int writtenFile(const std::string &path, std::string &target);

// The folder a tool's folder operand `path` names, made when missing: decided as writtenFile
// decides an output name ("dir/" and "dir/." name the entry "dir"), then named without links in
// `folder`, and decided again once made: the entry the operand reaches must then be that very
// folder, and not another user's in a folder with the sticky bit (who could swap it while the
// files are written). 0, or the errno why no file goes there (EACCES or EPERM when another user
// holds or changed the name, which stopsAtOthersLink then tells).
int writtenFolder(const std::string &path, std::string &folder);

// A pipe, socket or device that a write of `path` reaches (decided as writtenFile decides the
// name; the user's own link that names no file, as /dev/stdout's, is followed), held by a
// descriptor that does not open it for writing, which would wait for a pipe's reader; -1 when the
// name reaches none. heldStreamName names that very object whatever holds `path` later, for a
// writer that opens names itself. The caller closes the descriptor. `refusal`, when given, gets
// the errno why nothing may be written there (writtenFile's, or EACCES for another user's pipe,
// socket or device in a shared folder, which stopsAtOthersLink then tells), else 0.
int holdWrittenStream(const std::string &path, int *refusal = nullptr);
std::string heldStreamName(int fd);

// What holds the name `path` itself (not followed), as one look sees it: nothing; another user's
// link, pipe, socket or device in a shared folder with the sticky bit (what holdWrittenStream
// refuses there); another user's file there, which they may swap for such; or an entry no other
// user may swap (the user's own, the folder owner's, or in a folder only they write).
enum class NameHolder { Nobody, OthersLinkOrStream, OthersFile, Kept };
NameHolder nameHolder(const std::string &path);

// The refusal of a write of `path` whose name another user's file holds in a shared folder
// (nameHolder's OthersFile), which they may swap for a link before the write: EACCES, which
// stopsAtOthersLink then tells.
int othersNameRefusal(const std::string &path);

// `path` made absolute with its folders read as the system reads them (each folder link followed
// before a ".." after it climbs) and its last name kept as given, which may be a link: the file
// an open of `path` reaches, named as the user named it.
std::string realFolderPath(const std::string &path);

// True when a replace of `path` with `options` would write over the file `input` names (same
// device and inode): the file the replace renames over, as it resolves it, against the file an
// open of `input` reads. A tool that reads `input` and writes `path` refuses then.
bool replaceWritesOver(const std::string &path, const std::string &input,
                       const ReplaceOptions &options = {});

// Whether a write of `path` stops at a link another user left in a shared folder (the EACCES a
// replace gives for it), so that its message names that cause, not a permission the user lacks.
// True also when this thread's last write of `path` was refused at a link that is gone since, or
// at another user's file or link that held the name in a folder with the sticky bit.
bool stopsAtOthersLink(const std::string &path);

// The errno value a replace gives for a FIFO, socket or device under the name (a file is never
// written over one): Linux has no error of that sense, and this one no file call gives here.
inline constexpr int kNotAFileError = ENOTBLK;

// 0 when the file at `path` may be replaced (or nothing is there); else the errno value why not:
// EISDIR for a folder, kNotAFileError for a FIFO, socket or device, EACCES for a file without any
// write bit (read-only even for the superuser), or access()'s.
int mayReplaceFile(const std::string &path);

// 0 when a replace of `path` could be made now, else the errno why not: the file may be replaced
// (mayReplaceFile), its folder takes a new file (one is made and removed at once: a read-only
// file system, a missing folder or a folder that is a file is found so, and the superuser passes
// every permission check, so asking is not enough), the name fits the folder, its file system
// has room left (at least `room` bytes when given, ENOSPC otherwise), and a folder with the
// sticky bit lets this user rename over the file.
int mayReplaceNow(const std::string &path, std::uint64_t room = 0);

// Replaces the file at `path` (following symbolic links) with what `content` writes. On any
// failure the old file is untouched and no temporary file is left behind. A read-only target
// fails at ReplaceStage::Create with EACCES (or access()'s errno).
ReplaceResult replaceFile(const std::string &path, const ReplaceContent &content,
                          const ReplaceOptions &options = {});

// Removes the temporaries that killed replaces of `path` left beside it (those no running
// replace holds); an open of the model calls it, so they do not wait for the next save.
void removeReplaceLeftovers(const std::string &path);

// The same for content already in memory.
ReplaceResult replaceFile(const std::string &path, std::span<const std::byte> bytes,
                          const ReplaceOptions &options = {});

} // namespace kx::platform

namespace kx::platform::testing {

// Test hook: makes the next replace fail at a chosen step, as a full disk or a lost rename
// would, so that tests can check that the old file survives.
enum class ReplaceFault {
    None,
    CreateError, // the private file beside the target cannot be created (a folder not writable)
    WriteError,  // the write that passes `afterBytes` bytes fails with "no space"
    SyncError,   // fsync of the new file fails
    RenameError  // the rename over the old file fails
};

// One-shot: cleared when it fires.
void injectReplaceFault(ReplaceFault fault, std::uint64_t afterBytes = 0);

// One-shot: the next private file made beside a target, by a replace or by mayReplaceNow, fails
// with `error` (EROFS, ENOSPC...), as on a file system the test cannot make.
void injectCreateError(int error);

// Where a link on the way of a write is being read (the hook sees the link's name and a look at
// it, which it may change, e.g. its owner, as for a link of another user the test cannot make).
enum class LinkStep {
    Looked,     // first look at a name on the way (whatever it found), which decides
    Read,       // the target is read; the look is the first one, the name not looked at again yet
    LookedAgain // the second look, which must find the same link (device, inode, owner)
};

// Called at each step while set; an empty function clears it. A test changes the link there as
// another process racing the write would.
void setLinkStepHook(
    std::function<void(LinkStep, const std::string &link, struct stat &seen)> hook);

} // namespace kx::platform::testing
