#pragma once
// Reading a settings file (the registry store's files, the ini files) that anything may have put
// at its name. Only a regular file no larger than SettingsFileLimit is read, and its open never
// blocks; any other file, and a file that cannot be opened or read for any reason but its
// absence (no read permission, too many open files, a device error), is left alone: reads find
// nothing in it (the program keeps its defaults), writes do not replace it, and the reporter
// hears of it once per file and process. It hears as well of a file set aside because its
// store could not parse it, and of an update that could not be written (locked_update.h).

#include "platform/files/file_identity.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace kx::platform {

// The largest settings file the programs write: a recent list of four paths of the longest a
// path may be, every byte escaped to four characters (64 KiB), beside a program's other values
// (well under 32 KiB).
inline constexpr std::uint64_t LargestWrittenSettingsFile = 96 * 1024;
// Anything larger is no settings file of ours and is not read.
inline constexpr std::uint64_t SettingsFileLimit = 10 * LargestWrittenSettingsFile;

// Missing is only "no such file": the one state a write may create the file from. SetAside and
// NotWritten are no states of a read: the reporter hears of them from an update.
enum class SettingsFileState {
    Missing,
    Read,
    NotRegular,
    TooLarge,
    Unreadable,
    SetAside,  // not parsed by its store: moved whole to `aside`, the settings start afresh
    NotWritten // an update that could not be written, `error` why
};

struct SettingsFileText
{
    SettingsFileState state = SettingsFileState::Missing;
    std::string text;
    FileIdentity identity; // of the file read, taken before its bytes
    int error = 0;         // why an Unreadable file could not be opened or read (errno)
};

SettingsFileText readSettingsFile(const std::filesystem::path &path);

struct SettingsFileNotice
{
    std::filesystem::path path;
    SettingsFileState state = SettingsFileState::Unreadable;
    int error = 0;               // errno of an Unreadable file or of NotWritten, else 0
    std::filesystem::path aside; // where a SetAside file went
};

// Hears of each settings file left alone, set aside or not written, once per path, state (and
// copy set aside) and process.
using SettingsFileReporter = std::function<void(const SettingsFileNotice &notice)>;
// Installs `reporter` (none: nobody hears) and returns the one it replaces.
SettingsFileReporter setSettingsFileReporter(SettingsFileReporter reporter);
// Tells the reporter, unless it heard of that path in that state before.
void tellSettingsFile(const SettingsFileNotice &notice);

} // namespace kx::platform
