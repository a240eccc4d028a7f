#pragma once
// The lock a program holds on a model file while the model is open, so that a second program
// that opens (or writes into) the same file is told before work is lost. It is an advisory
// lock file beside the model (".NAME.kxlock"), locked with flock: the kernel drops the lock
// when the holder ends, however it ends, so the file of a killed program blocks nobody (the
// next program takes it over). The file names the holder (process id, program, host) for the
// message. Where no lock file can be made (a read-only folder) there is no lock; nothing else
// depends on it: a save still checks that the file is the one it read.

#include <optional>
#include <string>

namespace kx::platform {

struct LockHolder
{
    long pid = 0;
    std::string program;
    std::string host;
};

// The lock file of the model at `modelPath` (links followed).
std::string lockFilePath(const std::string &modelPath);

// Who holds the lock of the model at `modelPath` now; none when nobody does (or no lock file).
// A lock held through another descriptor of this process counts as held.
std::optional<LockHolder> lockHolder(const std::string &modelPath);
// "program (LABEL pid)" for a message, LABEL the caller's word for a process; the host too when
// it is not this one.
std::string describeHolder(const LockHolder &holder, const std::string &processLabel);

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
