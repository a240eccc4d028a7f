#pragma once
// The private work set of one solver run: a folder of its own, named by the controller's prefix
// and the lowest free number, holding the input and result files under the same base name.
//
// The name is taken by creating the folder (mkdir fails when it exists), so two controllers of
// one or of two programs never share a name, and a name stays taken until its folder is gone.
// A number is also taken while any file of its name ("~KX00000.C01", a listing an earlier run
// left) is in the folder, so that the next run never replaces it. When every number is taken
// the run cannot start; a taken name is never used again. The
// solver writes everything of its own (private files, listings, iteration log) beside the input,
// so removing the folder removes every file of the run but the records kept before.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx::run {

struct WorkNameRule
{
    std::string_view prefix; // "~TWF" or "~KX"
    int digits;              // 4 or 5
    long lastNumber;         // 9998 or 99998
};

inline constexpr WorkNameRule PreWorkNames{"~TWF", 4, 9998};
inline constexpr WorkNameRule DriverWorkNames{"~KX", 5, 99998};

class WorkSet
{
public:
    WorkSet() = default;
    ~WorkSet();
    WorkSet(WorkSet &&other) noexcept;
    WorkSet &operator=(WorkSet &&other) noexcept;
    WorkSet(const WorkSet &) = delete;
    WorkSet &operator=(const WorkSet &) = delete;

    // Takes a name in `preferredFolder` when it is an existing folder, else in the system's
    // temporary folder. Nothing when no name could be taken; `error` (optional) then gets why.
    // Sets of either controller that a killed program left there (held by nobody) go first.
    static std::optional<WorkSet> make(const WorkNameRule &rule, const std::string &preferredFolder,
                                       int *error = nullptr);

    const std::string &baseName() const { return m_base; }
    // The folder of the work files, ending with a separator (as the solver's command line wants).
    std::string folder() const { return m_folder.string() + "/"; }
    std::string path(std::string_view extension) const;
    std::string dataPath() const { return path(".DAT"); }
    std::string meshPath() const { return path(".MSH"); }
    std::string resultPath() const { return path(".RST"); }

    // A record that could not be kept where the user looks for it: its path there and why.
    struct RecordNotKept
    {
        std::string path;
        int error = 0; // errno; EPERM: another user's file or link holds the name
    };
    // Moves what the user reads after a run out of the folder before it goes: the solver's
    // step listings (base name + ".C" + two digits) into the folder the set was made in, its
    // iteration log ("iter_inf.txt") into `logFolder` (the controller's current folder, where
    // a solver started without a folder of its own writes it). Both folders may be shared, so
    // a file is never written through a link there or into another user's file
    // (platform::leaveFile); kept files replace older ones of this user of the same name. One
    // that cannot be kept (a log folder that is gone or empty included) goes with the set and is
    // returned.
    std::vector<RecordNotKept> keepRunRecords(const std::filesystem::path &logFolder) const;
    // Deletes the folder with everything in it; true when nothing is left.
    bool remove();
    bool exists() const;

private:
    std::filesystem::path m_folder;
    std::string m_base;
    int m_ownerFd = -1; // the held lock in the folder: a set whose owner is gone is removed
};

// The folder a work set would be made in (the preferred one when it exists).
std::filesystem::path workParentFolder(const std::string &preferredFolder);

} // namespace kx::run
