#include "driver/run/work_set.h"

#include <cerrno>
#include <cstdio>

#include <sys/stat.h>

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

std::optional<WorkSet> WorkSet::make(const WorkNameRule &rule, const std::string &preferredFolder,
                                     int *error)
{
    const fs::path parent = workParentFolder(preferredFolder);
    for (long n = 0; n <= rule.lastNumber; ++n) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%0*ld", rule.digits, n);
        const std::string base = std::string(rule.prefix) + digits;
        const fs::path folder = parent / base;
        if (::mkdir(folder.c_str(), 0700) == 0) {
            WorkSet set;
            set.m_folder = folder;
            set.m_base = base;
            return set;
        }
        if (errno != EEXIST) {
            if (error)
                *error = errno;
            return std::nullopt; // the folder cannot be written: no other number would help
        }
    }
    if (error)
        *error = EEXIST;
    return std::nullopt;
}

WorkSet::WorkSet(WorkSet &&other) noexcept
    : m_folder(std::move(other.m_folder)), m_base(std::move(other.m_base))
{
    other.m_folder.clear();
}

WorkSet &WorkSet::operator=(WorkSet &&other) noexcept
{
    if (this != &other) {
        remove();
        m_folder = std::move(other.m_folder);
        m_base = std::move(other.m_base);
        other.m_folder.clear();
    }
    return *this;
}

std::string WorkSet::path(std::string_view extension) const
{
    return (m_folder / (m_base + std::string(extension))).string();
}

bool WorkSet::remove()
{
    if (m_folder.empty())
        return true;
    std::error_code ec;
    fs::remove_all(m_folder, ec);
    const bool gone = !fs::exists(m_folder, ec);
    if (gone)
        m_folder.clear();
    return gone;
}

} // namespace kx::run
