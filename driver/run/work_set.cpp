/*
 * Creates, names, moves and deletes the folder that holds one solver run's files. make() clears
 * out abandoned sets, then tries numbers upward until creating a folder succeeds, and the
 * resulting object owns that folder together with a descriptor that marks it as held. An empty
 * m_folder means that the object owns nothing, and moving, removal and destruction all rely on
 * that. keepRunRecords() has to run before remove() or the destructor, since both delete whatever
 * is still in the folder.
 */
#include "driver/run/work_set.h"

#include "platform/files/file_calls.h"
#include "platform/files/file_tree.h"
#include "platform/files/folder_entries.h"
#include "platform/files/leave_file.h"
#include "platform/files/owned_folder.h"
#include "platform/files/regular_file.h"
#include "solver/protocol/solver_protocol.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <set>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace kx::run {

namespace fs = std::filesystem;

fs::path workParentFolder(const std::string &preferredFolder)
{
    if (!preferredFolder.empty() && platform::isFolder(preferredFolder))
        return fs::path(preferredFolder);
    const std::string temp = platform::temporaryFolder();
    return temp.empty() ? fs::path("/tmp") : fs::path(temp);
}

namespace {

bool isNameOf(const std::string &name, const WorkNameRule &rule)
{
    // The length is compared first, so the prefix and digit checks stay within the name. For "~KX"
    // with 5 digits only names of 8 characters pass: "~KX00004" does, "~KX0006" does not.
    return name.size() == rule.prefix.size() + static_cast<std::size_t>(rule.digits) &&
           name.compare(0, rule.prefix.size(), rule.prefix) == 0 &&
           std::all_of(name.begin() + static_cast<long>(rule.prefix.size()), name.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

bool isWorkSetName(const std::string &name)
{
    return isNameOf(name, PreWorkNames) || isNameOf(name, DriverWorkNames);
}

// The names that a file of the folder holds ("~KX00000" of "~KX00000.C01", a listing an
// earlier run left): their numbers are not free.
std::set<std::string> namesInUse(const fs::path &folder, const WorkNameRule &rule)
{
    std::set<std::string> used;
    const std::size_t length = rule.prefix.size() + static_cast<std::size_t>(rule.digits);
    for (const platform::FolderEntry &e : platform::folderEntries(folder.string()).entries) {
        const std::string &name = e.name;
        // The dot must come straight after the last digit. With length 8, "~KX00000.C01" yields
        // "~KX00000", while "~KX000020.C01" has a '0' at that place and blocks no number. A bare
        // folder name is too short to count here; makeFolder() in make() detects that one.
        if (name.size() > length && name[length] == '.' && isNameOf(name.substr(0, length), rule))
            used.insert(name.substr(0, length));
    }
    return used;
}

} // namespace

std::optional<WorkSet> WorkSet::make(const WorkNameRule &rule, const std::string &preferredFolder,
                                     int *error)
{
    const fs::path parent = workParentFolder(preferredFolder);
    // Runs before the names are collected and tried, so that a number freed here can be taken
    // again in this same call.
    platform::removeUnheldFolders(parent, isWorkSetName);
    const std::set<std::string> inUse = namesInUse(parent, rule);
    for (long n = 0; n <= rule.lastNumber; ++n) {
        char digits[16];
        // Pads with zeros to the width of the rule: n = 7 with 5 digits gives "00007", hence the
        // base name "~KX00007".
        std::snprintf(digits, sizeof digits, "%0*ld", rule.digits, n);
        const std::string base = std::string(rule.prefix) + digits;
        if (inUse.count(base) != 0)
            continue;
        const fs::path folder = parent / base;
        const int made = platform::makeFolder(folder.string(), 0700);
        if (made == 0) {
            WorkSet set;
            set.m_folder = folder;
            set.m_base = base;
            set.m_ownerFd = platform::holdFolder(folder);
            return set;
        }
        // EEXIST only means that this number is taken, so the loop goes on to the next one.
        if (made != EEXIST) {
            if (error)
                *error = made;
            return std::nullopt; // the folder cannot be written: no other number would help
        }
    }
    if (error)
        *error = EEXIST;
    return std::nullopt;
}

WorkSet::~WorkSet()
{
    // remove() closes the descriptor itself when it succeeds; the check below covers a folder that
    // could not be deleted.
    remove();
    if (m_ownerFd >= 0)
        platform::closeDescriptor(m_ownerFd);
}

WorkSet::WorkSet(WorkSet &&other) noexcept
    : m_folder(std::move(other.m_folder)), m_base(std::move(other.m_base)),
      m_ownerFd(std::exchange(other.m_ownerFd, -1))
{
    // A moved-from path is not guaranteed to be empty. Without this, the destructor of the source
    // would delete the folder that now belongs to the new object.
    other.m_folder.clear();
}

WorkSet &WorkSet::operator=(WorkSet &&other) noexcept
{
    if (this != &other) {
        // The set held so far is deleted from disk before the other one is taken over.
        remove();
        if (m_ownerFd >= 0)
            platform::closeDescriptor(m_ownerFd);
        m_folder = std::move(other.m_folder);
        m_base = std::move(other.m_base);
        m_ownerFd = std::exchange(other.m_ownerFd, -1);
        other.m_folder.clear();
    }
    return *this;
}

std::string WorkSet::path(std::string_view extension) const
{
    return (m_folder / (m_base + std::string(extension))).string();
}

namespace {

bool isStepListing(const std::string &name, const std::string &base)
{
    // Exactly four characters must follow the base name, which also keeps the indexes in range:
    // ".C01" and ".C12" match, ".C1" and ".CXY" do not.
    return name.size() == base.size() + 4 && name.compare(0, base.size(), base) == 0 &&
           name[base.size()] == '.' && name[base.size() + 1] == 'C' &&
           std::isdigit(static_cast<unsigned char>(name[base.size() + 2])) &&
           std::isdigit(static_cast<unsigned char>(name[base.size() + 3]));
}

} // namespace

std::vector<WorkSet::RecordNotKept> WorkSet::keepRunRecords(const fs::path &logFolder) const
{
    std::vector<RecordNotKept> notKept;
    if (m_folder.empty())
        return notKept;
    // A failure is recorded and the remaining records are still tried.
    const auto keep = [&](const fs::path &from, const fs::path &to) {
        if (const int error = platform::leaveFile(from.string(), to.string()); error != 0)
            notKept.push_back({to.string(), error});
    };
    for (const platform::FolderEntry &e : platform::folderEntries(m_folder.string()).entries) {
        const fs::path path = m_folder / e.name;
        if (isStepListing(e.name, m_base) &&
            platform::pathKind(path.string()) == platform::PathKind::Regular)
            keep(path, m_folder.parent_path() / e.name);
    }
    const fs::path log = m_folder / solver::protocol::IterationLogName;
    // A run that wrote no log is not reported as a record that was lost.
    if (platform::isLink(log.string()) ||
        platform::pathKind(log.string()) != platform::PathKind::Regular)
        return notKept;
    if (logFolder.empty()) // a current folder that was gone before the run began
        notKept.push_back({std::string(solver::protocol::IterationLogName), ENOENT});
    else
        keep(log, logFolder / solver::protocol::IterationLogName);
    return notKept;
}

bool WorkSet::exists() const
{
    return !m_folder.empty() && platform::lookError(m_folder.string()) == 0;
}

bool WorkSet::remove()
{
    if (m_folder.empty())
        return true;
    platform::removeTree(m_folder.string());
    // Success is judged by looking for the folder afterwards. If it is still there, the path and
    // descriptor are kept, so a later call can try again.
    const bool gone = platform::lookError(m_folder.string()) != 0;
    if (gone) {
        m_folder.clear();
        if (m_ownerFd >= 0)
            platform::closeDescriptor(std::exchange(m_ownerFd, -1));
    }
    return gone;
}

} // namespace kx::run
