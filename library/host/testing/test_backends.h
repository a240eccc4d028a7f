#pragma once
// What a test of a program's commands installs for its life: the settings store and the ini
// files in memory, and a host whose boxes take scripted answers. A fixture derives from it first,
// so that the scopes stand before anything the fixture builds.

#include "library/host/scripted_host.h"
#include "library/settings/ini_backend.h"
#include "library/settings/settings_backend.h"

namespace kx::testing_support {

struct TestBackends
{
    MemorySettings settings;
    SettingsBackendScope settingsScope{settings};
    MemoryIni ini;
    IniBackendScope iniScope{ini};
    ScriptedHost host;
    HostScope hostScope{host};
};

} // namespace kx::testing_support
