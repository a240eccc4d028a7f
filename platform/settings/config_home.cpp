#include "platform/settings/config_home.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace kx::platform {

std::filesystem::path configHome()
{
    for (const char *name : {"KX_CONFIG_HOME", "XDG_CONFIG_HOME"}) {
        const char *v = std::getenv(name);
        // The XDG rules ignore a relative path.
        if (v && *v == '/')
            return v;
    }
    const char *home = std::getenv("HOME");
    if (!home || *home != '/') {
        const passwd *pw = getpwuid(getuid());
        home = pw && pw->pw_dir ? pw->pw_dir : "/tmp";
    }
    return std::filesystem::path(home) / ".config";
}

} // namespace kx::platform
