#pragma once
// The lock a program holds on a model file while the model is open, so that a second program
// that opens (or writes into) the same file is told before work is lost. It is an advisory
// lock file beside the model (".NAME.kxlock"), locked with flock: the kernel drops the lock
// when the holder ends, however it ends, so the file of a killed program blocks nobody (the
// next program takes it over). The file names the holder (process id, program, host, user,
// time) for the message. flock needs no write permission, so a lock file of another user is
// checked and taken through a read-only descriptor where it cannot be written; those who may
// write the model may write its lock file. Where no lock file can be made or opened (a
// read-only folder) there is no lock; nothing else depends on it: a save still checks that the
// file is the one it read.

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace kx::platform {

// The holder as its lock file names it. The text fields come cleaned (valid UTF-8, no control
// or direction characters, cut to kMaxHolderField bytes): the file is anybody's to write.
struct LockHolder
{
    long pid = 0;
    std::string program;
    std::string host;
    std::string user;
    std::time_t since = 0; // 0: not known
};

inline constexpr std::size_t kMaxHolderField = 64;

// The holder a lock file's text names: one field a line (pid, program, host, user, time in
// seconds since 1970), missing or damaged fields left empty or 0.
LockHolder parseLockHolder(std::string_view text);
// `raw` as a field fit for a message: invalid UTF-8 as U+FFFD, control characters and those that
// show nothing of their own (format, direction, default-ignorable) dropped, at most a few
// combining marks on one letter, cut to `maxBytes` on a character boundary ("..." marks a cut).
std::string cleanHolderField(std::string_view raw, std::size_t maxBytes = kMaxHolderField);

// The lock file of the model at `modelPath`: beside the file a save there writes (links followed,
// a dangling one to the file it would create).
std::string lockFilePath(const std::string &modelPath);

// True when a replace of `path` would write over the model at `modelPath` or over its lock file,
// by any name: an output that took the lock file's place would break the lock, and a second
// program would open the model without a word.
bool writesOverModel(const std::string &path, const std::string &modelPath);

// Who holds the lock of the model at `modelPath` now; none when nobody does (or no lock file).
// A lock held through another descriptor of this process counts as held.
std::optional<LockHolder> lockHolder(const std::string &modelPath);

class ModelLock
{
public:
    enum class Result { Acquired, HeldByOther, Unavailable };

    ModelLock() = default;
    ~ModelLock();
    ModelLock(const ModelLock &) = delete;
    ModelLock &operator=(const ModelLock &) = delete;
    ModelLock(ModelLock &&other) noexcept;
    // Releases what this one holds and takes over `other`'s lock.
    ModelLock &operator=(ModelLock &&other) noexcept;

    // Releases a lock held on another model first. HeldByOther fills `holder`; Unavailable: no
    // lock file can be made there (the model is used without a lock).
    Result acquire(const std::string &modelPath, const std::string &program,
                   LockHolder *holder = nullptr);
    // Removes the lock file and drops the lock (nothing when none is held).
    void release();
    bool held() const { return m_fd >= 0; }
    // Whether this is the lock of the model at `modelPath`.
    bool isFor(const std::string &modelPath) const;
    const std::string &lockPath() const { return m_lockPath; }

private:
    int m_fd = -1;
    std::string m_lockPath;
};

} // namespace kx::platform
