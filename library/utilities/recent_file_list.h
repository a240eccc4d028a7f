#pragma once
// The recent-file list: N paths kept as the string values "File1" (most recent) to "FileN"
// of one settings key; an empty or missing value ends the list. The window layer builds the
// File menu's items from menuItems().
//
// Paths are compared exactly: on Linux "A.pmxl" and "a.pmxl" are two files.

#include "library/settings/reg_profile.h"

#include <string>
#include <vector>

namespace kx {

class RecentFileList
{
public:
    struct MenuItem
    {
        int commandId;
        std::string text; // recentMenuText
    };

    void init(int firstCommandId, RegRoot root, std::string keyPath, int count);

    int firstCommandId() const { return m_firstId; }
    int count() const { return m_count; }
    const CRegProfile &profile() const { return m_profile; }

    // The path moves to (or enters at) the top; without a duplicate, the oldest drops out of a
    // full list.
    void add(const std::string &path);
    // The paths from "File1" up to the first empty value.
    std::vector<std::string> entries() const;
    // True with the path when the id is one of the list's and its value is not empty.
    bool get(int commandId, std::string &path) const;
    std::vector<MenuItem> menuItems() const;

private:
    static std::string valueName(int i) { return "File" + std::to_string(i); }

    int m_firstId = 0;
    int m_count = 0;
    CRegProfile m_profile;
};

// The menu text of entry `number` (from 1): "&" + number + " " + the path readable, without its
// extension, each '&' of the path doubled.
std::string recentMenuText(int number, const std::string &path);

// The process-wide list and the functions that work on it.
RecentFileList &recentFileList();
void InitRecentFileList(int firstCommandId, RegRoot root, std::string keyPath, int count);
void AddToRecentFiles(const std::string &path);
// 1 with the path when the id is one of the list's and its entry is not empty, else 0.
int GetRecentFile(int commandId, std::string &path);

} // namespace kx
