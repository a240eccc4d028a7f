#include "platform/settings/config_home.h"

#include <cstdlib>
#include <initializer_list>
#include <pwd.h>
#include <unistd.h>

namespace kx::platform {

namespace {

// The first of the variables holding an absolute path, else `fallback` below the home folder.
std::filesystem::path userFolder(std::initializer_list<const char *> variables,
                                 const char *fallback)
{
    for (const char *name : variables) {
        const char *v = std::getenv(name);
        // The XDG rules ignore a relative path.
        if (v && *v == '/')
            return v;
    }
    return homeFolder() / fallback;
}

} // namespace

std::filesystem::path homeFolder()
{
    const char *home = std::getenv("HOME");
    if (!home || *home != '/') {
        const passwd *pw = getpwuid(getuid());
        home = pw && pw->pw_dir ? pw->pw_dir : "/tmp";
    }
    return home;
}

std::filesystem::path configHome()
{
    return userFolder({"KX_CONFIG_HOME", "XDG_CONFIG_HOME"}, ".config");
}

std::filesystem::path dataHome()
{
    return userFolder({"KX_DATA_HOME", "XDG_DATA_HOME"}, ".local/share");
}

} // namespace kx::platform
