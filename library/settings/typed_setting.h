#pragma once
// Typed settings declared once: a group names a settings key, and each setting is a member
// whose one declaration holds its value name, default (and for integers the range a reader
// may rely on), e.g.
//
//     class LimitsSettings : public SettingsGroup {
//     public:
//         LimitsSettings() : SettingsGroup(RegRoot::CurrentUser, "Software\\...\\Limits") {}
//         IntSetting M_0{this, "M_0", 80, 1, 32767};
//     };
//
// Values are read and written through CRegProfile, so they follow its rules (defaults on
// missing or mistyped values) and go to the process-wide settings back end.

#include "library/settings/reg_profile.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace kx {

class SettingBase;

class SettingsGroup
{
public:
    SettingsGroup(RegRoot root, std::string keyPath) : m_profile(root, std::move(keyPath)) {}
    SettingsGroup(const SettingsGroup &) = delete;
    SettingsGroup &operator=(const SettingsGroup &) = delete;

    const CRegProfile &profile() const { return m_profile; }
    const std::vector<const SettingBase *> &settings() const { return m_settings; }

private:
    friend class SettingBase;
    CRegProfile m_profile;
    std::vector<const SettingBase *> m_settings; // members of the derived group, not owned
};

class SettingBase
{
public:
    SettingBase(SettingsGroup *group, const char *name) : m_group(group), m_name(name)
    {
        group->m_settings.push_back(this);
    }
    SettingBase(const SettingBase &) = delete;
    SettingBase &operator=(const SettingBase &) = delete;

    // The value name, possibly with a sub-key path ("Solver\DEBUG").
    const char *name() const { return m_name; }
    const CRegProfile &profile() const { return m_group->profile(); }

private:
    SettingsGroup *m_group; // the group this setting is a member of
    const char *m_name;
};

// A 32-bit integer (REG_DWORD). A stored value outside [min, max] reads as the nearest bound.
class IntSetting : public SettingBase
{
public:
    IntSetting(SettingsGroup *group, const char *name, int32_t defaultValue,
               int32_t min = std::numeric_limits<int32_t>::min(),
               int32_t max = std::numeric_limits<int32_t>::max())
        : SettingBase(group, name), m_default(defaultValue), m_min(min), m_max(max)
    {}
    int32_t defaultValue() const { return m_default; }
    int32_t value() const { return valueOr(m_default); }
    // The stored value, or `fallback` when none is stored (a reader with a default of its own).
    int32_t valueOr(int32_t fallback) const;
    long setValue(int32_t v) const { return profile().WriteInt(name(), v); }

private:
    int32_t m_default, m_min, m_max;
};

// A flag kept as a REG_DWORD 0 or 1; any non-zero value reads as true.
class BoolSetting : public SettingBase
{
public:
    BoolSetting(SettingsGroup *group, const char *name, bool defaultValue)
        : SettingBase(group, name), m_default(defaultValue)
    {}
    bool defaultValue() const { return m_default; }
    bool value() const { return profile().ReadInt(name(), m_default ? 1 : 0) != 0; }
    long setValue(bool v) const { return profile().WriteInt(name(), v ? 1 : 0); }

private:
    bool m_default;
};

// A text (REG_SZ).
class StringSetting : public SettingBase
{
public:
    StringSetting(SettingsGroup *group, const char *name, const char *defaultValue)
        : SettingBase(group, name), m_default(defaultValue)
    {}
    const char *defaultValue() const { return m_default; }
    std::string value() const { return profile().ReadString(name(), m_default); }
    long setValue(std::string_view v) const { return profile().WriteString(name(), v); }

private:
    const char *m_default;
};

// A binary record (REG_BINARY); none when missing.
class BinarySetting : public SettingBase
{
public:
    using SettingBase::SettingBase;
    std::optional<std::vector<uint8_t>> value() const { return profile().readBinary(name()); }
    long setValue(std::span<const uint8_t> v) const { return profile().writeBinary(name(), v); }
};

inline int32_t IntSetting::valueOr(int32_t fallback) const
{
    int32_t v = profile().ReadInt(name(), fallback);
    return v < m_min ? m_min : (v > m_max ? m_max : v);
}

} // namespace kx
