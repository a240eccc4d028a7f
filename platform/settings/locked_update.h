#pragma once
// Read-modify-write of a small settings file shared by several processes: an exclusive flock
// on a lock file beside it (never renamed, so every process locks the same inode) serializes
// the writers; the new content is written aside and renamed over the file, so a reader without
// the lock sees the old or the new content, never a half-written one.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kx::platform {

// The whole file, or nothing when it does not exist, cannot be read or is left alone (see
// settings_file.h).
std::optional<std::string> readWholeFile(const std::filesystem::path &path);

// Whether a store can parse a file's text; what it cannot is no settings file of its.
using SettingsTextCheck = std::function<bool(std::string_view text)>;

// What `edit` is given of a file that `parses` refuses.
enum class DamagedText {
    Dropped, // nothing: the settings start afresh
    Given,   // its text, for an edit that reads what it can of it and writes only that
};

// Under the lock: reads the file (empty optional when it is missing), hands it to `edit`,
// and when `edit` returns true writes what it left in `content` atomically (mode 0600, fsync
// before rename). Folders are made (mode 0700) as needed. A file whose text `parses` refuses
// is set aside whole first, under a name beside it that no file holds ("NAME.damaged", else
// "NAME.damaged-2", ...), so a later damage never replaces an earlier copy; `edit` then starts
// from nothing or from that text (`damaged`), and the reporter hears of it (settings_file.h).
// Returns false when the lock,
// the setting aside, the write or the rename failed, which the reporter hears of too, or the
// file is one a settings file is not or cannot be read (settings_file.h); the old file is then
// unchanged.
bool lockedUpdate(
    const std::filesystem::path &path, const std::filesystem::path &lockPath,
    const std::function<bool(const std::optional<std::string> &old, std::string &content)> &edit,
    const SettingsTextCheck &parses = {}, DamagedText damaged = DamagedText::Dropped);

} // namespace kx::platform
