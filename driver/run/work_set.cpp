#include "driver/run/work_set.h"

#include "platform/files/file_calls.h"
#include "platform/files/folder_entries.h"
#include "platform/files/leave_file.h"
#include "platform/files/owned_folder.h"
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
    std::error_code ec;
    if (!preferredFolder.empty() && fs::is_directory(preferredFolder, ec))
        return fs::path(preferredFolder);
    fs::path temp = fs::temp_directory_path(ec);
    return ec ? fs::path("/tmp") : temp;
}

namespace {

bool isNameOf(const std::string &name, const WorkNameRule &rule)
{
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
    platform::removeUnheldFolders(parent, isWorkSetName);
    const std::set<std::string> inUse = namesInUse(parent, rule);
    for (long n = 0; n <= rule.lastNumber; ++n) {
        char digits[16];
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
    remove();
    if (m_ownerFd >= 0)
        platform::closeDescriptor(m_ownerFd);
}

WorkSet::WorkSet(WorkSet &&other) noexcept
    : m_folder(std::move(other.m_folder)), m_base(std::move(other.m_base)),
      m_ownerFd(std::exchange(other.m_ownerFd, -1))
{
    other.m_folder.clear();
}

WorkSet &WorkSet::operator=(WorkSet &&other) noexcept
{
    if (this != &other) {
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
    const auto keep = [&](const fs::path &from, const fs::path &to) {
        if (const int error = platform::leaveFile(from.string(), to.string()); error != 0)
            notKept.push_back({to.string(), error});
    };
    std::error_code ec;
    for (const fs::directory_entry &e : fs::directory_iterator(m_folder, ec)) {
        const std::string name = e.path().filename().string();
        if (isStepListing(name, m_base) && e.is_regular_file(ec))
            keep(e.path(), m_folder.parent_path() / name);
    }
    const fs::path log = m_folder / solver::protocol::IterationLogName;
    if (!fs::is_regular_file(fs::symlink_status(log, ec)))
        return notKept;
    if (logFolder.empty()) // a current folder that was gone before the run began
        notKept.push_back({std::string(solver::protocol::IterationLogName), ENOENT});
    else
        keep(log, logFolder / solver::protocol::IterationLogName);
    return notKept;
}

bool WorkSet::remove()
{
    if (m_folder.empty())
        return true;
    std::error_code ec;
    fs::remove_all(m_folder, ec);
    const bool gone = !fs::exists(m_folder, ec);
    if (gone) {
        m_folder.clear();
        if (m_ownerFd >= 0)
            platform::closeDescriptor(std::exchange(m_ownerFd, -1));
    }
    return gone;
}

} // namespace kx::run
