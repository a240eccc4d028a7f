#pragma once
// A window program that finds a settings file it must leave alone (a FIFO, a device, a folder,
// a file larger than any the programs write, or one it cannot read:
// platform/settings/settings_file.h) starts with
// its defaults and says so on standard error, once per file, naming the file and the reason. It
// says so too of a file set aside because it could not be parsed (naming the copy) and of a
// settings update it could not write (with the reason).

namespace kx {

// Installs the notice for the rest of the process.
void tellSettingsFilesLeftAlone();

} // namespace kx
