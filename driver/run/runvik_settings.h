#pragma once
// The settings the driver reads at start, each declared once with its value name and default:
// the work folder and the solver's debug flag under the suite's key, and whether the solver
// only converts a model, under the solver's own key.

#include "library/settings/typed_setting.h"

namespace kx::run {

inline constexpr const char *SuiteKey = "Software\\Calbrendo\\Plumera\\2D";
inline constexpr const char *SolverKey = "Software\\Calbrendo\\vorizu\\Solver";

class RunvikSettings : public SettingsGroup
{
public:
    RunvikSettings() : SettingsGroup(RegRoot::CurrentUser, SuiteKey) {}

    // The folder the work sets are made in; empty: the system's temporary folder.
    StringSetting TmpDir{this, "PreProcessor\\TmpDir", ""};
    BoolSetting SolverDebug{this, "Solver\\DEBUG", false};
};

class RunvikSolverSettings : public SettingsGroup
{
public:
    RunvikSolverSettings() : SettingsGroup(RegRoot::CurrentUser, SolverKey) {}

    // "TRUE" in any case: the solver converts the model and does not analyse it.
    StringSetting ConvertOnly{this, "ConvertOnly", "FALSE"};
};

} // namespace kx::run
