/*
 * Keeps recently used paths in numbered values of one settings key and ties them to consecutive
 * menu command ids. The object holds no copy of the paths: adding, listing and looking up go to
 * the settings store, so two lists on the same key see each other's entries. init() must come
 * first, because until then the count is zero, adding does nothing and lookups fail. The free
 * functions at the end pass their calls to one list shared by the process.
 */
#include "library/utilities/recent_file_list.h"

#include "library/utilities/path_utils.h"
#include "platform/text/file_name_text.h"

namespace kx {

void RecentFileList::init(int firstCommandId, RegRoot root, std::string keyPath, int count)
{
    m_firstId = firstCommandId;
    // A negative count becomes 0, which switches the list off: add() returns early and no command
    // id is in range.
    m_count = count < 0 ? 0 : count;
    m_profile.SetKey(root, std::move(keyPath));
}

void RecentFileList::add(const std::string &path)
{
    if (m_count == 0)
        return;
    // Read, moved and written in one update of the key: two programs adding at once each see
    // the list the other left, so neither path is lost nor left twice.
    settingsBackend().updateKey(m_profile.root(), m_profile.keyPathOf(valueName(1)),
                                [&](RegDocument::Key &key) {
                                    const auto entry = [&](int i) {
                                        const RegValue *v = key.find(valueName(i));
                                        return v ? stringValueText(*v).value_or("") : std::string();
                                    };
                                    // k is the slot that may be overwritten: the first empty one
                                    // or the one already holding the path, else the last, whose
                                    // path drops out. With A, B, C, D stored and B added, k is 2,
                                    // so just A moves down.
                                    int k = m_count;
                                    for (int i = 1; i <= m_count; ++i) {
                                        const std::string v = entry(i);
                                        if (v.empty() || v == path) {
                                            k = i;
                                            break;
                                        }
                                    }
                                    bool changed = false;
                                    // Runs downwards so that a value is read before it is
                                    // overwritten; upwards, File1 would be copied into the slots
                                    // below it. The |= still calls set() once changed is true,
                                    // where || would skip it.
                                    for (int j = k - 1; j >= 1; --j)
                                        changed |= key.set(valueName(j + 1), stringValue(entry(j)));
                                    changed |= key.set(valueName(1), stringValue(path));
                                    return changed;
                                });
}

std::vector<std::string> RecentFileList::entries() const
{
    std::vector<std::string> out;
    for (int i = 1; i <= m_count; ++i) {
        std::string v = m_profile.ReadString(valueName(i), "");
        if (v.empty())
            break;
        out.push_back(std::move(v));
    }
    return out;
}

bool RecentFileList::get(int commandId, std::string &path) const
{
    // Ids start at m_firstId but value names at 1: with a first id of 5800, id 5801 reads File2.
    // On false the caller's path stays untouched.
    if (commandId < m_firstId || commandId >= m_firstId + m_count)
        return false;
    std::string v = m_profile.ReadString(valueName(commandId - m_firstId + 1), "");
    if (v.empty())
        return false;
    path = std::move(v);
    return true;
}

std::vector<RecentFileList::MenuItem> RecentFileList::menuItems() const
{
    std::vector<MenuItem> items;
    std::vector<std::string> paths = entries();
    // entries() stops at the first gap, so index i belongs to value i + 1 and get() maps the
    // item's id back to that same value.
    for (std::size_t i = 0; i < paths.size(); ++i)
        items.push_back(
            {m_firstId + static_cast<int>(i), recentMenuText(static_cast<int>(i) + 1, paths[i])});
    return items;
}

std::string recentMenuText(int number, const std::string &path)
{
    const std::string shown =
        platform::readablePath(GetPathDrive(path) + GetPathDir(path) + GetPathTitle(path));
    std::string escaped;
    for (char c : shown) {
        escaped += c;
        if (c == '&')
            escaped += '&'; // a path's '&' is no accelerator mark
    }
    return "&" + std::to_string(number) + " " + escaped;
}

RecentFileList &recentFileList()
{
    static RecentFileList list;
    return list;
}

void InitRecentFileList(int firstCommandId, RegRoot root, std::string keyPath, int count)
{
    recentFileList().init(firstCommandId, root, std::move(keyPath), count);
}

void AddToRecentFiles(const std::string &path)
{
    recentFileList().add(path);
}

int GetRecentFile(int commandId, std::string &path)
{
    return recentFileList().get(commandId, path) ? 1 : 0;
}

} // namespace kx
