#pragma once
// Where per-user settings live: $KX_CONFIG_HOME when set (tests point it at a private folder),
// else $XDG_CONFIG_HOME, else ~/.config. Read at every call, so a test may change it.

#include <filesystem>

namespace kx::platform {

std::filesystem::path configHome();
// The user's home folder: $HOME when it is absolute, else the password entry's.
std::filesystem::path homeFolder();

// Where per-user data files live: $KX_DATA_HOME, else $XDG_DATA_HOME, else ~/.local/share.
std::filesystem::path dataHome();

// Our folder below configHome(): the registry stand-in lives in its "registry" folder.
inline constexpr const char *ConfigFolderName = "kx2d";

} // namespace kx::platform
